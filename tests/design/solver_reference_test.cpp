// The network solver against the branch-matrix formulation it replaced, kept here as the
// reference: the same diagram solved both ways at every bin, and the same answer whatever the
// number of threads.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "design/filter_blocks.h"
#include "design/nets.h"
#include "design/param_values.h"
#include "design/solver.h"
#include "design/solver_kernels.h"
#include "design/templates.h"
#include "design_fixture.h"

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

cf& Entry(float* const* m, int r, int c) { return reinterpret_cast<cf*>(m[r])[c]; }

// Node voltages of the working copy at bin k by the branch formulation: the incidence
// split into load and source columns, G_S = A_S Q^-1 P A_S^T and J = A_S Q^-1 u from the
// inverted branch matrix, then e = -(G_S - G_L)^-1 J through the Gauss-Jordan kernels.
// Returns the row of each net (-1 for the reference) in row_of_net, false on a zero pivot.
struct Reference_Network {
  std::vector<int> drivers, blocks;
  int input_net = -1;
  int rows = 0;
  int row_of_net[MAX_ELEMENTS];
};

Reference_Network Build_Reference_Incidence() {
  const Channel_Record& w = *work_channel;
  Reference_Network net;
  const int n_elements = Element_List_Length(w);
  for (int i = 0; i < n_elements; ++i) {
    const int kind = w.Geometry[i].Element_Kind;
    if (kind == ELEMENT_DRIVER) net.drivers.push_back(i);
    if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) net.blocks.push_back(i);
    if (kind == ELEMENT_INPUT && net.input_net < 0) net.input_net = w.Geometry[i].Node2;
  }
  Clear_Solver_Matrices();
  const int nd = static_cast<int>(net.drivers.size()), nb = static_cast<int>(net.blocks.size());
  const int branches = nd + 2 * nb + 1;
  for (int d = 0; d < nd; ++d) {
    const Element_Geometry& g = w.Geometry[net.drivers[d]];
    if (g.Node1 == g.Node2) {
      incidence_matrix[g.Node1][d] = -1;
    } else {
      incidence_matrix[std::min(g.Node1, g.Node2)][d] = 1;
      incidence_matrix[std::max(g.Node1, g.Node2)][d] = -1;
    }
  }
  for (int b = 0; b < nb; ++b) {
    const Element_Geometry& g = w.Geometry[net.blocks[b]];
    incidence_matrix[g.Node1][nd + 2 * b] = -1;
    incidence_matrix[g.Node2][nd + 2 * b + 1] = -1;
  }
  incidence_matrix[net.input_net][branches - 1] = -1;
  for (int i = 0; i < n_elements; ++i)
    if (w.Geometry[i].Element_Kind == ELEMENT_GROUND)
      std::memset(incidence_matrix[w.Geometry[i].Node1], 0, sizeof(std::int32_t) * SOLVER_MAX_SIZE);
  for (int r = 0; r < w.Net_Count; ++r) {
    bool used = false;
    for (int c = 0; c < branches; ++c) used |= incidence_matrix[r][c] != 0;
    net.row_of_net[r] = used ? net.rows : -1;
    if (!used) continue;
    if (net.rows != r) {
      std::memcpy(incidence_matrix[net.rows], incidence_matrix[r], sizeof(std::int32_t) * SOLVER_MAX_SIZE);
      std::memset(incidence_matrix[r], 0, sizeof(std::int32_t) * SOLVER_MAX_SIZE);
    }
    ++net.rows;
  }
  Split_Incidence_Columns(nd, branches, net.rows);
  Transpose_Incidence(net.rows, nd);
  Transpose_Split_Incidence(net.rows, 2 * nb + 1);
  source_vector[2 * nb] = 1.0f;
  return net;
}

bool Reference_Bin(const Reference_Network& net, int k) {
  const Channel_Record& w = *work_channel;
  const int nb = static_cast<int>(net.blocks.size()), nd = static_cast<int>(net.drivers.size());
  const int ns = 2 * nb + 1, rows = net.rows, square = std::max(ns, rows);
  Clear_Complex_Block(coupling_matrix, square);
  Clear_Complex_Block(branch_matrix, ns);
  Clear_Complex_Block(product_matrix, square);
  std::memset(node_current_vector, 0, sizeof(float) * 2 * SOLVER_MAX_SIZE);
  for (int b = 0; b < nb; ++b) {
    const int s = 2 * b, m = net.blocks[b];
    cf h = 1.0f;
    if (w.Geometry[m].Element_Kind == ELEMENT_FILTER) {
      float out[2];
      Filter_Block_Response(out, bin_freq_grid[k], m);
      h = {out[0], out[1]};
    } else if (w.Params[m][P_BYPASS] != 1.0f) {
      h = {w.Correction_Spectra[m][2 * k], w.Correction_Spectra[m][2 * k + 1]};
    }
    Entry(coupling_matrix, s, s) = -1.0f;
    Entry(branch_matrix, s, s) = 1000000.0f;
    Entry(coupling_matrix, s + 1, s + 1) = -1.0f;
    Entry(branch_matrix, s + 1, s + 1) = 0.1f;
    Entry(coupling_matrix, s + 1, s) = h;
  }
  Entry(coupling_matrix, ns - 1, ns - 1) = 1.0f;
  Entry(branch_matrix, ns - 1, ns - 1) = 0.001f;
  if (Invert_Branch_Matrix(ns) != 0) return false;
  Multiply_Split_By_Complex(rows, ns, ns);
  Multiply_Complex_By_Vector(rows, ns);
  Multiply_Complex_By_Split_Transpose(ns, ns, rows);
  Multiply_Complex_Matrices(rows, ns, rows);
  for (int r = 0; r < rows; ++r) std::memcpy(coupling_matrix[r], node_matrix[r], sizeof(float) * 2 * rows);
  Clear_Complex_Block(load_matrix, std::max(square, nd));
  Clear_Complex_Block(node_matrix, square);
  Clear_Complex_Block(product_matrix, std::max(square, nd));
  for (int j = 0; j < nd; ++j) Entry(load_matrix, j, j) = {10000.0f / (10000.0f * 10000.0f), -0.0f};
  Multiply_Incidence_By_Complex(rows, nd, nd);
  Multiply_Complex_By_Transpose(rows, nd, rows);
  Subtract_Complex_Matrices(rows);
  if (Invert_Node_Matrix(rows) != 0) return false;
  Multiply_Negated_Vector(rows, rows);
  return true;
}

// A 4-way channel with real crossovers: Linkwitz, Butterworth, a Q-parametric dip, a Keele
// taper and a room correction in the tweeter's path.
void Build_Four_Way() {
  Reset_Work_Channel();
  Build_4_Way_Template();
  Element_Params* p = work_channel->Params;
  const int drivers[] = {12, 6, 9, 18};
  for (int d = 0; d < 4; ++d) p[drivers[d]][P_OUTPUT_PORT] = static_cast<float>(d + 1);
  const struct {
    int element, configuration, type;
    float fc;
  } filters[] = {{1, 3, 0, 1000}, {2, 10, 0, 5000}, {10, 2, 8, 3000}, {11, 1, 2, 16000},
                 {4, 2, 3, 3000}, {5, 2, 8, 800},   {7, 2, 3, 800},   {8, 2, 8, 150},
                 {16, 2, 3, 150}, {17, 1, 8, 20}};
  for (const auto& f : filters) {
    p[f.element][P_FILTER_CONFIGURATION] = static_cast<float>(f.configuration);
    p[f.element][P_FILTER_TYPE] = static_cast<float>(f.type);
    p[f.element][P_FILTER_FREQUENCY] = f.fc;
  }
  p[1][P_Q_R] = 2.0f;
  p[1][P_FILTER_GAIN_DB] = -3.0f;
  p[2][P_Q_R] = 7.0f;  // outside the Keele range: the library clamps it
  p[12][P_CHANNEL_GAIN_DB] = -4.5f;
  // The first junction-side block becomes a room correction with a gentle tilt.
  work_channel->Geometry[11].Element_Kind = ELEMENT_ROOM_EQ;
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    const float tilt = 1.0f / (1.0f + static_cast<float>(k) / 4000.0f);
    work_channel->Correction_Spectra[11][2 * k] = tilt;
    work_channel->Correction_Spectra[11][2 * k + 1] = 0.3f * tilt;
  }
}

}  // namespace

class Solver_Reference : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Allocate_Solver_Storage();
  }
};

TEST_F(Solver_Reference, NodeSolveMatchesTheBranchFormulationAtEveryBin) {
  for (int n : {512, 1024}) {
    block_size = n;
    Build_Bin_Grid(48000);
    Build_Four_Way();
    ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
    EXPECT_EQ(work_channel->Params[2][P_Q_R], 3.0f);  // the clamp reaches the record

    const Reference_Network net = Build_Reference_Incidence();
    const cf* e = reinterpret_cast<const cf*>(node_voltage_vector);
    double worst = 0;
    int worst_bin = -1;
    for (int k = 0; k <= 8 * n; ++k) {
      ASSERT_TRUE(Reference_Bin(net, k)) << k;
      for (int d = 0; d < 4; ++d) {
        const int m = net.drivers[d];
        const Element_Params& p = work_channel->Params[m];
        const int port = static_cast<int>(p[P_OUTPUT_PORT]);
        const int row = net.row_of_net[static_cast<int>(p[P_OUTPUT_NODE])];
        const cd gain = std::pow(10.0, 0.05 * p[P_CHANNEL_GAIN_DB]);
        const cd correction(work_channel->Correction_Spectra[m][2 * k], work_channel->Correction_Spectra[m][2 * k + 1]);
        const cd expected = gain * cd(e[row]) * correction;
        const cd got(output_filter_spectra[port - 1][2 * k], output_filter_spectra[port - 1][2 * k + 1]);
        // Relative to the channel's pass-band level, so that a deep stop band, where single
        // precision leaves few digits, is judged on the same scale as the rest.
        const double error = std::abs(got - expected) / std::max(std::abs(expected), 1e-3);
        if (error > worst) worst = error, worst_bin = k;
      }
    }
    EXPECT_LT(worst, 1e-6) << "N = " << n << ", bin " << worst_bin;
  }
}

TEST_F(Solver_Reference, OneThreadAndAllThreadsGiveTheSameBits) {
  Build_Four_Way();
  const int bins = 8 * block_size + 1;
  ASSERT_EQ(Shown(Solve_Channel_Network(1)), 0);
  std::vector<float> spectra, curves;
  auto snapshot = [&](std::vector<float>& into) {
    into.clear();
    for (int p = 0; p < 4; ++p) {
      into.insert(into.end(), output_filter_spectra[p], output_filter_spectra[p] + 2 * bins);
      into.insert(into.end(), output_final_spectra[p], output_final_spectra[p] + 2 * bins);
      into.insert(into.end(), fir_target_spectra[p], fir_target_spectra[p] + 2 * bins);
    }
    for (Curve_Buffer* c : spl_curves) into.insert(into.end(), c->values, c->values + bins);
  };
  snapshot(spectra);
  for (int threads : {0, 3, 7}) {
    ASSERT_EQ(Shown(Solve_Channel_Network(threads)), 0);
    snapshot(curves);
    ASSERT_EQ(std::memcmp(spectra.data(), curves.data(), spectra.size() * sizeof(float)), 0) << threads;
  }
}
