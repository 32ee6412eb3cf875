/*
 * Base fixture that gives each room-equaliser test its own channel, spectrum and curve buffers.
 * SetUp allocates them, builds the frequency grid and lays out a small channel, and the static
 * helpers then write parameters and curves directly through the globals. The helpers are therefore
 * usable only between SetUp and TearDown.
 */
#pragma once
// Points the globals the room-equaliser computation uses at small zeroed allocations for one
// test (the working channel, work_spectrum, room_eq_curves 12..34) with N = 512 at 48 kHz, and
// puts everything back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/channel_record.h"
#include "design/channel_store.h"
#include "design/frequency_grids.h"
#include "measure/room_eq_state.h"
#include "support/scoped_global.h"

class Room_EQ_Test : public ::testing::Test {
 protected:
  // SetUp allocates and TearDown frees exactly this range of entries, both ends included. Entries
  // outside it are left as they were.
  static constexpr int FIRST_CURVE = RQ_LOCATION_LEVEL;
  static constexpr int LAST_CURVE = RQ_WINDOW_OVERLAY;
  static constexpr int ELEMENT = 3;  // the room-EQ element of the test channel

  void SetUp() override {
    Reset_Pen_Table();

    work_channel = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
    // Holds one pair more than CURVE_BINS, because Fill_Work_Spectrum also writes the pair at
    // index CURVE_BINS.
    work_spectrum = static_cast<float*>(std::calloc(2 * CURVE_BINS + 2, sizeof(float)));
    for (int e = FIRST_CURVE; e <= LAST_CURVE; ++e)
      room_eq_curves[e] = static_cast<Curve_Buffer*>(std::calloc(1, sizeof(Curve_Buffer)));
    Use_Block(0, 48000);

    // Input, two drivers, then the room-EQ element with its defaults.
    work_channel->Geometry[0].Element_Kind = ELEMENT_INPUT;
    work_channel->Geometry[1].Element_Kind = ELEMENT_DRIVER;
    work_channel->Geometry[2].Element_Kind = ELEMENT_DRIVER;
    work_channel->Geometry[ELEMENT].Element_Kind = ELEMENT_ROOM_EQ;
    // Both drivers share a port, so that a test can tell which of the two is used.
    work_channel->Params[1][P_OUTPUT_PORT] = 3.0f;
    work_channel->Params[2][P_OUTPUT_PORT] = 3.0f;
    Element_Params& eq = Params();
    eq[P_F1] = 20.0f;
    eq[P_F2] = 200.0f;
    eq[P_CORRECT_WITH_OUTPUT] = RQ_NO_DRIVER_CORRECTION;
    eq[P_SLOPE_BELOW_10HZ] = 10.0f;
    selected_element = ELEMENT;
    // The threshold is 70 minus the position, so this is 0 dB.
    eq_threshold_position = 70;
  }

  void TearDown() override {
    // The globals keep these freed addresses until saved_ is destroyed, so nothing may use them
    // after this point.
    std::free(work_channel);
    std::free(work_spectrum);
    for (int e = FIRST_CURVE; e <= LAST_CURVE; ++e) std::free(room_eq_curves[e]);
  }

  static void Use_Block(int index, int rate) {
    TQ_Buffer_Size = index;
    Set_Block_Geometry(index);
    // The grid comes last, as the bin spacing depends on the block size just set: index 0 at
    // 48,000 Hz gives 11.71875 Hz.
    Build_Bin_Grid(rate);
  }

  static Element_Params& Params() { return work_channel->Params[ELEMENT]; }
  static float* Curve(int entry) { return room_eq_curves[entry]->values; }

  static void Fill_Work_Spectrum(float re, float im) {
    for (int k = 0; k <= CURVE_BINS; ++k) {
      work_spectrum[2 * k] = re;
      work_spectrum[2 * k + 1] = im;
    }
  }

  // Marks a location measured with a level (dB - 90) and phase (degrees) per bin.
  template <class Level, class Phase>
  static void Measure_Location(int location, Level level, Phase phase) {
    room_eq_curves[RQ_LOCATION_LEVEL + location]->Has_Data = 1.0f;
    for (int k = 0; k < CURVE_BINS; ++k) {
      Curve(RQ_LOCATION_LEVEL + location)[k] = level(k);
      Curve(RQ_LOCATION_PHASE + location)[k] = phase(k);
    }
  }

 private:
  // Saves the values on construction, before SetUp runs, and restores them after TearDown. A
  // further global changed by this fixture has to be added here, or the change reaches the next
  // test.
  Scoped_Globals saved_{bin_freq_grid,    block_size,       block_floats,
                        spectrum_floats,  TQ_Buffer_Size,   grid_sampling_rate,
                        work_channel,     work_spectrum,    room_eq_curves,
                        selected_element, eq_threshold_position};
};
