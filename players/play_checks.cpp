/*
 * Decides whether Play may start and, as a separate step, solves the channels of the project's
 * configuration. The rule itself reads only the settings handed to it; the functions around it
 * collect those from the project and the globals and show the first failure in a box. Solving
 * works through shared state, the active channel and whatever is loaded for it, so it goes one
 * channel at a time and stops at the first error.
 */
#include "players/play_checks.h"

#include <initializer_list>

#include "design/channel_store.h"
#include "design/solver.h"
#include "design/validation.h"
#include "engine/engine_controls.h"
#include "platform/dialogs.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr const char* kMoreThanTwoInputsStereo = "Unable To Process More Than 2 Inputs In Stereo Mode";

bool Is_Summed_Or_Bbm_Input(int bass) { return bass == 1 || bass == 2; }

}  // namespace

// The order decides which text the user sees, since the first failure returns. Configuration rules
// come before rate and buffer rules; types 4 and 5 have none of their own and go straight to the
// rate.
Play_Check_Failure First_Failed_Play_Check(Player_Dialog_Kind kind, const Play_Settings& s) {
  const bool wav = kind == Player_Dialog_Kind::wav_player;
  const int layout = s.input_layout;
  const bool many_inputs = layout == 1 || layout == 2 || layout == 3;
  switch (s.configuration_type) {
    case 0:
      if (layout == 0 && Is_Summed_Or_Bbm_Input(s.bass_mode))
        return {1, "Unable To Run BBM/Summed In Stereo Mode"};
      // The WAV player refuses only layout 1 here, the live players all of 1 to 3: layout 3 passes
      // for a WAV file but fails live.
      if (wav ? layout == 1 : many_inputs)
        return {1, wav ? "Unable To Process 8 Inputs In Stereo Mode" : kMoreThanTwoInputsStereo};
      break;
    case 6:
      if (many_inputs) return {2, kMoreThanTwoInputsStereo};
      break;
    case 1:
      if (!wav && s.bass_mode == 1) return {3, "Unable To Run BBM In 5.1HT Mode"};
      break;
    case 2:
      if (layout == 0 && Is_Summed_Or_Bbm_Input(s.bass_mode))
        return {4, "Unable To Run BBM/Summed In QUADRO Mode"};
      if (layout == 1)
        return {4, kind == Player_Dialog_Kind::toolbox ? "Unable To Process 6 Inputs In QUADRO Mode"
                                                       : "Unable To Process 8 Inputs In QUADRO Mode"};
      break;
    case 3:
      // Standard bass fails for every player, while BBM Input fails only for live players on
      // layout 0.
      if (s.bass_mode == 0) return {5, "Unable To Run Standard Bass In BBM Mode"};
      if (!wav && layout == 0 && s.bass_mode == 1) return {5, "Unable To Run BBM With Stereo Inputs"};
      break;
    default:
      break;
  }
  // An index without a rate arrives as 0 and is caught here.
  if (s.sample_rate < 44100 || s.sample_rate > 96000)
    return {6, "Sampling Rate In This Release Must Be Set To\n44100 / 48000 / 96000 Samples/Second"};
  // Going by the texts, buffer index 0 is 512 and index 3 is 4096: 96 kHz excludes the smallest,
  // the two lower rates the largest.
  if (s.sample_rate == 96000 && s.buffer_size_index == 0)
    return {7, "For 96kHz Sampling Rate, Please select 1024 OR 2048 OR 4096 buffer Size\n"};
  if (s.sample_rate == 48000 && s.buffer_size_index == 3)
    return {8, "For 48kHz Sampling Rate, Please select 512 OR 1024 OR 2048 buffer Size\n"};
  if (s.sample_rate == 44100 && s.buffer_size_index == 3)
    return {9, "For 44.1kHz Sampling Rate, Please select 512 OR 1024 OR 2048 buffer Size\n"};
  return {0, nullptr};
}

Play_Settings Current_Play_Settings(int sampling_index) {
  Play_Settings s{};
  // Without a project the settings are judged as Stereo, type 0.
  s.configuration_type = pr_file ? pr_file->Configuration_Type : 0;
  s.input_layout = input_layout;
  s.bass_mode = bass_mode;
  s.sample_rate = Sample_Rate_For_Index(sampling_index);
  s.buffer_size_index = TQ_Buffer_Size;
  return s;
}

namespace {
// Returns the number of the failed check after showing its box, or 0 with no box when Play may go
// on.
int Warn_First_Failure(Player_Dialog_Kind kind, const Play_Settings& settings) {
  const Play_Check_Failure failure = First_Failed_Play_Check(kind, settings);
  if (failure.check != 0) Show_Warning(frame_window, failure.text);
  return failure.check;
}
}  // namespace

int Check_Play_Settings(Player_Dialog_Kind kind, int sampling_index) {
  return Warn_First_Failure(kind, Current_Play_Settings(sampling_index));
}

int Check_Song_Play_Settings(int sampling_index, int song_input_layout) {
  Play_Settings settings = Current_Play_Settings(sampling_index);
  // Replaces the layout in the local copy only, so the global one stays as it was.
  settings.input_layout = song_input_layout;
  return Warn_First_Failure(Player_Dialog_Kind::wav_player, settings);
}

namespace {

struct Solve_Step {
  int channel;
  int label;
  const char* text;
  unsigned configurations;  // bit c set: solved in configuration c
};

// Builds the mask at compile time: Bits({1, 3}) is 2 + 8 = 10.
constexpr unsigned Bits(std::initializer_list<int> list) {
  unsigned b = 0;
  for (int c : list) b |= 1u << c;
  return b;
}

constexpr unsigned kAll = 0x7Fu;
// Rows run in this order, skipping channels the configuration lacks: type 0 solves FL and FR, type
// 2 solves FL, FR, RL and RR.
const Solve_Step kSolveOrder[] = {
    {CHANNEL_FL, 60, "FL OK", kAll},
    {CHANNEL_CC, 61, "CC OK", Bits({1, 3, 4, 5})},
    {CHANNEL_FR, 62, "FR OK", kAll},
    {CHANNEL_RL, 63, "RL OK", Bits({1, 2, 3, 4, 5})},
    {CHANNEL_SB, 64, "SB OK", Bits({1, 3, 4, 5, 6})},
    {CHANNEL_SB2, 65, "SB2 OK", Bits({3, 4, 5, 6})},
    {CHANNEL_RR, 66, "RR OK", Bits({1, 2, 3, 4, 5})},
    {CHANNEL_SL, 67, "SL OK", Bits({4, 5})},
    {CHANNEL_SR, 68, "SR OK", Bits({4, 5})},
};

}  // namespace

// On failure the channels already solved keep their labels, and active_channel stays on the one
// that failed.
bool Solve_Configured_Channels(Window dialog) {
  if (!pr_file) return false;
  const int configuration = pr_file->Configuration_Type;
  // Also keeps the shift below within the width of the mask.
  if (configuration < 0 || configuration >= CONFIGURATION_TYPE_COUNT) return false;
  for (const Solve_Step& step : kSolveOrder) {
    if (!(step.configurations & (1u << configuration))) continue;
    // Validation and solving take no channel argument, so the channel must be made active and
    // loaded first.
    active_channel = step.channel;
    Load_Channel(step.channel);
    const Checked_Result valid = Validate_Network_And_Routing();
    if (!valid.ok()) {
      Show_Box_Message(frame_window, valid.message);
      return false;
    }
    const Checked_Result solved = Solve_Channel_Network();
    if (!solved.ok()) {
      Show_Box_Message(frame_window, solved.message);
      return false;
    }
    // Set only after the channel is solved; a null dialog solves without labels.
    if (dialog) Set_Dialog_Item_Text(dialog, step.label, step.text);
  }
  return true;
}
