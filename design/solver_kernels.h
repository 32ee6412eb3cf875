#pragma once
// The matrix kernels of the network solver. They work on the fixed 64 x 64 solver storage
// of records/shared_buffers.h (complex matrices as interleaved re, im floats per row) over the
// dimensions given, never beyond. Sums are accumulated in single precision; the integer
// incidence matrices hold exact small integers.
inline constexpr int SOLVER_MAX_SIZE = 64;

// Zeroes the leading size x size block of every matrix and entries 0..63 of every vector.
void Clear_Solver_Matrices(int size = SOLVER_MAX_SIZE);
// Zeroes the leading size x size block of one complex matrix.
void Clear_Complex_Block(float* const* matrix, int size);

void Split_Incidence_Columns(int first, int end, int rows);
void Transpose_Incidence(int rows, int cols);
void Transpose_Split_Incidence(int rows, int cols);
void Multiply_Split_By_Complex(int rows, int inner, int cols);   // product := split x branch
void Multiply_Complex_By_Vector(int rows, int cols);             // current := Re(product) x source
void Multiply_Complex_By_Split_Transpose(int rows, int inner, int cols);  // load := coupling x splitT
void Multiply_Complex_Matrices(int rows, int inner, int cols);   // node := product x load
void Multiply_Incidence_By_Complex(int rows, int inner, int cols);  // product := incidence x load
void Multiply_Complex_By_Transpose(int rows, int inner, int cols);  // node := product x incidenceT
void Subtract_Complex_Matrices(int n);                           // node := coupling - node
void Multiply_Negated_Vector(int rows, int cols);                // voltage := -(node x current)

// In-place Gauss-Jordan inversion without pivot search: pivot arithmetic in double,
// results stored in single precision. 1 on a zero pivot (the matrix is left partly
// transformed), else 0. With skip_zero_multipliers a row whose multiplier is exactly 0 is
// not updated (the same result for finite entries, much less work on sparse matrices).
int Invert_Complex_In_Place(float* const* matrix, int n, bool skip_zero_multipliers = false);
int Invert_Branch_Matrix(int n);
int Invert_Node_Matrix(int n);
