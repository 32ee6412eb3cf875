#include "design/solver_kernels.h"

#include <cstring>
#include <initializer_list>

#include "records/shared_buffers.h"

namespace {

// Complex arithmetic written out: std::complex multiplication would add NaN recovery
// branches (and a library call) to every product of the inner loops.
struct C {
  float re, im;
};
inline C Mul(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline C& At(float* const* m, int r, int c) { return reinterpret_cast<C*>(m[r])[c]; }

// The products run row by row (i, then k, then j) so that rows are read in order; every
// output entry still sums its terms in ascending k from zero, as a dot product would.

// out := a (rows x inner, complex) x b (inner x cols, complex), over the used block only.
void Complex_Product(float* const* out, float* const* a, float* const* b, int rows, int inner, int cols) {
  for (int i = 0; i < rows; ++i) {
    C* o = reinterpret_cast<C*>(out[i]);
    for (int j = 0; j < cols; ++j) o[j] = {0.0f, 0.0f};
    for (int k = 0; k < inner; ++k) {
      const C x = At(a, i, k);
      const C* y = reinterpret_cast<const C*>(b[k]);
      for (int j = 0; j < cols; ++j) {
        const C p = Mul(x, y[j]);
        o[j].re += p.re;
        o[j].im += p.im;
      }
    }
  }
}

// out := integer a (rows x inner) x complex b (inner x cols). Incidence entries are mostly
// zero; a zero term adds nothing and is skipped.
void Integer_Complex_Product(float* const* out, std::int32_t* const* a, float* const* b, int rows,
                             int inner, int cols) {
  for (int i = 0; i < rows; ++i) {
    C* o = reinterpret_cast<C*>(out[i]);
    for (int j = 0; j < cols; ++j) o[j] = {0.0f, 0.0f};
    for (int k = 0; k < inner; ++k) {
      if (a[i][k] == 0) continue;
      const float s = static_cast<float>(a[i][k]);
      const C* v = reinterpret_cast<const C*>(b[k]);
      for (int j = 0; j < cols; ++j) {
        o[j].re += s * v[j].re;
        o[j].im += s * v[j].im;
      }
    }
  }
}

// out := complex a (rows x inner) x integer b (inner x cols).
void Complex_Integer_Product(float* const* out, float* const* a, std::int32_t* const* b, int rows,
                             int inner, int cols) {
  for (int i = 0; i < rows; ++i) {
    C* o = reinterpret_cast<C*>(out[i]);
    for (int j = 0; j < cols; ++j) o[j] = {0.0f, 0.0f};
    for (int k = 0; k < inner; ++k) {
      const C v = At(a, i, k);
      if (v.re == 0.0f && v.im == 0.0f) continue;  // 0 x integer adds nothing
      const std::int32_t* bk = b[k];
      for (int j = 0; j < cols; ++j) {
        if (bk[j] == 0) continue;
        const float s = static_cast<float>(bk[j]);
        o[j].re += v.re * s;
        o[j].im += v.im * s;
      }
    }
  }
}

}  // namespace

void Clear_Complex_Block(float* const* m, int size) {
  for (int r = 0; r < size; ++r) std::memset(m[r], 0, sizeof(float) * 2 * size);
}

void Clear_Solver_Matrices(int size) {
  for (int r = 0; r < size; ++r) {
    std::memset(incidence_matrix[r], 0, sizeof(std::int32_t) * size);
    std::memset(incidence_transpose[r], 0, sizeof(std::int32_t) * size);
    std::memset(split_incidence_matrix[r], 0, sizeof(std::int32_t) * size);
    std::memset(split_incidence_transpose[r], 0, sizeof(std::int32_t) * size);
  }
  for (float* const* m : {branch_matrix, coupling_matrix, node_matrix, load_matrix, product_matrix})
    Clear_Complex_Block(m, size);
  std::memset(node_voltage_vector, 0, sizeof(float) * 2 * SOLVER_MAX_SIZE);
  std::memset(node_current_vector, 0, sizeof(float) * 2 * SOLVER_MAX_SIZE);
  std::memset(source_vector, 0, sizeof(float) * SOLVER_MAX_SIZE);
}

void Split_Incidence_Columns(int first, int end, int rows) {
  for (int c = first; c < end; ++c) {
    for (int r = 0; r < rows; ++r) {
      split_incidence_matrix[r][c - first] = incidence_matrix[r][c];
      incidence_matrix[r][c] = 0;
    }
  }
}

void Transpose_Incidence(int rows, int cols) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) incidence_transpose[c][r] = incidence_matrix[r][c];
}

void Transpose_Split_Incidence(int rows, int cols) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) split_incidence_transpose[c][r] = split_incidence_matrix[r][c];
}

void Multiply_Split_By_Complex(int rows, int inner, int cols) {
  Integer_Complex_Product(product_matrix, split_incidence_matrix, branch_matrix, rows, inner, cols);
}

void Multiply_Complex_By_Vector(int rows, int cols) {
  C* current = reinterpret_cast<C*>(node_current_vector);
  for (int i = 0; i < rows; ++i) {
    float sum = 0.0f;
    for (int k = 0; k < cols; ++k) sum += At(product_matrix, i, k).re * source_vector[k];
    current[i] = {sum, 0.0f};
  }
}

void Multiply_Complex_By_Split_Transpose(int rows, int inner, int cols) {
  Complex_Integer_Product(load_matrix, coupling_matrix, split_incidence_transpose, rows, inner, cols);
}

void Multiply_Complex_Matrices(int rows, int inner, int cols) {
  Complex_Product(node_matrix, product_matrix, load_matrix, rows, inner, cols);
}

void Multiply_Incidence_By_Complex(int rows, int inner, int cols) {
  Integer_Complex_Product(product_matrix, incidence_matrix, load_matrix, rows, inner, cols);
}

void Multiply_Complex_By_Transpose(int rows, int inner, int cols) {
  Complex_Integer_Product(node_matrix, product_matrix, incidence_transpose, rows, inner, cols);
}

void Subtract_Complex_Matrices(int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const C a = At(coupling_matrix, i, j), b = At(node_matrix, i, j);
      At(node_matrix, i, j) = {a.re - b.re, a.im - b.im};
    }
  }
}

void Multiply_Negated_Vector(int rows, int cols) {
  const C* current = reinterpret_cast<const C*>(node_current_vector);
  C* voltage = reinterpret_cast<C*>(node_voltage_vector);
  for (int i = 0; i < rows; ++i) {
    C sum{0.0f, 0.0f};
    for (int k = 0; k < cols; ++k) {
      const C p = Mul(At(node_matrix, i, k), current[k]);
      sum.re += p.re;
      sum.im += p.im;
    }
    voltage[i] = {-sum.re, -sum.im};
  }
}

int Invert_Complex_In_Place(float* const* a, int n, bool skip_zero_multipliers) {
  for (int k = 0; k < n; ++k) {
    const double qr = At(a, k, k).re, qi = At(a, k, k).im;
    const double d = qr * qr + qi * qi;
    if (d == 0.0) return 1;
    At(a, k, k) = {static_cast<float>(-qr / d), static_cast<float>(qi / d)};
    const double pr = At(a, k, k).re, pi = At(a, k, k).im;
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double xr = At(a, i, k).re, xi = At(a, i, k).im;
      At(a, i, k) = {static_cast<float>(xr * pr - xi * pi), static_cast<float>(xr * pi + xi * pr)};
    }
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double fr = At(a, i, k).re, fi = At(a, i, k).im;
      if (skip_zero_multipliers && fr == 0.0 && fi == 0.0) continue;
      for (int j = 0; j < n; ++j) {
        if (j == k) continue;
        const double yr = At(a, k, j).re, yi = At(a, k, j).im;
        C& t = At(a, i, j);
        t = {static_cast<float>(t.re + (fr * yr - fi * yi)), static_cast<float>(t.im + (fr * yi + fi * yr))};
      }
    }
    for (int j = 0; j < n; ++j) {
      if (j == k) continue;
      const double yr = At(a, k, j).re, yi = At(a, k, j).im;
      At(a, k, j) = {static_cast<float>(yr * pr - yi * pi), static_cast<float>(yr * pi + yi * pr)};
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      C& t = At(a, i, j);
      t = {-t.re, -t.im};
    }
  }
  return 0;
}

// The branch matrix holds finite constants only (mostly zero), so its zero multipliers
// can be skipped; the node matrix stays dense so that a non-finite value spreads and is seen.
int Invert_Branch_Matrix(int n) { return Invert_Complex_In_Place(branch_matrix, n, true); }
int Invert_Node_Matrix(int n) { return Invert_Complex_In_Place(node_matrix, n, false); }
