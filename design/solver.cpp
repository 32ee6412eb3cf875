#include "design/solver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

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
#include "platform/parallel_blocks.h"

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
using Cd = std::complex<double>;
inline C Mul(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline C Scale(C a, float s) { return {a.re * s, a.im * s}; }
C* Spectrum(float* buffer) { return reinterpret_cast<C*>(buffer); }

struct Driver_Entry {
  int element;
  int port;        // 1..16, or 0 when outside (the driver then gets no outputs)
  int output_row;  // row of its Output_Node among the solved rows, -1 if none
  int load_rows[2];  // rows of its two terminals (-1: the reference, or the same net twice)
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
  int block_rows[MAX_ELEMENTS][2];  // rows of each block's input and output net
  int input_row = -1;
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

// Which node row each branch end stands on: nets holding a ground are the reference (no
// row); the other nets that carry a branch end are the rows, in increasing net number.
// 0, or 1 after a message when a terminal names no net in use.
int Plan_Node_Rows(const Channel_Record& w, int n_elements, Network_Plan& plan) {
  const int net_count = Bounded_Count(w.Net_Count);
  auto valid_net = [&](int net) { return net >= 0 && net < net_count; };
  int input_element = -1;
  for (int i = 0; i < n_elements; ++i) {
    const int kind = w.Geometry[i].Element_Kind;
    if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) plan.blocks[plan.nb++] = i;
    if (kind == ELEMENT_INPUT && input_element < 0) input_element = i;
  }
  if (input_element < 0) return Fail("Input Terminal Not Connected");
  plan.ns = 2 * plan.nb + 1;

  bool carries_branch[MAX_ELEMENTS] = {};
  for (int d = 0; d < plan.nd; ++d) {
    const Element_Geometry& g = w.Geometry[plan.drivers[d].element];
    if (!valid_net(g.Node1) || !valid_net(g.Node2)) return Fail("Network Disjoined");
    carries_branch[g.Node1] = carries_branch[g.Node2] = true;
  }
  for (int b = 0; b < plan.nb; ++b) {
    const Element_Geometry& g = w.Geometry[plan.blocks[b]];
    if (!valid_net(g.Node1) || !valid_net(g.Node2)) return Fail("Network Disjoined");
    carries_branch[g.Node1] = carries_branch[g.Node2] = true;
  }
  const int input_net = w.Geometry[input_element].Node2;
  if (!valid_net(input_net)) return Fail("Network Disjoined");
  carries_branch[input_net] = true;
  for (int i = 0; i < n_elements; ++i) {
    const Element_Geometry& g = w.Geometry[i];
    if (g.Element_Kind == ELEMENT_GROUND && valid_net(g.Node1)) carries_branch[g.Node1] = false;
  }
  int row_of_net[MAX_ELEMENTS];
  for (int net = 0; net < net_count; ++net) row_of_net[net] = carries_branch[net] ? plan.rows++ : -1;

  for (int d = 0; d < plan.nd; ++d) {
    Driver_Entry& dr = plan.drivers[d];
    const Element_Geometry& g = w.Geometry[dr.element];
    dr.load_rows[0] = row_of_net[g.Node1];
    dr.load_rows[1] = g.Node1 == g.Node2 ? -1 : row_of_net[g.Node2];
    const int node = Truncate_Param(w.Params[dr.element][P_OUTPUT_NODE]);
    dr.output_row = valid_net(node) ? row_of_net[node] : -1;
  }
  for (int b = 0; b < plan.nb; ++b) {
    const Element_Geometry& g = w.Geometry[plan.blocks[b]];
    plan.block_rows[b][0] = row_of_net[g.Node1];
    plan.block_rows[b][1] = row_of_net[g.Node2];
  }
  plan.input_row = row_of_net[input_net];
  return 0;
}

// The response of every block at bin k: a filter's transfer function, a room correction's
// spectrum value (1 + 0j when by-passed). `params` is the caller's own copy of the blocks'
// parameters, as the filter library may clamp what it reads.
void Block_Responses(const Channel_Record& w, const Network_Plan& plan, Element_Params* params, int k,
                     float f, Cd* h) {
  for (int b = 0; b < plan.nb; ++b) {
    const int m = plan.blocks[b];
    h[b] = {1.0, 0.0};
    if (w.Geometry[m].Element_Kind == ELEMENT_FILTER) {
      float out[2];
      Filter_Params_Response(out, f, params[b]);
      h[b] = {out[0], out[1]};
    } else if (w.Params[m][P_BYPASS] != 1.0f) {
      h[b] = {w.Correction_Spectra[m][2 * k], w.Correction_Spectra[m][2 * k + 1]};
    }
  }
}

// Node voltages at one bin. The blocks are buffered two-ports (1 MOhm input, output H x input
// behind 0.1 Ohm), the input a 1 V source behind 1 mOhm, every driver a 10 kOhm load. With
// the source side's branch relations P v + Q i = u (Q diagonal), the node equations are
//   (A_S Q^-1 P A_S^T - A_L Y_L A_L^T) e = -A_S Q^-1 u,
// stamped here entry by entry and solved by one LU factorisation without row exchange, in
// double precision. 0, or 1 on a zero pivot (a node without admittance to the reference).
int Solve_Node_Voltages(const Network_Plan& plan, const Cd* h, C* e) {
  const int n = plan.rows;
  Cd a[MAX_ELEMENTS][MAX_ELEMENTS];
  Cd rhs[MAX_ELEMENTS];
  for (int i = 0; i < n; ++i) {
    rhs[i] = {0.0, 0.0};
    for (int j = 0; j < n; ++j) a[i][j] = {0.0, 0.0};
  }
  // Conductances as the single-precision branch values give them.
  constexpr double block_input = 1.0 / static_cast<double>(1000000.0f);
  constexpr double block_output = 1.0 / static_cast<double>(0.1f);
  constexpr double terminal = 1.0 / static_cast<double>(0.001f);
  constexpr double load = static_cast<double>(10000.0f / (10000.0f * 10000.0f));
  for (int b = 0; b < plan.nb; ++b) {
    const int in = plan.block_rows[b][0], out = plan.block_rows[b][1];
    if (in >= 0) a[in][in] -= block_input;
    if (out >= 0) a[out][out] -= block_output;
    if (in >= 0 && out >= 0) a[out][in] += block_output * h[b];
  }
  if (plan.input_row >= 0) {
    a[plan.input_row][plan.input_row] += terminal;
    rhs[plan.input_row] = terminal;
  }
  for (int d = 0; d < plan.nd; ++d) {
    const int r1 = plan.drivers[d].load_rows[0], r2 = plan.drivers[d].load_rows[1];
    if (r1 >= 0) a[r1][r1] -= load;
    if (r2 >= 0) a[r2][r2] -= load;
    if (r1 >= 0 && r2 >= 0) {
      a[r1][r2] += load;
      a[r2][r1] += load;
    }
  }
  for (int k = 0; k < n; ++k) {
    const Cd pivot = a[k][k];
    if (pivot.real() == 0.0 && pivot.imag() == 0.0) return 1;
    const Cd inverse = 1.0 / pivot;
    for (int i = k + 1; i < n; ++i) {
      if (a[i][k].real() == 0.0 && a[i][k].imag() == 0.0) continue;
      const Cd l = a[i][k] * inverse;
      for (int j = k + 1; j < n; ++j) a[i][j] -= l * a[k][j];
      rhs[i] -= l * rhs[k];
    }
  }
  Cd x[MAX_ELEMENTS];
  for (int i = n - 1; i >= 0; --i) {
    Cd sum = rhs[i];
    for (int j = i + 1; j < n; ++j) sum -= a[i][j] * x[j];
    x[i] = sum / a[i][i];
    e[i] = {static_cast<float>(x[i].real()), static_cast<float>(x[i].imag())};
  }
  return 0;
}

C Delay_Turn(float f, float delay_ms) {
  const float phi = static_cast<float>(PHASE_TWO_PI * f * delay_ms * 0.001);
  return {std::cos(phi), -std::sin(phi)};
}

constexpr const char* NOT_FINITE = "Network Solution Is Not Finite - Please Check The Element Values";
constexpr const char* NO_SOLUTION = "Please reconnect network differently 1";

// Spectra and curves of every driver at bin k from the solved node voltages e; the failure
// text, or nullptr.
const char* Write_Driver_Bin(const Channel_Record& w, const Network_Plan& plan, int k, float f, const C* e) {
  for (int d = 0; d < plan.nd; ++d) {
    const Driver_Entry& dr = plan.drivers[d];
    if (!dr.port) continue;
    const int m = dr.element;
    const int p = dr.port - 1;
    const C response{w.Responses[m].re[k], w.Responses[m].im[k]};
    const C correction{w.Correction_Spectra[m][2 * k], w.Correction_Spectra[m][2 * k + 1]};
    const C filter = Scale(dr.output_row >= 0 ? e[dr.output_row] : C{0.0f, 0.0f}, dr.gain);
    if (!std::isfinite(filter.re) || !std::isfinite(filter.im)) return NOT_FINITE;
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
  return nullptr;
}

// Bins first..end-1: node voltages, driver spectra and curves. Stops at the first bin that
// cannot be solved and returns its failure text; nullptr when all were solved.
const char* Solve_Bins(const Channel_Record& w, const Network_Plan& plan, int first, int end) {
  // The filter library may clamp what it reads, so each run of bins reads its own copy.
  Element_Params params[MAX_ELEMENTS];
  for (int b = 0; b < plan.nb; ++b) params[b] = w.Params[plan.blocks[b]];
  Cd h[MAX_ELEMENTS];
  C e[MAX_ELEMENTS];
  for (int k = first; k < end; ++k) {
    const float f = bin_freq_grid[k];
    Block_Responses(w, plan, params, k, f, h);
    if (Solve_Node_Voltages(plan, h, e) != 0) return NO_SOLUTION;
    if (const char* failure = Write_Driver_Bin(w, plan, k, f, e)) return failure;
  }
  return nullptr;
}

// The system sum of the plotted drivers at bins first..end-1; without "SPL Only EQ" each
// enters with its own phase removed (and a constant 0.0001 rad left).
void System_Bins(const Channel_Record& w, const Network_Plan& plan, int first, int end) {
  const bool spl_only_eq = pr_file && pr_file->SPL_Only_EQ == 1;
  for (int k = first; k < end; ++k) {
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

// Bins are solved in runs of this many, each run on whichever thread takes it; every bin's
// result is computed the same way whatever the thread, so the thread count changes nothing.
constexpr int BINS_PER_RUN = 1024;

int Solve_Network(int threads) {
  if (!work_channel) return 1;
  Channel_Record& w = *work_channel;
  const int n_elements = Element_List_Length(w);
  const int n = block_size;
  const int bins = 8 * n + 1;
  // The derived nodes are brought up to date here so that no paint has to come first.
  Derive_Port_Nodes(w);

  Network_Plan plan;
  Record_Drivers(w, n_elements, plan);
  if (Plan_Node_Rows(w, n_elements, plan) != 0) return 1;
  for (float* s : output_filter_spectra) std::memset(s, 0, sizeof(float) * SPECTRUM_FLOATS);
  for (float* s : output_final_spectra) std::memset(s, 0, sizeof(float) * SPECTRUM_FLOATS);
  Copy_Pens(plan);
  // A clamp the filter library makes to a block's values is kept in the record, as when it
  // is evaluated there.
  for (int b = 0; b < plan.nb; ++b) {
    float out[2];
    if (w.Geometry[plan.blocks[b]].Element_Kind == ELEMENT_FILTER)
      Filter_Block_Response(out, bin_freq_grid[0], plan.blocks[b]);
  }

  const int runs = (bins + BINS_PER_RUN - 1) / BINS_PER_RUN;
  std::vector<const char*> failures(static_cast<std::size_t>(runs), nullptr);
  Run_Blocks_In_Parallel(runs, threads, [&](int r) {
    const int first = r * BINS_PER_RUN;
    failures[static_cast<std::size_t>(r)] = Solve_Bins(w, plan, first, std::min(bins, first + BINS_PER_RUN));
  });
  // The run lowest in frequency that failed names the failure.
  for (const char* failure : failures)
    if (failure) return Fail(failure);

  if (work_spectrum) std::memset(work_spectrum, 0, sizeof(float) * SPECTRUM_FLOATS);
  Run_Blocks_In_Parallel(runs, threads, [&](int r) {
    const int first = r * BINS_PER_RUN;
    System_Bins(w, plan, first, std::min(bins, first + BINS_PER_RUN));
  });
  if (work_spectrum) std::memset(work_spectrum, 0, sizeof(float) * SPECTRUM_FLOATS);
  Write_Targets(plan, n);
  return 0;
}

}  // namespace

Checked_Result Solve_Channel_Network(int threads) {
  solve_failure = {};
  const int code = Solve_Network(threads);
  if (code == 0) return {};
  return {code, solve_failure};
}
