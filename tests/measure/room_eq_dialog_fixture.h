/*
 * Base class for tests that drive the room equaliser's dialog by messages. SetUp runs the
 * computation fixture first, then fills the curve entries that are still null and points the
 * measurement globals at vectors owned by the fixture. A test calls Open, sends commands and, for
 * a measurement, pumps messages until the location is no longer busy. TearDown destroys the dialog
 * first, while the buffers and curves it works on still exist.
 */
#pragma once
// The room equaliser's dialog over the computation fixture: every room_eq_curves entry, the
// work arrays of a measurement (at their full sizes, zeroed), the capture settings it
// changes, a private start directory and scripted modal boxes. Everything is put back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <string>
#include <vector>

#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/mls_sequence.h"
#include "measure/room_eq_dialog.h"
#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_location_run.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/sim_audio.h"
#include "platform/windows.h"
#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "resources/room_eq_template.h"
#include "room_eq_fixture.h"
#include "support/scoped_global.h"

class Room_EQ_Dialog_Test : public Room_EQ_Test {
 protected:
  // Returns a pointer into the vector, good until the vector is assigned again or destroyed. Each
  // global therefore needs a vector of its own.
  template <class T>
  T* Take(std::vector<T>& storage, std::size_t count) {
    storage.assign(count, T{});
    return storage.data();
  }

  void SetUp() override {
    Room_EQ_Test::SetUp();
    Sim_Audio_Reset();
    Sim_Audio_Set_Hardware_Listed(false);
    // Entries that the base fixture allocated are kept, because its TearDown passes them to free.
    // Vector storage in their place would be freed by the wrong owner.
    for (int e = 0; e < ROOM_EQ_CURVE_COUNT; ++e)
      if (!room_eq_curves[e]) room_eq_curves[e] = Take(extra_curves_[e], 1);
    ref_channel = Take(ref_, 1072000);
    in_channel = Take(in_, 1072000);
    hadamard_work = Take(hadamard_, 2144000);
    long_fft_buffer = Take(long_fft_, 2144000);
    window_buffer = Take(window_, 1072000);
    in_window_buffer = Take(in_window_, 1072000);
    mls_bits = Take(bits_, 8576000);
    mls_render_buffer = Take(render_, 4288000);
    // Order 18, which the dialog sets on opening, gives a sequence of 2^18 - 1 = 262,143 samples,
    // within these 268,000 entries.
    mls_input_permutation = Take(p_in_, 268000);
    mls_output_permutation = Take(p_out_, 268000);
    for (int i = 0; i < 4; ++i) mls_spectrum_work[i] = Take(spectrum_[i], 1072000);
    room_eq_response = Take(response_, 131080);
    for (int i = 0; i < 3; ++i) overlap_tails[i] = Take(tails_[i], 1u << 19);
    // The trailing slash is needed, because location file names are appended directly to
    // start_dir.
    std::snprintf(start_dir, START_DIR_SIZE, "%s/", dir.path().c_str());
    std::snprintf(window_width_text, MLS_TEXT_SIZE, "4800");
    playing_flag.store(0);
    mls_render_flag.store(0);
  }

  void TearDown() override {
    // Some tests destroy the dialog themselves and leave the old handle here, so the handle is
    // checked before it is used.
    if (dialog && Is_Window(dialog)) Destroy_Window(dialog);
    Free_MLS_Capture_Buffers();
    playing_flag.store(0);
    mls_render_flag.store(0);
    Sim_Audio_Reset();
    // Goes last, because it frees the channel, the spectrum and the curves.
    Room_EQ_Test::TearDown();
  }

  // The dialog, open (modeless, so a test can send it what a user would do).
  Window Open() {
    dialog = Create_Dialog(room_eq_template, nullptr, &Room_EQ_Dialog_Proc, 0);
    return dialog;
  }
  // The dialog procedure has handled the command when this returns, so a test can check the
  // outcome on its next line. A location measurement is the exception, as it only starts here.
  void Command(int id) { Send_Message(dialog, MSG_COMMAND, static_cast<WParam>(id), 0); }
  // A location measurement goes on by the dialog's messages (its timer, the run's end
  // message): the test pumps them until it is done.
  bool Wait_For_Location(int limit_ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (Room_EQ_Location_Busy()) {
      // On false the measurement is still running, and destroying the dialog in TearDown is what
      // ends it.
      if (std::chrono::steady_clock::now() > end) return false;
      Pump_Messages();
      // The short sleep leaves the processor to the threads of the run between two rounds of
      // messages.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::string Text(int id) { return Get_Dialog_Item_Text(dialog, id); }

  records_test::Temp_Folder dir;
  // Records each message box in boxes and answers file dialogs from open_answers, so no test waits
  // for a user.
  Scripted_Modals modals;
  Window dialog = nullptr;

 private:
  std::vector<Curve_Buffer> extra_curves_[ROOM_EQ_CURVE_COUNT];
  std::vector<float> ref_, in_, hadamard_, long_fft_, window_, in_window_, spectrum_[4], tails_[3];
  std::vector<std::uint8_t> bits_, render_;
  std::vector<std::int32_t> p_in_, p_out_;
  std::vector<Level_Phase_Point> response_;

  // These members save the globals when the fixture is constructed, before SetUp changes them.
  // Members are destroyed in reverse order, so the globals are put back before the vectors above
  // release their memory. Keep them below the vectors.
  Scoped_Global<Curve_Buffer* [ROOM_EQ_CURVE_COUNT]> keep_curves{room_eq_curves};
  Scoped_Global<float*> keep_ref{ref_channel}, keep_in{in_channel}, keep_hadamard{hadamard_work},
      keep_long{long_fft_buffer}, keep_window{window_buffer}, keep_in_window{in_window_buffer};
  Scoped_Global<float* [4]> keep_spectra{mls_spectrum_work};
  Scoped_Global<float* [FIR_OUTPUTS]> keep_tails{overlap_tails};
  Scoped_Global<std::uint8_t*> keep_bits{mls_bits}, keep_render{mls_render_buffer};
  Scoped_Global<std::int32_t*> keep_p_in{mls_input_permutation}, keep_p_out{mls_output_permutation};
  Scoped_Global<Level_Phase_Point*> keep_response{room_eq_response};
  Scoped_Global<char[START_DIR_SIZE]> keep_start{start_dir};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_width{window_width_text};
  // Opening the dialog is enough to change some of these, such as mls_sampling_index to 1 and
  // mls_order to 18, which would otherwise carry over into the next test.
  Scoped_Global<int> keep_rate{mls_sampling_index}, keep_length{mls_length_index}, keep_order{mls_order},
      keep_saved{use_saved_buffer}, keep_24{capture_24_bit}, keep_level{mls_output_level},
      keep_location{room_eq_location}, keep_channel{active_channel}, keep_block_index{room_eq_curves_block_index},
      keep_zoom{ir_zoom_index}, keep_debug{wasapi_debug}, keep_sequence{mls_sequence_order},
      keep_window_type{window_type}, keep_cursor{ir_cursor_bin}, keep_phase{show_measured_phase};
  Scoped_Global<std::string> keep_capture_id{pwszID_Delta_Capture}, keep_render_id{pwszID_Delta_Render};
};
