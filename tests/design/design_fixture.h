#pragma once
// A small world for the design tests: the working copy, only the channel records a test
// names, the solver storage and the spectra the solver writes, each from calloc and freed
// afterwards. Message boxes are scripted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "records/design_curves.h"
#include "design/edit_tool.h"
#include "design/frequency_grids.h"
#include "design/nets.h"
#include "platform/scripted_modals.h"
#include "support/shown.h"

// The solver's storage and the spectra it writes, from calloc; other fixtures that solve
// channels (the players') take them the same way.
template <typename T>
inline void Alloc_Test_Rows(T** rows, int count, std::size_t elements) {
  for (int i = 0; i < count; ++i) rows[i] = static_cast<T*>(std::calloc(elements, sizeof(T)));
}
template <typename T>
inline void Free_Test_Rows(T** rows, int count) {
  for (int i = 0; i < count; ++i) {
    std::free(rows[i]);
    rows[i] = nullptr;
  }
}

inline void Allocate_Test_Solver_Storage() {
  for (auto* m : {incidence_matrix, incidence_transpose, split_incidence_matrix, split_incidence_transpose})
    Alloc_Test_Rows(m, SOLVER_SIZE, SOLVER_SIZE);
  for (auto* m : {branch_matrix, coupling_matrix, node_matrix, load_matrix, product_matrix})
    Alloc_Test_Rows(m, SOLVER_SIZE, 2 * SOLVER_SIZE);
  node_voltage_vector = static_cast<float*>(std::calloc(2 * SOLVER_SIZE, sizeof(float)));
  node_current_vector = static_cast<float*>(std::calloc(512, sizeof(float)));
  source_vector = static_cast<float*>(std::calloc(256, sizeof(float)));
  Alloc_Test_Rows(output_filter_spectra, FIR_OUTPUTS, 2 * OUTPUT_SPECTRUM_POINTS);
  Alloc_Test_Rows(output_final_spectra, FIR_OUTPUTS, 2 * OUTPUT_SPECTRUM_POINTS);
  Alloc_Test_Rows(fir_target_spectra, TARGET_SPECTRUM_COUNT, 2 * SPECTRUM_POINTS);
  Alloc_Test_Rows(final_reference_spectra, TARGET_SPECTRUM_COUNT, 2 * SPECTRUM_POINTS);
  for (auto& c : spl_curves) c = static_cast<Curve_Buffer*>(std::calloc(1, sizeof(Curve_Buffer)));
  work_spectrum = static_cast<float*>(std::calloc(2 * SPECTRUM_POINTS, sizeof(float)));
}

inline void Free_Test_Solver_Storage() {
  for (auto* m : {incidence_matrix, incidence_transpose, split_incidence_matrix, split_incidence_transpose})
    Free_Test_Rows(m, SOLVER_SIZE);
  for (auto* m : {branch_matrix, coupling_matrix, node_matrix, load_matrix, product_matrix})
    Free_Test_Rows(m, SOLVER_SIZE);
  for (float** v : {&node_voltage_vector, &node_current_vector, &source_vector, &work_spectrum}) {
    std::free(*v);
    *v = nullptr;
  }
  Free_Test_Rows(output_filter_spectra, FIR_OUTPUTS);
  Free_Test_Rows(output_final_spectra, FIR_OUTPUTS);
  Free_Test_Rows(fir_target_spectra, TARGET_SPECTRUM_COUNT);
  Free_Test_Rows(final_reference_spectra, TARGET_SPECTRUM_COUNT);
  Free_Test_Rows(spl_curves, SPL_CURVE_COUNT);
}

class Design_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Allocate_Work_Channel(), 0);
    Reset_Work_Channel();
    block_size = 512;
    Build_Bin_Grid(48000);
    output_layout = 1;
    active_channel = 0;
    for (int& f : plot_families) f = 0;
  }

  void TearDown() override {
    Free_Work_Channel();
    for (Channel_Record*& r : channel_records) {
      std::free(r);
      r = nullptr;
    }
    Free_Solver_Storage();
  }

  // Allocates and resets the records of the given channels (the others stay null and are
  // skipped by the system-wide checks).
  void Use_Channels(std::initializer_list<int> channels) {
    for (int c : channels) {
      Channel_Record*& r = channel_records[c - 1];
      if (!r) r = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
      ASSERT_NE(r, nullptr);
      Reset_Channel(c);
    }
  }
  void Use_All_Channels() { Use_Channels({1, 2, 3, 4, 5, 6, 7, 8, 9}); }

  void Allocate_Solver_Storage() { Allocate_Test_Solver_Storage(); }
  void Free_Solver_Storage() { Free_Test_Solver_Storage(); }

  std::vector<std::string> Box_Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : modals.boxes) texts.push_back(b.text);
    return texts;
  }

  Scripted_Modals modals;
};

// Diagram helpers: place elements and wires into the working copy by hand.
inline int Add_Element(int kind, int x, int y) {
  Channel_Record& r = *work_channel;
  const int i = r.Element_Count++;
  Element_Geometry& g = r.Geometry[i];
  g.Element_Kind = kind;
  g.X1 = x;
  g.Y1 = y;
  g.X2 = x;
  g.Y2 = y;
  if (kind == ELEMENT_DRIVER) g.Y2 = y + 40;
  if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) g.X2 = x + 40;
  return i;
}

inline void Add_Wire(int x1, int y1, int x2, int y2) {
  Channel_Record& r = *work_channel;
  Wire& w = r.Wires[r.Wire_Count++];
  w.X1 = x1;
  w.Y1 = y1;
  w.X2 = x2;
  w.Y2 = y2;
}

// input (20,30) -- driver (60,30)/(60,70) -- ground (60,90), on the given ports, into the
// working copy.
inline void Build_Simple(float input_port, float output_port) {
  Reset_Work_Channel();
  const int in = Add_Element(ELEMENT_INPUT, 20, 30);
  const int drv = Add_Element(ELEMENT_DRIVER, 60, 30);
  Add_Element(ELEMENT_GROUND, 60, 90);
  Add_Wire(20, 30, 60, 30);
  Add_Wire(60, 70, 60, 90);
  work_channel->Params[in][P_INPUT_PORT] = input_port;
  work_channel->Params[drv][P_OUTPUT_PORT] = output_port;
  Shown(Rebuild_Nets());
}
