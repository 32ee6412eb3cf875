#include "design/solver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "records/design_curves.h"
#include "records/pen_table.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "design/filter_blocks.h"
#include "design/frequency_grids.h"
#include "design/nets.h"
#include "design/param_values.h"
#include "design/solver_kernels.h"

std::int32_t output_element_index[16];
std::int32_t output_polarity[16];
float output_delay_ms[16];
std::int32_t cabs_enable[16];
std::int32_t cabs_delay_samples[16];

namespace {

constexpr int PORTS = 16;
constexpr int SPECTRUM_FLOATS = 2 * SPECTRUM_BINS;  // complex bins 0..65,535
constexpr double PHASE_TWO_PI = 6.283185307179586;

struct C {
  float re, im;
};
inline C Mul(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline C Scale(C a, float s) { return {a.re * s, a.im * s}; }
C* Spectrum(float* buffer) { return reinterpret_cast<C*>(buffer); }

struct Driver_Entry {
  int element;
  int port;        // 1..16, or 0 when outside (the driver then gets no outputs)
  int output_row;  // row of its Output_Node among the solved rows, -1 if none
  int plot_flag;
  float delay_ms;
  float phase_sign;
  float gain;      // linear channel gain
};

// What the network looks like once its branches are numbered; fixed for all bins.
struct Network_Plan {
  Driver_Entry drivers[PORTS];
  int nd = 0;                  // driver (load) branches
  int blocks[MAX_ELEMENTS];    // filter and room-EQ elements, two branches each
  int nb = 0;
  int ns = 0;                  // source-side branches: 2 nb + the input terminal
  int rows = 0;                // node rows left after the reference nets are removed
};

float Level(C v, float epsilon) { return 10.0f * std::log10(v.re * v.re + v.im * v.im + epsilon); }
float Phase(C v) { return v.re == 0.0f ? 0.0f : std::atan2(v.im, v.re) * RAD_TO_DEG; }

// Curves that were not allocated (tests allocate only what they look at) are skipped.
void Put_Curve(int index, int bin, float value) {
  if (Curve_Buffer* c = spl_curves[index]) c->values[bin] = value;
}

void Copy_Pen(int index, int pen) {
  Curve_Buffer* c = spl_curves[index];
  if (!c || pen < 0 || pen >= PEN_COUNT) return;
  Apply_Pen_To_Curve(pen_table[pen], *c);
}

// The box of the first failure of the current solve; the caller shows it.
Box_Message solve_failure;

int Fail(const char* text) {
  solve_failure = {text};
  return 1;
}

// The drivers in element order, and the per-port tables of their ports.
void Record_Drivers(const Channel_Record& w, int n_elements, Network_Plan& plan) {
  std::memset(output_element_index, 0, sizeof output_element_index);
  for (int i = 0; i < n_elements && plan.nd < PORTS; ++i) {
    if (w.Geometry[i].Element_Kind != ELEMENT_DRIVER) continue;
    const Element_Params& p = w.Params[i];
    Driver_Entry& d = plan.drivers[plan.nd];
    const int port_index = Truncate_Param(p[P_OUTPUT_PORT] - 1.0f);
    d.element = i;
    d.port = port_index >= 0 && port_index < PORTS ? port_index + 1 : 0;
    d.output_row = -1;
    d.plot_flag = Truncate_Param(p[P_PLOT_FLAG]);
    d.delay_ms = p[P_CHANNEL_DELAY_MS];
    d.phase_sign = p[P_PHASE_SIGN];
    d.gain = std::pow(10.0f, 0.05f * p[P_CHANNEL_GAIN_DB]);
    output_element_index[plan.nd++] = i;
    if (!d.port) continue;
    output_polarity[port_index] = Truncate_Param(p[P_PHASE_SIGN]);
    output_delay_ms[port_index] = p[P_CHANNEL_DELAY_MS];
    if (p[P_CABS_DELAY_MS] > 0.0f) {
      // Whole milliseconds, converted at the rate in use (96 samples for 2 ms at 48 kHz).
      cabs_enable[port_index] = 1;
      cabs_delay_samples[port_index] = static_cast<std::int32_t>(
          static_cast<long long>(Truncate_Param(p[P_CABS_DELAY_MS])) * grid_sampling_rate / 1000);
    } else {
      cabs_enable[port_index] = 0;
      cabs_delay_samples[port_index] = 0;
    }
  }
}

// Incidence of the branches in their fixed order (drivers; input and output of every block;
// the input terminal last), reference rows removed, source-side columns split off.
// 0, or 1 after a message when a terminal names no net in use.
int Build_Incidence(const Channel_Record& w, int n_elements, Network_Plan& plan) {
  const int net_count = Bounded_Count(w.Net_Count);
  auto valid_net = [&](int net) { return net >= 0 && net < net_count; };
  Clear_Solver_Matrices();
  int input_element = -1;
  for (int i = 0; i < n_elements; ++i) {
    const int kind = w.Geometry[i].Element_Kind;
    if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) plan.blocks[plan.nb++] = i;
    if (kind == ELEMENT_INPUT && input_element < 0) input_element = i;
  }
  if (input_element < 0) return Fail("Input Terminal Not Connected");
  const int nd = plan.nd;
  plan.ns = 2 * plan.nb + 1;
  const int branches = nd + plan.ns;

  for (int d = 0; d < nd; ++d) {
    const Element_Geometry& g = w.Geometry[plan.drivers[d].element];
    if (!valid_net(g.Node1) || !valid_net(g.Node2)) return Fail("Network Disjoined");
    if (g.Node1 == g.Node2) {
      incidence_matrix[g.Node1][d] = -1;
    } else {
      incidence_matrix[std::min(g.Node1, g.Node2)][d] = 1;
      incidence_matrix[std::max(g.Node1, g.Node2)][d] = -1;
    }
  }
  for (int b = 0; b < plan.nb; ++b) {
    const Element_Geometry& g = w.Geometry[plan.blocks[b]];
    if (!valid_net(g.Node1) || !valid_net(g.Node2)) return Fail("Network Disjoined");
    incidence_matrix[g.Node1][nd + 2 * b] = -1;
    incidence_matrix[g.Node2][nd + 2 * b + 1] = -1;
  }
  const int input_net = w.Geometry[input_element].Node2;
  if (!valid_net(input_net)) return Fail("Network Disjoined");
  incidence_matrix[input_net][branches - 1] = -1;

  // Ground nets are the reference; rows without a branch end go, the rest move up.
  for (int i = 0; i < n_elements; ++i) {
    const Element_Geometry& g = w.Geometry[i];
    if (g.Element_Kind == ELEMENT_GROUND && valid_net(g.Node1))
      std::memset(incidence_matrix[g.Node1], 0, sizeof(std::int32_t) * SOLVER_MAX_SIZE);
  }
  int row_of_net[MAX_ELEMENTS];
  int rows = 0;
  for (int net = 0; net < net_count; ++net) {
    bool used = false;
    for (int c = 0; c < branches; ++c) used |= incidence_matrix[net][c] != 0;
    row_of_net[net] = used ? rows : -1;
    if (!used) continue;
    if (rows != net) {
      std::memcpy(incidence_matrix[rows], incidence_matrix[net], sizeof(std::int32_t) * SOLVER_MAX_SIZE);
      std::memset(incidence_matrix[net], 0, sizeof(std::int32_t) * SOLVER_MAX_SIZE);
    }
    ++rows;
  }
  plan.rows = rows;
  for (int d = 0; d < nd; ++d) {
    const int node = Truncate_Param(w.Params[plan.drivers[d].element][P_OUTPUT_NODE]);
    plan.drivers[d].output_row = valid_net(node) ? row_of_net[node] : -1;
  }

  Split_Incidence_Columns(nd, branches, rows);
  Transpose_Incidence(rows, nd);
  Transpose_Split_Incidence(rows, plan.ns);
  source_vector[plan.ns - 1] = 1.0f;
  return 0;
}

// Node voltages at bin k into node_voltage_vector: the blocks are buffered two-ports
// (1 MOhm input, output H x input behind 0.1 Ohm), the input a 1 V source behind 1 mOhm,
// every driver a 10 kOhm load. 0, or 1 after a message on a zero pivot.
int Solve_Bin(const Channel_Record& w, const Network_Plan& plan, int k, float f) {
  const int ns = plan.ns, rows = plan.rows, nd = plan.nd;
  const int square = std::max(ns, rows);
  Clear_Complex_Block(coupling_matrix, square);
  Clear_Complex_Block(branch_matrix, ns);
  Clear_Complex_Block(product_matrix, square);
  std::memset(node_current_vector, 0, sizeof(float) * 2 * SOLVER_MAX_SIZE);
  C* const* p_rows = reinterpret_cast<C* const*>(coupling_matrix);
  C* const* q_rows = reinterpret_cast<C* const*>(branch_matrix);
  for (int b = 0; b < plan.nb; ++b) {
    const int s = 2 * b;
    const int m = plan.blocks[b];
    C h{1.0f, 0.0f};
    if (w.Geometry[m].Element_Kind == ELEMENT_FILTER) {
      float out[2];
      Filter_Block_Response(out, f, m);
      h = {out[0], out[1]};
    } else if (w.Params[m][P_BYPASS] != 1.0f) {
      h = {w.Correction_Spectra[m][2 * k], w.Correction_Spectra[m][2 * k + 1]};
    }
    p_rows[s][s] = {-1.0f, 0.0f};
    q_rows[s][s] = {1000000.0f, 0.0f};
    p_rows[s + 1][s + 1] = {-1.0f, 0.0f};
    q_rows[s + 1][s + 1] = {0.1f, 0.0f};
    p_rows[s + 1][s] = h;
  }
  p_rows[ns - 1][ns - 1] = {1.0f, 0.0f};
  q_rows[ns - 1][ns - 1] = {0.001f, 0.0f};
  if (Invert_Branch_Matrix(ns) != 0) return Fail("Please reconnect network differently 0");

  // G_S = A_S Q^-1 P A_S^T into coupling_matrix, J = A_S Q^-1 u into node_current_vector.
  Multiply_Split_By_Complex(rows, ns, ns);
  Multiply_Complex_By_Vector(rows, ns);
  Multiply_Complex_By_Split_Transpose(ns, ns, rows);
  Multiply_Complex_Matrices(rows, ns, rows);
  for (int r = 0; r < rows; ++r) std::memcpy(coupling_matrix[r], node_matrix[r], sizeof(float) * 2 * rows);

  // G_L = A_L Y_L A_L^T; e = -(G_S - G_L)^-1 J.
  Clear_Complex_Block(load_matrix, std::max(square, nd));
  Clear_Complex_Block(node_matrix, square);
  Clear_Complex_Block(product_matrix, std::max(square, nd));
  const float load = 10000.0f / (10000.0f * 10000.0f);
  for (int j = 0; j < nd; ++j) reinterpret_cast<C*>(load_matrix[j])[j] = {load, -0.0f};
  Multiply_Incidence_By_Complex(rows, nd, nd);
  Multiply_Complex_By_Transpose(rows, nd, rows);
  Subtract_Complex_Matrices(rows);
  // A node without admittance to the reference leaves the equations without a solution.
  if (Invert_Node_Matrix(rows) != 0) return Fail("Please reconnect network differently 1");
  Multiply_Negated_Vector(rows, rows);
  return 0;
}

C Delay_Turn(float f, float delay_ms) {
  const float phi = static_cast<float>(PHASE_TWO_PI * f * delay_ms * 0.001);
  return {std::cos(phi), -std::sin(phi)};
}

// Spectra and curves of every driver at bin k from the solved node voltages.
int Write_Driver_Bin(const Channel_Record& w, const Network_Plan& plan, int k, float f) {
  const C* e = reinterpret_cast<const C*>(node_voltage_vector);
  for (int d = 0; d < plan.nd; ++d) {
    const Driver_Entry& dr = plan.drivers[d];
    if (!dr.port) continue;
    const int m = dr.element;
    const int p = dr.port - 1;
    const C response{w.Responses[m].re[k], w.Responses[m].im[k]};
    const C correction{w.Correction_Spectra[m][2 * k], w.Correction_Spectra[m][2 * k + 1]};
    const C filter = Scale(dr.output_row >= 0 ? e[dr.output_row] : C{0.0f, 0.0f}, dr.gain);
    if (!std::isfinite(filter.re) || !std::isfinite(filter.im))
      return Fail("Network Solution Is Not Finite - Please Check The Element Values");
    Put_Curve(CURVE_FILTER_SPL + p, k, Level(filter, 1e-13f));
    Put_Curve(CURVE_FILTER_PHASE + p, k, Phase(filter));
    Put_Curve(CURVE_DRIVER_SPL + p, k, Level(response, 1e-16f));
    Put_Curve(CURVE_DRIVER_PHASE + p, k, Phase(response));
    Put_Curve(CURVE_HBT_SPL + p, k, Level(correction, 1e-16f));
    Put_Curve(CURVE_HBT_PHASE + p, k, Phase(correction));
    const C target = Mul(filter, correction);
    Spectrum(output_filter_spectra[p])[k] = target;
    Put_Curve(CURVE_HBT_FILTER_SPL + p, k, Level(target, 1e-16f));
    Put_Curve(CURVE_HBT_FILTER_PHASE + p, k, Phase(target));
    const C final_response = Mul(target, response);
    Spectrum(output_final_spectra[p])[k] = final_response;
    const C turned = Scale(Mul(final_response, Delay_Turn(f, dr.delay_ms)), dr.phase_sign);
    Put_Curve(CURVE_FINAL_SPL + p, k, Level(turned, 1e-16f));
    Put_Curve(CURVE_FINAL_PHASE + p, k, Phase(turned));
  }
  return 0;
}

// The system sum of the plotted drivers; without "SPL Only EQ" each enters with its own
// phase removed (and a constant 0.0001 rad left).
void System_Pass(const Channel_Record& w, const Network_Plan& plan, int last_bin) {
  const bool spl_only_eq = pr_file && pr_file->SPL_Only_EQ == 1;
  if (work_spectrum) std::memset(work_spectrum, 0, sizeof(float) * SPECTRUM_FLOATS);
  for (int k = 0; k <= last_bin; ++k) {
    const float f = bin_freq_grid[k];
    C sum{0.0f, 0.0f};
    for (int d = 0; d < plan.nd; ++d) {
      const Driver_Entry& dr = plan.drivers[d];
      if (!dr.port) continue;
      const C response{w.Responses[dr.element].re[k], w.Responses[dr.element].im[k]};
      const C x = Mul(Spectrum(output_filter_spectra[dr.port - 1])[k], response);
      const float theta = x.re == 0.0f ? 0.0f : -std::atan2(x.im, x.re);
      const C rotate = spl_only_eq ? C{1.0f, 0.0f} : C{std::cos(theta + 0.0001f), std::sin(theta + 0.0001f)};
      const C r = Scale(Mul(Mul(x, rotate), Delay_Turn(f, dr.delay_ms)), dr.phase_sign);
      if (dr.plot_flag == 1) {
        sum.re += r.re;
        sum.im += r.im;
      }
    }
    if (work_spectrum) Spectrum(work_spectrum)[k] = sum;
    Put_Curve(CURVE_SYSTEM_SPL, k, Level(sum, 1e-16f));
    Put_Curve(CURVE_SYSTEM_PHASE, k, Phase(sum));
  }
  if (work_spectrum) std::memset(work_spectrum, 0, sizeof(float) * SPECTRUM_FLOATS);
}

// Targets of the channel's ports: bins 0..4N, the rest of the first 65,536 bins zero.
void Write_Targets(const Network_Plan& plan, int n) {
  const int target_bins = 4 * n + 1;
  for (int d = 0; d < plan.nd; ++d) {
    const int port = plan.drivers[d].port;
    if (!port) continue;
    float* target = fir_target_spectra[port - 1];
    float* reference = final_reference_spectra[port - 1];
    std::memset(target, 0, sizeof(float) * SPECTRUM_FLOATS);
    std::memset(reference, 0, sizeof(float) * SPECTRUM_FLOATS);
    std::memcpy(target, output_filter_spectra[port - 1], sizeof(float) * 2 * target_bins);
    std::memcpy(reference, output_final_spectra[port - 1], sizeof(float) * 2 * target_bins);
  }
}

void Copy_Pens(const Network_Plan& plan) {
  static const int pen_of_family[][2] = {
      {CURVE_FILTER_SPL, 1},   {CURVE_DRIVER_SPL, 2},   {CURVE_HBT_SPL, 3},
      {CURVE_FINAL_SPL, 4},    {CURVE_FILTER_PHASE, 5}, {CURVE_DRIVER_PHASE, 6},
      {CURVE_HBT_PHASE, 7},    {CURVE_FINAL_PHASE, 8},  {CURVE_HBT_FILTER_SPL, 11},
      {CURVE_HBT_FILTER_PHASE, 15}};
  for (int d = 0; d < plan.nd; ++d)
    if (plan.drivers[d].port)
      for (const auto& fp : pen_of_family) Copy_Pen(fp[0] + plan.drivers[d].port - 1, fp[1]);
  Copy_Pen(CURVE_SYSTEM_SPL, 9);
  Copy_Pen(CURVE_SYSTEM_PHASE, 10);
}

int Solve_Network() {
  if (!work_channel) return 1;
  Channel_Record& w = *work_channel;
  const int n_elements = Element_List_Length(w);
  const int n = block_size;
  const int last_bin = 8 * n;
  // The derived nodes are brought up to date here so that no paint has to come first.
  Derive_Port_Nodes(w);

  Network_Plan plan;
  Record_Drivers(w, n_elements, plan);
  if (Build_Incidence(w, n_elements, plan) != 0) return 1;
  for (float* s : output_filter_spectra) std::memset(s, 0, sizeof(float) * SPECTRUM_FLOATS);
  for (float* s : output_final_spectra) std::memset(s, 0, sizeof(float) * SPECTRUM_FLOATS);
  Copy_Pens(plan);

  for (int k = 0; k <= last_bin; ++k) {
    const float f = bin_freq_grid[k];
    if (Solve_Bin(w, plan, k, f) != 0) return 1;
    if (Write_Driver_Bin(w, plan, k, f) != 0) return 1;
  }
  System_Pass(w, plan, last_bin);
  Write_Targets(plan, n);
  return 0;
}

}  // namespace

Checked_Result Solve_Channel_Network() {
  solve_failure = {};
  const int code = Solve_Network();
  if (code == 0) return {};
  return {code, solve_failure};
}
