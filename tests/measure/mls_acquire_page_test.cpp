// The acquisition page driven through its procedure: opening and closing hold the capture
// buffers, the level bar, and Run MLS on a stored raw capture down to the two responses.
#include "measure/mls_acquire_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "design/frequency_grids.h"
#include "measure/mls_deconvolution.h"
#include "measure/mls_order.h"
#include "measure/mls_sequence.h"
#include "measure/mls_spl_calculation.h"
#include "measure/mls_spl_commands.h"
#include "measure/mls_threads.h"
#include "measure/mls_view_state.h"
#include "measure/raw_capture_file.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/sim_audio.h"
#include "platform/audio_endpoints.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "tests/measure/mls_test_buffer.h"
#include "records/audio_endpoints.h"
#include "support/eventually.h"
#include "support/scoped_global.h"

namespace {

// Opens the page inside an empty host dialog, with the global buffers and settings it works on
// held by the members. Members are built before SetUp and destroyed after TearDown, so the page
// opens on these values and is gone before they are. By default a run takes a stored capture, so
// no audio device is needed.
class Mls_Acquire_Page_Test : public ::testing::Test {
 protected:
  Test_Buffer<std::uint8_t> bits_{mls_bits, std::size_t(MLS_BIT_WORDS_CLEARED) * 4};
  Test_Buffer<std::int32_t> p_in_{mls_input_permutation, MLS_PERMUTATION_ENTRIES};
  Test_Buffer<std::int32_t> p_out_{mls_output_permutation, MLS_PERMUTATION_ENTRIES};
  Test_Buffer<float> hadamard_{hadamard_work, HADAMARD_WORK_FLOATS};
  Test_Buffer<float> long_fft_{long_fft_buffer, 2144000};
  Test_Buffer<float> window_{window_buffer, 1072000};
  Test_Buffer<float> in_window_{in_window_buffer, 1072000};
  Test_Buffer<float> ref_{ref_channel, 1072000};
  Test_Buffer<float> in_{in_channel, 1072000};
  Test_Buffer<std::uint8_t> render_{mls_render_buffer, 4288000};
  // Curve 20 shows the Ref response, 21 the In response and 22 the window drawn over them.
  Test_Buffer<Curve_Buffer> ref_curve_{mls_curves[20], 1};
  Test_Buffer<Curve_Buffer> in_curve_{mls_curves[21], 1};
  Test_Buffer<Curve_Buffer> overlay_curve_{mls_curves[22], 1};
  Scoped_Global<int> keep_zoom_{ir_zoom_index, 0};
  Scoped_Global<int> keep_show_{show_window, 0};
  Scoped_Global<int> keep_type_{window_type, 1};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_width_{window_width_text};
  Scoped_Global<int> keep_order_{mls_order};
  Scoped_Global<int> keep_sequence_{mls_sequence_order, 0};
  Scoped_Global<int> keep_length_{mls_length_index};
  Scoped_Global<int> keep_rate_{mls_sampling_index};
  Scoped_Global<int> keep_24_{capture_24_bit, 1};
  // With 1, Run MLS asks for a file; the live measurement tests set it to 0.
  Scoped_Global<int> keep_saved_{use_saved_buffer, 1};
  Scoped_Global<int> keep_level_{mls_output_level, 10};
  Scoped_Global<int> keep_fresh_{fresh_capture};
  Scoped_Global<Window> keep_page_{mls_page_dialog, nullptr};

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tq_mls_page_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    static const Dialog_Template host{"Host", "Host", "MS Sans Serif", 8, 0, 0, 200, 500,
                                      STYLE_POPUP | STYLE_CAPTION, {}};
    // The host only serves as a parent, so its procedure handles nothing.
    host_ = Create_Dialog(host, nullptr, [](Window, Message_Id, WParam, LParam) -> LResult { return 0; }, 0);
    ASSERT_NE(host_, nullptr);
    page_ = Create_Dialog(mls_acquire_template, host_, TAB_MLS_Acquire_Dialog_Proc, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    // The page goes before its host and before the capture buffers are freed. Tests that close the
    // page themselves set page_ to null or to the new page, so nothing is destroyed twice.
    if (page_) Destroy_Window(page_);
    if (host_) Destroy_Window(host_);
    Free_MLS_Capture_Buffers();  // the control dialog's job in the program
    std::filesystem::remove_all(dir_);
    // A test that stops halfway could leave this set, and the next test's commands would then be
    // refused.
    playing_flag.store(0);
  }

  // A stored 24-in-32 capture of one circular period: Ref the sequence delayed by
  // `delay`, In the sequence delayed by `delay` + `in_delay`, amplitudes in 24-bit units.
  std::string Write_Capture(int delay, int in_delay, int ref_amplitude, int in_amplitude) {
    // Fills mls_bits, which the lambda below reads. Order 18 has a period of 2^18 - 1 = 262143
    // samples.
    Generate_MLS_Sequence(18);
    const int length = MLS_Length(18);
    std::vector<std::uint8_t> capture(MLS_CAPTURE_BYTES, 0);
    // 263500 frames are 1357 more than one period, so the sequence starts again near the end.
    for (int f = 0; f < 263500; ++f) {
      // A set bit counts as -1, a clear one as +1. The period is added before the second remainder
      // because f - lag is negative at the start: f = 0 with lag 300 gives index 261843.
      const auto m = [&](int lag) { return MLS_Bit(mls_bits, ((f - lag) % length + length) % length) ? -1 : 1; };
      // Multiplying by 256 moves the 24-bit amplitude into the upper three bytes of the 32-bit
      // sample. The largest used here, 410000, becomes 104960000 and still fits.
      const std::int32_t ref = m(delay) * ref_amplitude * 256;
      const std::int32_t in = m(delay + in_delay) * in_amplitude * 256;
      // Each frame takes 8 bytes, Ref in the first four and In in the last four.
      std::memcpy(&capture[8 * std::size_t(f)], &ref, 4);
      std::memcpy(&capture[8 * std::size_t(f) + 4], &in, 4);
    }
    const std::string path = (dir_ / "speaker.res").string();
    // The 2 and the 5 are the sampling and length indexes; a run that loads this file takes its
    // rate from them.
    EXPECT_EQ(Save_Raw_Capture_File(path, capture.data(), 2, 5), File_Result::ok);
    return path;
  }

  // The button is looked up at each press, so this still works after a test has reopened the page.
  void Press(int id) { Click_Button(Get_Dialog_Item(page_, id)); }

  std::filesystem::path dir_;
  Window host_ = nullptr;
  Window page_ = nullptr;
};

// The buffers must outlive the page, because a user can switch tabs between capturing and saving.
TEST_F(Mls_Acquire_Page_Test, PageAllocatesTheCaptureBuffersAndANewPageKeepsThem) {
  EXPECT_NE(mls_capture_buffer, nullptr);
  EXPECT_NE(mls_saved_capture, nullptr);
  EXPECT_EQ(mls_order, 18);
  EXPECT_EQ(List_Get_Count(Get_Dialog_Item(page_, ID_MLS_RATE)), 3);
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_MLS_OUTPUT_TEXT), "Output = 10%");
  // The length shown is that of order 18: 2^18 - 1.
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_MLS_LENGTH_TEXT), "= 262143");
  // Another tab destroys the page; the capture is still there when the page comes back.
  mls_saved_capture[1234] = 0x5A;
  // The same address shows that the buffer was not allocated again, and the marked byte that it
  // was not cleared.
  std::uint8_t* const saved = mls_saved_capture;
  Destroy_Window(page_);
  page_ = Create_Dialog(mls_acquire_template, host_, TAB_MLS_Acquire_Dialog_Proc, 0);
  ASSERT_NE(page_, nullptr);
  EXPECT_EQ(mls_saved_capture, saved);
  EXPECT_EQ(mls_saved_capture[1234], 0x5A);
}

// Tests the step rule alone first, then the whole path from scroll message to setting and label.
TEST_F(Mls_Acquire_Page_Test, LevelBarStepsAndStaysInRange) {
  struct Row {
    int from;
    std::uint32_t code;
    int thumb, level;
  } rows[] = {{95, SCROLL_PAGERIGHT, 0, 100}, {5, SCROLL_PAGELEFT, 0, 0},
              {50, SCROLL_LINERIGHT, 0, 51}, {50, SCROLL_THUMBTRACK, 77, 77},
              {50, SCROLL_RIGHT, 0, 100},    {50, SCROLL_ENDSCROLL, 0, 50}};
  // A line step moves by 1. Page steps from 95 and from 5 stop at 100 and 0, a thumb drag takes
  // the thumb's position, and the end-of-scroll code changes nothing.
  for (const Row& row : rows) EXPECT_EQ(MLS_Level_After_Scroll(row.from, row.code, row.thumb), row.level);
  Window bar = Get_Dialog_Item(page_, ID_MLS_LEVEL);
  Scroll_Set_Position(bar, 95);
  // The bar's handle travels in lparam, as with a real scroll message. Starting at 95 makes the
  // step run into the upper limit.
  Send_Message(page_, MSG_HSCROLL, Make_WParam(SCROLL_PAGERIGHT, 0), reinterpret_cast<LParam>(bar));
  EXPECT_EQ(mls_output_level, 100);
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_MLS_OUTPUT_TEXT), "Output = 100%");
}

// Follows one stored capture through loading, deconvolution and display, with delays and
// amplitudes chosen so that the results are known beforehand.
TEST_F(Mls_Acquire_Page_Test, RunOnAStoredCaptureGivesBothResponses) {
  const std::string path = Write_Capture(300, 7, 410000, 205000);
  Scripted_Modals modals;
  // Answers the open dialog that Run MLS brings up; each answer serves one dialog.
  modals.open_answers.push_back(path);
  Press(ID_MLS_RUN);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(fresh_capture, 1);
  // The rate comes from the file, and the list on the page has to follow it.
  EXPECT_EQ(mls_sampling_index, 2);
  EXPECT_EQ(List_Get_Selection(Get_Dialog_Item(page_, ID_MLS_RATE)), 2);
  // The peaks sit at the delays written into the file: 300 for Ref and 300 + 7 for In.
  EXPECT_EQ(ref_peak_index, 300);
  EXPECT_EQ(in_peak_index, 307);
  // A stored sample counts 1/205 of its 24-bit value.
  EXPECT_NEAR(mls_ref_peak, 2000.0f, 0.01f);
  // The Ref peak is moved from 300 to index 60. In moves by the same amount, so its peak stands at
  // 67 and the 7 samples between them are kept; its height is 205000 / 205 = 1000.
  EXPECT_NEAR(ref_channel[60], 2000.0f, 0.5f);
  EXPECT_NEAR(in_channel[67], 1000.0f, 0.5f);
  // One sample past the peak the response is already near zero, as it must be for a pure delay.
  EXPECT_NEAR(ref_channel[61], 0.0f, 0.5f);
  for (int j = 0; j < MLS_LEAD_IN; ++j) ASSERT_EQ(ref_channel[j], 0.0f) << j;
  // The curve holds a hundredth of the channel value: 2000 / 100 = 20.
  EXPECT_NEAR((*mls_curves[20])[60], 20.0f, 0.01f);
  // Element 2000 reads 1 in both curves once a run has finished; the live test checks the same
  // mark.
  EXPECT_EQ((*mls_curves[20])[2000], 1.0f);
  EXPECT_EQ((*mls_curves[21])[2000], 1.0f);
}

TEST_F(Mls_Acquire_Page_Test, RefusedFileEndsTheRunWithNothingMeasured) {
  const std::string path = (dir_ / "short.res").string();
  std::vector<char> bytes(2108008, 0);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  Scripted_Modals modals;
  modals.open_answers.push_back(path);
  Press(ID_MLS_RUN);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "This IR File is NOT Recognized");
  // Zero peaks mean that there is no response, and Calculate SPL refuses to work in that state.
  EXPECT_EQ(ref_peak_index, 0);
  EXPECT_EQ(in_peak_index, 0);
  EXPECT_EQ(playing_flag.load(), 0);

  // A cancelled dialog also ends the run at once.
  Press(ID_MLS_RUN);
  // The only scripted answer went to the first run, so this dialog returns without a name. No
  // second message may appear.
  EXPECT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(playing_flag.load(), 0);
}

}  // namespace

namespace {

TEST_F(Mls_Acquire_Page_Test, SaveIrWritesTheLastCaptureUnderTheSuggestedName) {
  const std::string path = Write_Capture(120, 3, 100000, 50000);
  Scripted_Modals modals;
  modals.open_answers.push_back(path);
  Press(ID_MLS_RUN);
  const std::string saved = (dir_ / "again.res").string();
  modals.save_answers.push_back(saved);
  Press(ID_MLS_SAVE_IR);
  ASSERT_EQ(modals.save_requests.size(), 1u);
  // The suggestion is the loaded file's directory and name with the extension replaced by the
  // rate, here "_96k".
  EXPECT_EQ(modals.save_requests[0].initial_path, (dir_ / "speaker_96k").string());
  EXPECT_TRUE(modals.save_requests[0].prompt_overwrite);
  // The saved file is the loaded capture again, byte for byte.
  std::vector<std::uint8_t> a(MLS_CAPTURE_BYTES), b(MLS_CAPTURE_BYTES);
  // Both files are loaded back through the loader, so the comparison covers what a later run would
  // see.
  ASSERT_TRUE(Load_Raw_Capture_File(path, 1, a.data()).ok);
  const Raw_Capture_Load again = Load_Raw_Capture_File(saved, 1, b.data());
  ASSERT_TRUE(again.ok);
  // The trailer must carry the same indexes that Write_Capture stored, 2 and 5.
  EXPECT_EQ(again.trailer.sampling_index, 2);
  EXPECT_EQ(again.trailer.length_index, 5);
  // Only the sample bytes of a 24-bit capture are compared, not the rest of the buffers.
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + RAW_CAPTURE_BYTES_24, b.begin()));

  // A name typed without an extension gets the chosen filter's, and the loader takes the
  // file again; a name the loader cannot place is said so.
  const struct { const char* name; int filter; const char* written; } typed[] = {
      {"bare", 0, "bare.RES"}, {"as_text", 1, "as_text.TXT"}, {"kept.res", 0, "kept.res"},
      {"anything", 3, "anything"}};
  // Filter 0 adds ".RES" and filter 1 ".TXT". A name that has an extension keeps it, and filter 3
  // adds nothing.
  for (const auto& t : typed) {
    modals.save_answers.push_back((dir_ / t.name).string());
    modals.save_filter_choices.push_back(t.filter);
    Press(ID_MLS_SAVE_IR);
    EXPECT_TRUE(std::filesystem::exists(dir_ / t.written)) << t.name;
  }
  // Saving may itself have brought up messages, so the list is emptied to count only those from
  // loading.
  modals.boxes.clear();
  modals.open_answers.push_back((dir_ / "bare.RES").string());
  Press(ID_MLS_RUN);
  EXPECT_TRUE(modals.boxes.empty());
  // The peak is back at the delay of 120, so the samples survived the save and not just the name.
  EXPECT_EQ(ref_peak_index, 120);
  modals.open_answers.push_back((dir_ / "anything").string());
  Press(ID_MLS_RUN);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "This IR File is NOT Recognized");
  // A refused file also clears the peaks left by the good load just before it.
  EXPECT_EQ(ref_peak_index, 0);
  EXPECT_EQ(playing_flag.load(), 0);

  // Nothing is saved while audio runs.
  const std::size_t requests = modals.save_requests.size();
  // A nonzero flag stands for a run in progress. The save must stop before its dialog, so the
  // number of requests stays the same.
  playing_flag.store(1);
  Press(ID_MLS_SAVE_IR);
  EXPECT_EQ(modals.save_requests.size(), requests);
  playing_flag.store(0);
}

}  // namespace

namespace {

// Picks a list entry as a user would. The selection is set before the change command is sent,
// because the handler finds the new entry by asking the list.
void Choose(Window dialog, int id, int entry) {
  Window list = Get_Dialog_Item(dialog, id);
  List_Set_Selection(list, entry);
  Send_Message(dialog, MSG_COMMAND, Make_WParam(id, COMBO_SELCHANGE), reinterpret_cast<LParam>(list));
}

TEST_F(Mls_Acquire_Page_Test, WindowAndZoomControlsChangeTheView) {
  EXPECT_EQ(List_Get_Count(Get_Dialog_Item(page_, ID_MLS_ZOOM)), ZOOM_NAME_COUNT);
  // Entry 6 magnifies 64 times, which is 2 to the power 6.
  EXPECT_EQ(List_Get_Text(Get_Dialog_Item(page_, ID_MLS_ZOOM), 6), "64xAmpl");
  Choose(page_, ID_MLS_ZOOM, 3);
  EXPECT_EQ(ir_zoom_index, 3);
  Choose(page_, ID_MLS_WINDOW_TYPE, 6);
  EXPECT_EQ(window_type, 6);

  Set_Dialog_Item_Text(page_, ID_MLS_WINDOW_WIDTH, "123456789012345");
  EXPECT_STREQ(window_width_text, "1234567890");  // ten characters at most

  Press(ID_MLS_SHOW_WINDOW);
  EXPECT_EQ(show_window, 1);
  // Element 2002 of the overlay curve follows the button: 1 while the window is shown, 0 when
  // hidden.
  EXPECT_EQ((*mls_curves[22])[2002], 1.0f);
  Press(ID_MLS_SHOW_WINDOW);
  EXPECT_EQ(show_window, 0);
  EXPECT_EQ((*mls_curves[22])[2002], 0.0f);
}

// Width in samples and time in milliseconds describe the same window, so typing in one field must
// rewrite the other.
TEST_F(Mls_Acquire_Page_Test, SplControlsKeepTheirSettings) {
  Scoped_Global<int> keep_passes(spl_smoothing_passes);
  Scoped_Global<int> keep_smoothing(spl_smoothing_index);
  Scoped_Global<int> keep_complex(complex_smoothing_level);
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_time(window_time_text);
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_add(add_db_text);
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_delay(pulse_delay_text);
  // Index 1 is 48 kHz: 24000 samples last 500 ms, and 625 ms hold 30000 samples.
  mls_sampling_index = 1;
  Set_Dialog_Item_Text(page_, ID_MLS_WINDOW_WIDTH, "24000");
  EXPECT_STREQ(window_time_text, "500.000");
  Set_Dialog_Item_Text(page_, ID_MLS_WINDOW_TIME, "625");
  EXPECT_STREQ(window_width_text, "30000.0");
  char shown[MLS_TEXT_SIZE] = {};
  // Reads the field itself as well, since the setting could be right while the page still shows
  // the old text.
  Get_Dialog_Item_Text(page_, ID_MLS_WINDOW_WIDTH, shown, MLS_TEXT_SIZE);
  EXPECT_STREQ(shown, "30000.0");

  Choose(page_, ID_MLS_SPL_SMOOTHING, 0);
  // The setting holds the number of passes, not the entry: entry 0 gives 16 and entry 5 none.
  EXPECT_EQ(spl_smoothing_passes, 16);
  Choose(page_, ID_MLS_SPL_SMOOTHING, 5);
  EXPECT_EQ(spl_smoothing_passes, 0);
  Choose(page_, ID_MLS_COMPLEX_SMOOTHING, 8);
  EXPECT_EQ(complex_smoothing_level, 8);
  Set_Dialog_Item_Text(page_, ID_MLS_ADD_DB, "3.0");
  EXPECT_STREQ(add_db_text, "3.0");
  Set_Dialog_Item_Text(page_, ID_MLS_PULSE_DELAY, "0.25");
  EXPECT_STREQ(pulse_delay_text, "0.25");
}

// A Ref peak of 0 is how the page knows that nothing has been measured yet.
TEST_F(Mls_Acquire_Page_Test, CalculateSplWithoutResponsesSaysSo) {
  Scoped_Global<int> keep_ref(ref_peak_index, 0);
  Scripted_Modals modals;
  Press(ID_MLS_CALCULATE_SPL);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Please Generate Impulse Response First");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
}

// The two boxes exclude each other. Starting from mode 1 makes the first press a real change.
TEST_F(Mls_Acquire_Page_Test, ResamplingChoiceChecksOneBox) {
  Scoped_Global<int> keep_mode(resampling_mode, 1);
  Press(ID_MLS_LINEAR_INTERPOLATION);
  EXPECT_EQ(resampling_mode, 0);
  EXPECT_EQ(Is_Dialog_Button_Checked(page_, ID_MLS_LINEAR_INTERPOLATION), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(page_, ID_MLS_UPSAMPLE_DECIMATE), 0);
  Press(ID_MLS_UPSAMPLE_DECIMATE);
  EXPECT_EQ(resampling_mode, 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(page_, ID_MLS_LINEAR_INTERPOLATION), 0);
}

TEST_F(Mls_Acquire_Page_Test, PreEmphasisDelayReadAndChannelChoice) {
  Scoped_Globals keep{pre_emphasis_both_channels, delay_read, show_measured_phase,
                      wav_channel_choice};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_pre(pre_emphasis_text);
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_delay(delay_read_text);
  struct Toggle { int id; int* flag; };
  const Toggle toggles[] = {{ID_MLS_PRE_EMPHASIS_BOTH, &pre_emphasis_both_channels},
                            {ID_MLS_DELAY_READ, &delay_read},
                            {ID_MLS_SHOW_PHASE, &show_measured_phase}};
  // Each button flips its flag, so two presses must bring back the starting value, whichever of 0
  // and 1 that was.
  for (const Toggle& t : toggles) {
    const int before = *t.flag;
    Press(t.id);
    EXPECT_EQ(*t.flag, before == 1 ? 0 : 1) << t.id;
    Press(t.id);
    EXPECT_EQ(*t.flag, before) << t.id;
  }
  Set_Dialog_Item_Text(page_, ID_MLS_PRE_EMPHASIS, "6.0");
  EXPECT_STREQ(pre_emphasis_text, "6.0");
  Set_Dialog_Item_Text(page_, ID_MLS_DELAY_READ_MS, "1.50");
  EXPECT_STREQ(delay_read_text, "1.50");
  // Channel 2 is stored as 0 and channel 1 as 1. Pressing both in turn shows that each button
  // writes the choice, whatever it was before.
  Press(ID_MLS_WAV_CH2);
  EXPECT_EQ(wav_channel_choice, 0);
  Press(ID_MLS_WAV_CH1);
  EXPECT_EQ(wav_channel_choice, 1);
}

// In debug mode the run's start counts and offset are kept for the impulse-response
// window, whose refresh right after the run repaints it; a run without counts drops them.
TEST_F(Mls_Acquire_Page_Test, DebugStartOffsetTextsOutliveTheRefresh) {
  // The offset texts are made only for debugging, and both start counts begin at zero. A run on a
  // stored capture starts no streams, so the counts set here are the ones it reports.
  Scoped_Global<int> debug(wasapi_debug, 1);
  Scoped_Global<std::atomic<std::uint32_t>> render(mls_render_start_count, 0u);
  Scoped_Global<std::atomic<std::uint32_t>> capture(mls_capture_start_count, 0u);
  Scoped_Global<float> tick(ms_per_tick);
  const std::string path = Write_Capture(300, 7, 410000, 205000);
  Scripted_Modals modals;
  modals.open_answers.push_back(path);
  Press(ID_MLS_RUN);
  // With both counts at zero there is one line and no shift line.
  ASSERT_EQ(mls_start_offset_texts.size(), 1u);
  EXPECT_EQ(mls_start_offset_texts[0].text, "R = 0, C = 0, Od = 0");
  EXPECT_EQ(mls_start_offset_texts[0].x, 650);
  EXPECT_EQ(mls_start_offset_texts[0].y, 60);

  // Counts across the counter's wrap still give the short offset, and its shift line.
  ms_per_tick = 1.0f;
  // Taken as a signed number 0xFFFFFFF0 is -16, so the offset is 20 - (-16) = 36 ticks, or 36 ms
  // at 1 ms per tick. Without the signed reading it would be a huge number.
  mls_capture_start_count.store(0xFFFFFFF0u);
  mls_render_start_count.store(20u);
  // The first run used up its answer, so the second needs its own.
  modals.open_answers.push_back(path);
  Press(ID_MLS_RUN);
  EXPECT_EQ(mls_start_offset_ms, 36);
  ASSERT_EQ(mls_start_offset_texts.size(), 2u);
  EXPECT_EQ(mls_start_offset_texts[0].text, "R = 20, C = -16, Od = 36");
  EXPECT_EQ(mls_start_offset_texts[1].text, "D1 = 36, k = 3110");  // 96 kHz x 324 x 0.0001
  EXPECT_EQ(mls_start_offset_texts[1].y, 40);
}

// A change of rate keeps the width in samples and recalculates the time: 24000 samples take 500 ms
// at 48 kHz but 250 ms at 96 kHz.
TEST_F(Mls_Acquire_Page_Test, RateChoiceRewritesTheWindowTime) {
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_time(window_time_text);
  mls_sampling_index = 1;
  Set_Dialog_Item_Text(page_, ID_MLS_WINDOW_WIDTH, "24000");
  EXPECT_STREQ(window_time_text, "500.000");
  Choose(page_, ID_MLS_RATE, 2);  // 96 kHz
  EXPECT_EQ(mls_sampling_index, 2);
  EXPECT_STREQ(window_time_text, "250.000");
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_MLS_WINDOW_TIME), "250.000");
  EXPECT_STREQ(window_width_text, "24000") << "the width in samples stays";
  playing_flag.store(1);  // ignored while a run holds the card
  Choose(page_, ID_MLS_RATE, 0);
  // The list already shows the new entry, but the setting and the time must stay at 96 kHz.
  EXPECT_EQ(mls_sampling_index, 2);
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_MLS_WINDOW_TIME), "250.000");
  playing_flag.store(0);
}

// Opening the page after another engine block size clears the measured, calibration and
// compare curves (their bins no longer match); the same block size keeps them.
TEST_F(Mls_Acquire_Page_Test, OpeningAfterABlockSizeChangeClearsTheCurves) {
  // Curve 3 stands for the measured curves and curve 40 for the compare ones.
  Test_Buffer<Curve_Buffer> measured{mls_curves[3], 1};
  Test_Buffer<Curve_Buffer> compare{mls_curves[40], 1};
  Scoped_Globals keep{TQ_Buffer_Size, mls_page_buffer_size, measured_slot, measured_phase_slot};
  // The check happens when a page opens, so each case closes the page and creates it again.
  const auto reopen = [&] {
    Destroy_Window(page_);
    page_ = Create_Dialog(mls_acquire_template, host_, TAB_MLS_Acquire_Dialog_Proc, 0);
    ASSERT_NE(page_, nullptr);
  };
  // Puts back everything the page may clear, so that each reopening starts from the same filled
  // state.
  const auto fill = [&] {
    mls_curves[3]->values[100] = 4.0f;
    mls_curves[3]->Visible = 1.0f;
    mls_curves[40]->Has_Data = 1.0f;
    measured_slot = measured_phase_slot = 4;
  };
  // SetUp has opened the page once with this block size, so reopening must leave the curves alone.
  fill();
  reopen();
  EXPECT_EQ(mls_curves[3]->values[100], 4.0f) << "same block size";
  EXPECT_EQ(measured_slot, 4);

  // Picks 1 or 2, whichever differs from the size the page remembers, so the change is real
  // whatever the setting was.
  TQ_Buffer_Size = mls_page_buffer_size == 2 ? 1 : 2;
  reopen();
  EXPECT_EQ(mls_curves[3]->values[100], 0.0f);
  EXPECT_EQ(mls_curves[3]->Visible, 0.0f);
  EXPECT_EQ(mls_curves[40]->Has_Data, 0.0f);
  EXPECT_EQ(measured_slot, 0);
  EXPECT_EQ(measured_phase_slot, 0);
  EXPECT_EQ(mls_page_buffer_size, TQ_Buffer_Size);
  // Reopening with the new size must not clear again; otherwise every return to the tab would lose
  // the measurement.
  fill();
  reopen();
  EXPECT_EQ(mls_curves[3]->values[100], 4.0f) << "the new size is remembered";
}

// The WAV player leaves log_freq_grid in its own layout; the page rebuilds it when it opens,
// so that Calculate SPL puts Log_SPL on the frequencies the designs read it at.
TEST_F(Mls_Acquire_Page_Test, CalculateSplAfterTheWavPlayerGivesTheSameLogSpl) {
  // Calculate SPL writes to many global buffers, grids and settings, so this test holds all those
  // it touches besides the ones in the fixture.
  Test_Buffer<float> scratch{resample_scratch, 200000};
  Test_Buffer<Level_Phase_Point> ref_log{ref_spectrum_log, LOG_GRID_POINTS};
  Test_Buffer<Level_Phase_Point> in_log{in_spectrum_log, LOG_GRID_POINTS};
  Test_Buffer<Driver_Record> driver{TQ_Driver_Data, 1};
  Test_Buffer<Curve_Buffer> level{mls_curves[0], 1};
  Test_Buffer<Curve_Buffer> phase{mls_curves[10], 1};
  Scoped_Global<float[LOG_GRID_POINTS]> keep_log_grid(log_freq_grid);
  Scoped_Global<float[PLOT_GRID_POINTS]> keep_plot_grid(plot_freq_grid);
  Scoped_Global<float[FFT_BINS]> keep_bins(bin_freq_grid);
  Scoped_Global<int> keep_grid_rate(grid_sampling_rate);
  Scoped_Global<int> keep_block(block_size, 512);
  Scoped_Globals keep{ref_peak_index, in_peak_index, plot_fmin_index, plot_fmax_index,
                      complex_smoothing_level, spl_smoothing_passes, use_mike_cal,
                      use_preamp_cal, ir_cursor_bin, measured_slot, measured_phase_slot};
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_delay(pulse_delay_text);
  Scoped_Global<char[MLS_TEXT_SIZE]> keep_add(add_db_text);
  plot_fmin_index = 3;
  plot_fmax_index = 6;
  // The bins are built for 48 kHz to match sampling index 1 on the next line.
  Build_Bin_Grid(48000);
  mls_sampling_index = 1;
  window_type = 1;
  std::strcpy(window_width_text, "30000");
  std::strcpy(pulse_delay_text, "0.0");
  std::strcpy(add_db_text, "0.0");
  std::strcpy(TQ_Driver_Data->Efficiency, "0.0");
  complex_smoothing_level = 0;
  spl_smoothing_passes = 0;
  use_mike_cal = use_preamp_cal = 0;
  // Runs one full calculation from a fresh page and returns a copy of Log_SPL, because the next
  // call overwrites the record. The page is reopened first, since opening is what rebuilds the
  // grid.
  const auto calculate = [&] {
    Destroy_Window(page_);
    page_ = Create_Dialog(mls_acquire_template, host_, TAB_MLS_Acquire_Dialog_Proc, 0);
    // A response that falls with frequency: In = 1 + 0.5 z^-1, Ref a unit pulse.
    std::fill(ref_channel, ref_channel + 1072000, 0.0f);
    std::fill(in_channel, in_channel + 1072000, 0.0f);
    // With Ref a unit pulse the result is In alone. Its gain falls from 1.5 at 0 Hz to 0.5 at 24
    // kHz, about +3.5 dB to -6 dB, so a value placed at the wrong frequency shows.
    ref_channel[50] = 1.0f;
    in_channel[50] = 1.0f;
    in_channel[51] = 0.5f;
    // Nonzero peaks are needed, or the calculation would stop with its message.
    ref_peak_index = in_peak_index = 60;
    ir_cursor_bin = 50;
    // Both calls have to start without a chosen slot, so that the second does not depend on the
    // first.
    measured_slot = measured_phase_slot = 0;
    Scripted_Modals modals;
    Press(ID_MLS_CALCULATE_SPL);
    EXPECT_TRUE(modals.boxes.empty());
    return std::vector<float>(TQ_Driver_Data->Log_SPL, TQ_Driver_Data->Log_SPL + DRIVER_LOG_POINTS);
  };
  Build_Plot_Grids(3, 6);
  const std::vector<float> plain = calculate();
  Build_Plot_Grids(3, 6, true);  // what the WAV player leaves
  const std::vector<float> after_player = calculate();
  // A flat response would be the same on any grid and hide the error this test looks for.
  EXPECT_NE(plain[1500], plain[2500]) << "the response must vary for the test to mean anything";
  // A few points come first so that a failure names its index; the next line then compares the
  // whole curve.
  for (int i : {0, 700, 1500, 2000, 2699, 3099}) EXPECT_EQ(after_player[i], plain[i]) << i;
  EXPECT_EQ(after_player, plain);
  // The grid must again rise from end to end, which the log curve relies on.
  EXPECT_TRUE(std::is_sorted(log_freq_grid, log_freq_grid + LOG_GRID_POINTS));
}

}  // namespace

namespace {

// The opener is a plain function pointer and can't carry state, so the count is a global that the
// test resets before use.
int pen_colour_opens = 0;
void Count_Pen_Colour_Open() { ++pen_colour_opens; }

TEST_F(Mls_Acquire_Page_Test, PenColoursButtonAsksTheFrameForThePenWindow) {
  ASSERT_NE(Get_Dialog_Item(page_, ID_MLS_PEN_COLOURS), nullptr);
  {
    // Without an opener the press must do nothing. The inner block ends this setting before the
    // next one is made.
    Scoped_Global<void (*)()> none(mls_pen_colours_opener, nullptr);
    Press(ID_MLS_PEN_COLOURS);  // no frame to ask: nothing happens
  }
  Scoped_Global<void (*)()> opener(mls_pen_colours_opener, &Count_Pen_Colour_Open);
  pen_colour_opens = 0;
  Press(ID_MLS_PEN_COLOURS);
  EXPECT_EQ(pen_colour_opens, 1);
}

}  // namespace

// ---- A live measurement: the page goes on with its messages while the run goes ----------

namespace {

// What the page and the impulse-response window handled while a run went on.
struct Run_Watch {
  // Window procedures are plain functions with no test object to reach, so the counts are static,
  // and SetUp resets them for each test.
  static inline int page_timers = 0;
  static inline int ir_paints = 0;
  static inline std::vector<int> capture_percents;  // the "C%d " drawn at each paint
};

// Counts timer messages and passes everything on, so the page behaves as it does with its own
// procedure.
LResult Watched_Page_Proc(Window page, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_TIMER) ++Run_Watch::page_timers;
  return TAB_MLS_Acquire_Dialog_Proc(page, message, wparam, lparam);
}

// Stands in for the impulse-response window and notes the capture percentage at each repaint.
LResult Watched_IR_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message != MSG_PAINT) return Def_Window_Proc(window, message, wparam, lparam);
  ++Run_Watch::ir_paints;
  // Beginning and ending the paint marks the window as drawn; without it the same paint message
  // would keep coming.
  if (Drawing_Context* dc = Begin_Paint(window)) End_Paint(window, dc);
  // The number starts after the letter, so "C42 " is recorded as 42.
  for (const MLS_Run_Text& t : MLS_Run_Texts(false))
    if (t.text[0] == 'C') Run_Watch::capture_percents.push_back(std::atoi(t.text.c_str() + 1));
  return 0;
}

// Runs real measurements on a simulated sound card that moves only when the test steps it. The
// page is created again with the watching procedure, and a visible window takes the place of the
// impulse-response one.
class Mls_Page_Measurement : public Mls_Acquire_Page_Test {
 protected:
  void SetUp() override {
    Mls_Acquire_Page_Test::SetUp();
    Sim_Audio_Reset();
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    // Channel 0 comes back after 37 frames and channel 1 after 37 + 25 = 62, so In must trail Ref
    // by 25 samples.
    Sim_Audio_Add_Loopback(0, 0, 37);
    Sim_Audio_Add_Loopback(1, 1, 37 + IN_DELAY);
    use_saved_buffer = 0;
    Run_Watch::page_timers = Run_Watch::ir_paints = 0;
    Run_Watch::capture_percents.clear();
    // The base class opened the page with its normal procedure, so that one is closed before the
    // watched page is created.
    Destroy_Window(page_);
    page_ = Create_Dialog(mls_acquire_template, host_, Watched_Page_Proc, 0);
    ASSERT_NE(page_, nullptr);
    Window_Class watched{};
    watched.name = "MLS_Run_Watch";
    watched.procedure = Watched_IR_Proc;
    ASSERT_TRUE(Register_Window_Class(watched));
    ir_ = Create_Window("MLS_Run_Watch", "MLS Impulse Response", STYLE_POPUP, 0, 0, 300, 200, nullptr);
    ASSERT_NE(ir_, nullptr);
    Show_Window(ir_, SHOW_SHOW);
    // Repaints during a run go to this window, which is how the watcher gets to see them.
    mls_imp_window = ir_;
  }
  void TearDown() override {
    // The run is stopped first, while its window and the simulated card still exist. The base
    // class comes last, since it frees the capture buffers.
    Stop_MLS_Run();
    mls_imp_window = nullptr;
    if (ir_) Destroy_Window(ir_);
    Sim_Audio_Reset();
    Mls_Acquire_Page_Test::TearDown();
  }

  // Starts Run MLS and steps the card until both streams play.
  void Start() {
    Press(ID_MLS_RUN);
    ASSERT_TRUE(MLS_Run().Active()) << "the press returns while the run goes";
    // The streams are started by the run's own threads, some time after the press returns.
    // Stepping the card before both are running would make the test depend on timing.
    ASSERT_TRUE(Eventually_Holds([] {
      return Sim_Audio_Stats(Audio_Direction::Capture).running &&
             Sim_Audio_Stats(Audio_Direction::Render).running;
    }));
  }
  // Steps `periods` periods of the card, then lets the page's timer come due and pumps.
  void Step_And_Pump(int periods) {
    Sim_Audio_Run_Periods(periods, SIM_WAIT_CAPTURE | SIM_WAIT_RENDER);
    // The card is stepped by hand, but the page's timer follows real time, so a real pause is
    // needed before the messages are pumped.
    std::this_thread::sleep_for(std::chrono::milliseconds(70));
    Pump_Messages();
  }

  static constexpr int IN_DELAY = 25;
  // Both directions use the simulated endpoint, so the run opens no real device.
  Scoped_Global<std::string> keep_capture_id_{pwszID_Delta_Capture, SIM_AUDIO_ENDPOINT_ID};
  Scoped_Global<std::string> keep_render_id_{pwszID_Delta_Render, SIM_AUDIO_ENDPOINT_ID};
  Scoped_Global<Window> keep_ir_{mls_imp_window};
  Scoped_Global<int> keep_debug_{wasapi_debug, 0};
  Window ir_ = nullptr;
};

TEST_F(Mls_Page_Measurement, CountsRiseOnTheWindowWhileTheRunGoesAndTheEndMessageDeconvolves) {
  Start();
  // Steps at most 12 x 30 = 360 periods, and stops as soon as the run has ended.
  for (int i = 0; i < 12 && !MLS_Run().Ended(); ++i) Step_And_Pump(30);
  // The last part of the work is done when the end message is handled, so messages must be pumped
  // while waiting; a plain wait would never see the run finish.
  ASSERT_TRUE(Eventually_Holds([] {
    Pump_Messages();
    return !MLS_Run().Active();
  }, 10000)) << "the end message joins the run";

  EXPECT_GE(Run_Watch::page_timers, 3);
  EXPECT_GE(Run_Watch::ir_paints, 3);
  ASSERT_GE(Run_Watch::capture_percents.size(), 3u);
  // Percentages may repeat between repaints but must not fall. The next line asks for real
  // progress from first to last.
  EXPECT_TRUE(std::is_sorted(Run_Watch::capture_percents.begin(), Run_Watch::capture_percents.end()));
  EXPECT_LT(Run_Watch::capture_percents.front(), Run_Watch::capture_percents.back());
  // What followed the wait ran when the end message came: both responses, the page's finish.
  EXPECT_EQ(MLS_Run_Error_Title(), "");
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  // Only the distance between the peaks is fixed by the loopback delays: 62 - 37 = 25.
  EXPECT_EQ(in_peak_index - ref_peak_index, IN_DELAY);
  EXPECT_EQ((*mls_curves[20])[2000], 1.0f);
  // Only the size of the peak is checked, not its sign.
  EXPECT_GT(std::fabs(ref_channel[60]), 100.0f);
}

TEST_F(Mls_Page_Measurement, OtherCommandsWaitForTheRunAndClosingThePageStopsIt) {
  (*mls_curves[20])[60] = 7.0f;
  // This byte and the curve value above are markers: a run that finished would overwrite them, a
  // stopped one must not.
  mls_saved_capture[100] = 0x5A;
  Start();
  // Far enough to be well into the run but not at its end, as the next check confirms.
  Step_And_Pump(100);
  ASSERT_TRUE(MLS_Run().Active());
  const int level = mls_output_level;
  Window bar = Get_Dialog_Item(page_, ID_MLS_LEVEL);
  // From any level below 100 a page step would raise the setting, so an unchanged value shows that
  // the command was refused.
  Send_Message(page_, MSG_HSCROLL, Make_WParam(SCROLL_PAGERIGHT, 0), reinterpret_cast<LParam>(bar));
  EXPECT_EQ(mls_output_level, level) << "refused while the run goes";
  Press(ID_MLS_RUN);  // a second run is refused too
  EXPECT_TRUE(MLS_Run().Active());

  Destroy_Window(page_);
  // TearDown must not destroy the page a second time.
  page_ = nullptr;
  EXPECT_FALSE(MLS_Run().Active()) << "closing joins the run's threads";
  EXPECT_FALSE(Sim_Audio_Stats(Audio_Direction::Capture).open);
  EXPECT_FALSE(Sim_Audio_Stats(Audio_Direction::Render).open);
  // Fewer packets than a full capture shows that the run was cut short and had not simply finished
  // before the page closed.
  EXPECT_LT(mls_run_status.capture_packets.load(), MLS_CAPTURE_PACKETS - 1);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  Pump_Messages();  // a late end message finds nothing to finish
  // Nothing that follows a finished run was done.
  EXPECT_EQ((*mls_curves[20])[60], 7.0f);
  EXPECT_EQ(mls_saved_capture[100], 0x5A);
  // Stopping a run by closing the page does not count as an error, so no title may be left behind.
  EXPECT_EQ(MLS_Run_Error_Title(), "");
}

}  // namespace
