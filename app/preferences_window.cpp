/*
 * Runs the child window that edits system-wide settings, writing each change at once to a live
 * global, to the record behind pref_data or to the project behind pr_file. MSG_CREATE builds the
 * controls and notes their handles in g_controls, where Preferences_Control finds them by id.
 * Commands and scrolls go to Handle_Preferences_Command, which changes the setting and then
 * refreshes the pen editor. The window handle has to be stored before the controls are made,
 * because the lookup gives nothing without it.
 */
#include "app/preferences_window.h"

#include <cstring>

#include "records/audio_endpoints.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "app/pen_editor.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "design/frequency_grids.h"
#include "engine/engine_controls.h"
#include "platform/controls.h"
#include "platform/windows.h"

// Settings and controls live here; drawing is in preferences_window_paint.cpp.

namespace {

constexpr std::uint32_t kChild = STYLE_CHILD | STYLE_VISIBLE;
// LIST_NOTIFY makes a list box report selections to its parent; without it they would not reach
// the command handler. LIST_NO_INTEGRAL_HEIGHT keeps the height given in the table instead of
// trimming it to whole rows.
constexpr std::uint32_t kList =
    kChild | STYLE_BORDER | STYLE_VSCROLL | LIST_NOTIFY | LIST_NO_INTEGRAL_HEIGHT;
constexpr std::uint32_t kEdit = kChild | STYLE_BORDER | STYLE_TABSTOP;

struct Control_Entry {
  int id;
  Control_Kind kind;
  const char* text;
  int x, y, width, height;
  std::uint32_t style;
};

// Every control after the colour bars, the two pen lists and the pen boxes, in the order
// they are created.
constexpr Control_Entry kControls[] = {
    {ID_INVERT_MLS_DATA, Control_Kind::Check_Box, "Invert MLS Data Channel", 630, 165, 200, 25,
     kChild},
    {ID_INVERT_MLS_REFERENCE, Control_Kind::Check_Box, "Invert MLS Reference Channel", 630, 190,
     220, 25, kChild},
    {ID_INPUTS_1_2, Control_Kind::Check_Box, "Inputs 1-2", 630, 265, 85, 15, kChild},
    {ID_INPUTS_1_12, Control_Kind::Check_Box, "Inputs 1-12", 630, 290, 92, 15, kChild},
    {ID_INPUTS_1_8, Control_Kind::Check_Box, "Inputs 1-8", 630, 315, 85, 15, kChild},
    {ID_INPUTS_1_6, Control_Kind::Check_Box, "Inputs 1-6", 630, 340, 85, 15, kChild},
    {ID_OUTPUTS_8, Control_Kind::Check_Box, "8 Outputs", 730, 265, 80, 15, kChild},
    {ID_OUTPUTS_16, Control_Kind::Check_Box, "16 Outputs", 730, 290, 90, 15, kChild},
    {ID_OUTPUTS_8_SPDIF, Control_Kind::Check_Box, "8 + SPDIF", 730, 315, 90, 15, kChild},
    {ID_BASS_STANDARD, Control_Kind::Check_Box, "Standard", 830, 265, 90, 15, kChild},
    {ID_BASS_BBM_INPUT, Control_Kind::Check_Box, "BBM Input", 830, 290, 107, 15, kChild},
    {ID_BASS_SUMMED_LR, Control_Kind::Check_Box, "Summed L+R", 830, 315, 107, 15, kChild},
    {ID_BASS_BBM_OUTPUT, Control_Kind::Check_Box, "BBM Output", 560, 530, 100, 15, kChild},
    {ID_CENTER_TO_LR, Control_Kind::Check_Box, "Center->LR", 830, 340, 100, 15, kChild},
    {ID_AUTOSTART, Control_Kind::Check_Box, "AUTOSTART", 420, 165, 100, 15, kChild},
    {ID_PLAYER_MODE, Control_Kind::Check_Box, "Player Mode", 420, 190, 105, 15, kChild},
    {ID_WASAPI_DEBUG, Control_Kind::Check_Box, "WASAPI De-Bug Mode", 420, 215, 165, 15, kChild},
    {ID_RENDER_TIMING, Control_Kind::Check_Box, "Render Timing", 630, 390, 120, 15, kChild},
    {ID_CAPTURE_TIMING, Control_Kind::Check_Box, "Capture Timing", 630, 415, 120, 15, kChild},
    {ID_MLS_OUTPUT_DELAY, Control_Kind::Edit, nullptr, 850, 220, 50, 20, kEdit},
    {ID_CAPTURE_DEVICE_LIST, Control_Kind::List_Box, nullptr, 10, 40, 300, 120, kList},
    {ID_RENDER_DEVICE_LIST, Control_Kind::List_Box, nullptr, 320, 40, 300, 120, kList},
    {ID_SUB_1_PORT, Control_Kind::Edit, nullptr, 500, 550, 30, 20, kEdit},
    {ID_SUB_2_PORT, Control_Kind::Edit, nullptr, 500, 572, 30, 20, kEdit},
    {ID_SUB_3_PORT, Control_Kind::Edit, nullptr, 500, 594, 30, 20, kEdit},
    {ID_SUB_4_PORT, Control_Kind::Edit, nullptr, 500, 616, 30, 20, kEdit},
    {ID_REAR_OUTPUT_3_PORT, Control_Kind::Edit, nullptr, 500, 300, 30, 20, kEdit},
    {ID_REAR_OUTPUT_4_PORT, Control_Kind::Edit, nullptr, 500, 322, 30, 20, kEdit},
    {ID_REAR_OUTPUT_5_PORT, Control_Kind::Edit, nullptr, 500, 344, 30, 20, kEdit},
    {ID_REAR_OUTPUT_6_PORT, Control_Kind::Edit, nullptr, 500, 366, 30, 20, kEdit},
    {ID_TWEETER_1_PORT, Control_Kind::Edit, nullptr, 500, 435, 30, 20, kEdit},
    {ID_TWEETER_2_PORT, Control_Kind::Edit, nullptr, 500, 457, 30, 20, kEdit},
    {ID_TWEETER_3_PORT, Control_Kind::Edit, nullptr, 500, 479, 30, 20, kEdit},
    {ID_SUB_1_SECOND_PORT, Control_Kind::Edit, nullptr, 580, 550, 30, 20, kEdit},
    {ID_SUB_2_SECOND_PORT, Control_Kind::Edit, nullptr, 580, 572, 30, 20, kEdit},
    {ID_MLS_16_BIT, Control_Kind::Check_Box, "16 Bit MLS", 650, 115, 120, 15, kChild},
    {ID_MLS_24_BIT, Control_Kind::Check_Box, "24 Bit MLS", 650, 135, 120, 15, kChild},
    {ID_SAMPLING_LIST, Control_Kind::List_Box, nullptr, 650, 40, 105, 70, kList},
    {ID_BLOCK_SIZE_LIST, Control_Kind::List_Box, nullptr, 770, 40, 105, 70, kList},
    {ID_OUTPUT_QUEUE_LIST, Control_Kind::List_Box, nullptr, 770, 410, 110, 70, kList},
};

// Port edit id -> entry of Port_Texts.
struct Port_Edit {
  int id;
  int entry;
};
// Used in both directions: creation loads an edit from its entry, and a command stores the edit
// back into the same one. Entry 7 has no edit here.
constexpr Port_Edit kPortEdits[] = {
    {ID_REAR_OUTPUT_3_PORT, 0}, {ID_REAR_OUTPUT_4_PORT, 1}, {ID_REAR_OUTPUT_5_PORT, 2},
    {ID_REAR_OUTPUT_6_PORT, 3}, {ID_TWEETER_1_PORT, 4},     {ID_TWEETER_2_PORT, 5},
    {ID_TWEETER_3_PORT, 6},     {ID_SUB_1_SECOND_PORT, 8},  {ID_SUB_2_SECOND_PORT, 9},
    {ID_SUB_1_PORT, 10},        {ID_SUB_2_PORT, 11},        {ID_SUB_3_PORT, 12},
    {ID_SUB_4_PORT, 13},
};
// The players read at most this many characters of a port text.
constexpr std::size_t kPortTextChars = 7;
constexpr std::size_t kDelayTextChars = 9;

// The row number is the index that Apply_Block_Size_Change takes, 0 to 3, so row 2 has to be 2048
// samples and the order must not change.
constexpr const char* kBlockSizeTexts[] = {"512 samples", "1024 samples", "2048 samples",
                                           "4096 samples"};
constexpr const char* kQueueTexts[] = {"No Buffers", "1 Buffer", "2 Buffers", "3 Buffers",
                                       "4 Buffers"};

// Every pen, 0 included, is edited here.
constexpr Pen_Editor_Layout kPenLayout{/*first_pen=*/0, /*bar_top=*/190, /*bar_step=*/20,
                                       /*list_top=*/255, /*rows_top=*/300};

constexpr int kControlSlots = 200;
// ids[i] and handles[i] belong together for i below count; the pen editor's controls are kept
// apart in pens. There is one shared instance, so two such windows open at once would overwrite
// each other's handles.
struct Preferences_Controls {
  Pen_Editor_Controls pens;
  int ids[kControlSlots] = {};
  Window handles[kControlSlots] = {};
  int count = 0;
};
Preferences_Controls g_controls;

void Remember(int id, Window handle) {
  if (g_controls.count < kControlSlots) {
    g_controls.ids[g_controls.count] = id;
    g_controls.handles[g_controls.count] = handle;
    ++g_controls.count;
  }
}

void Check(int id, bool on) { Button_Set_Check(Preferences_Control(id), on ? 1 : 0); }

// Copies the control's text into a field, at most `chars` characters.
void Copy_Control_Text(int id, char* field, std::size_t chars) {
  Window control = Preferences_Control(id);
  // With the window closed or the id unknown, the field keeps its old text.
  if (!control) return;
  // The size passed counts the terminator, so the field needs room for chars + 1: a port text of 7
  // characters takes 8.
  Get_Window_Text(control, field, chars + 1);
}

int Caret_Of(int id) { return List_Get_Caret_Index(Preferences_Control(id)); }

// The design curves and the per-port spectra of the old rate or size are meaningless.
void Clear_Rate_Dependent_Results() {
  for (Curve_Buffer* curve : spl_curves)
    if (curve) std::memset(curve, 0, sizeof(Curve_Buffer));
  constexpr int kPorts = 16;
  // Each spectrum holds 65536 complex values as pairs of floats, 131072 floats in all, with value
  // i at 2 * i and 2 * i + 1. Null buffers are skipped.
  constexpr int kComplexValues = 65536;
  for (int p = 0; p < kPorts; ++p) {
    if (float* target = fir_target_spectra[p])
      std::memset(target, 0, sizeof(float) * 2 * kComplexValues);
    if (float* reference = final_reference_spectra[p])
      for (int i = 0; i < kComplexValues; ++i) {
        // The reference gets a tiny real part instead of zero, so its magnitude is 1e-7 and a
        // division by it or a logarithm of it stays finite.
        reference[2 * i] = 1e-7f;
        reference[2 * i + 1] = 0.0f;
      }
  }
}

int Current_Sampling_Rate() {
  return pr_file ? Sample_Rate_For_Index(pr_file->TQ_Sampling) : 0;
}

// The three toggles differ for values outside their usual pair. This one turns 1 into -1 and
// anything else into 1; Toggle_One turns a 2 into 1, while Toggle_Zero turns it into 0.
void Toggle_Plus_Minus(int& setting) { setting = setting == 1 ? -1 : 1; }
void Toggle_One(int& setting) { setting = setting == 1 ? 0 : 1; }
void Toggle_Zero(std::int32_t& setting) { setting = setting == 0 ? 1 : 0; }

}  // namespace

Window Preferences_Control(int id) {
  if (!preferences_window) return nullptr;
  if (Window pen_control = Pen_Editor_Control(g_controls.pens, kPenLayout, id))
    return pen_control;
  for (int i = 0; i < g_controls.count; ++i)
    if (g_controls.ids[i] == id) return g_controls.handles[i];
  return nullptr;
}

// Its address is handed out through endpoint_list_control while the window is open, so its
// signature has to fit that pointer. A direction other than Capture gives the render list.
Window Preferences_Device_List(Audio_Direction direction) {
  return Preferences_Control(direction == Audio_Direction::Capture ? ID_CAPTURE_DEVICE_LIST
                                                                   : ID_RENDER_DEVICE_LIST);
}

int Apply_Sampling_Rate_Change(int sampling_index) {
  const int rate = Sample_Rate_For_Index(sampling_index);
  // A missing project is refused as well, since the rate is stored in it. Both tests come before
  // the first write, so a return of 1 leaves everything unchanged.
  if (rate == 0 || !pr_file) return 1;
  pr_file->TQ_Sampling = sampling_index;
  if (TQ_Driver_Data) TQ_Driver_Data->dr.Sampling = sampling_index;
  Build_Bin_Grid(rate);
  Clear_Rate_Dependent_Results();
  return 0;
}

int Apply_Block_Size_Change(int buffer_size_index) {
  if (buffer_size_index < 0 || buffer_size_index > 3) return 1;
  TQ_Buffer_Size = buffer_size_index;
  if (TQ_Driver_Data) TQ_Driver_Data->dr.Buffer_Size = buffer_size_index;
  Set_Block_Geometry(buffer_size_index);
  // The rate is the same, but the grid is rebuilt after the new block geometry is set. Unlike a
  // rate change, this function also works without a project; the rate is then 0 and this step is
  // left out.
  if (const int rate = Current_Sampling_Rate()) Build_Bin_Grid(rate);
  constexpr std::size_t kExportValues = 524288;
  for (float* buffer : ir_export_buffers)
    if (buffer) std::memset(buffer, 0, sizeof(float) * kExportValues);
  Clear_Rate_Dependent_Results();
  return 0;
}

// The order matters: the table is emptied, the controls are created, the lists are filled through
// lookups by id, and selections come last, since a row cannot be selected before it exists.
void Create_Preferences_Controls(Window window) {
  g_controls = Preferences_Controls{};
  Load_Edit_Values_From_Selection(0);
  Create_Pen_Editor_Controls(window, kPenLayout, g_controls.pens);
  for (const Control_Entry& c : kControls) {
    const char* text = c.text;
    char port_text[PORT_TEXT_SIZE] = "";
    if (c.id == ID_MLS_OUTPUT_DELAY) text = mls_output_delay_text;
    for (const Port_Edit& e : kPortEdits)
      if (e.id == c.id && pr_file) {
        // A stored text need not be terminated within its field.
        std::memcpy(port_text, pr_file->Port_Texts[e.entry], PORT_TEXT_SIZE);
        port_text[PORT_TEXT_SIZE - 1] = 0;
        text = port_text;
      }
    // The handle is noted only after creation, so a command that a control sends while it is being
    // created fails the id test in MSG_COMMAND and is dropped.
    Remember(c.id, Create_Control(c.kind, text, c.style, c.x, c.y, c.width, c.height, window,
                                  c.id));
  }

  Window capture = Preferences_Control(ID_CAPTURE_DEVICE_LIST);
  Window render = Preferences_Control(ID_RENDER_DEVICE_LIST);
  // Every slot gets a row, so the row number equals the endpoint slot; the command handler stores
  // the caret row directly as the device index.
  for (int i = 0; i < ENDPOINT_SLOTS; ++i) {
    List_Add_String(capture, capture_device_names[i]);
    List_Add_String(render, render_device_names[i]);
  }

  Window sampling = Preferences_Control(ID_SAMPLING_LIST);
  for (const char* text : sampling_rate_texts) List_Add_String(sampling, text);
  Window block = Preferences_Control(ID_BLOCK_SIZE_LIST);
  for (const char* text : kBlockSizeTexts) List_Add_String(block, text);
  Window queue = Preferences_Control(ID_OUTPUT_QUEUE_LIST);
  for (const char* text : kQueueTexts) List_Add_String(queue, text);
  Select_Preferences_Lists();
}

// Without a project the sampling and queue lists keep their current selection; the block size has
// its own global and is set either way. The device lists are not touched here.
void Select_Preferences_Lists() {
  if (pr_file) {
    List_Set_Selection(Preferences_Control(ID_SAMPLING_LIST), pr_file->TQ_Sampling);
    List_Set_Selection(Preferences_Control(ID_OUTPUT_QUEUE_LIST), pr_file->Output_Queue);
  }
  List_Set_Selection(Preferences_Control(ID_BLOCK_SIZE_LIST), TQ_Buffer_Size);
}

// Sets every box from the current settings, not just the one clicked. This makes the layout and
// mode boxes act as radio groups: choosing one clears the mark on the others.
void Update_Preferences_Checks() {
  Check_Selected_Pen_Boxes(g_controls.pens, kPenLayout);
  Check(ID_INVERT_MLS_DATA, invert_mls_data == -1);
  Check(ID_INVERT_MLS_REFERENCE, invert_mls_reference == -1);
  // The output layouts are written out one by one because their ids do not follow the layout
  // order: layout 1 is ID_OUTPUTS_16 = 10027 and layout 2 is ID_OUTPUTS_8_SPDIF = 10026.
  Check(ID_OUTPUTS_8, output_layout == 0);
  Check(ID_OUTPUTS_16, output_layout == 1);
  Check(ID_OUTPUTS_8_SPDIF, output_layout == 2);
  Check(ID_WASAPI_DEBUG, wasapi_debug == 1);
  // Relies on the four ids being consecutive: layout 2 marks 10001 + 2 = 10003, which is
  // ID_INPUTS_1_8. The bass modes below depend on the same rule, starting from 10056.
  for (int i = 0; i < 4; ++i) Check(ID_INPUTS_1_2 + i, input_layout == i);
  Check(ID_AUTOSTART, pref_data && pref_data->Autostart != 0);
  Check(ID_PLAYER_MODE, pref_data && pref_data->Player_Mode != 0);
  for (int i = 0; i < 4; ++i) Check(ID_BASS_STANDARD + i, bass_mode == i);
  Check(ID_CENTER_TO_LR, center_to_lr == 1);
  Check(ID_RENDER_TIMING, pr_file && pr_file->Render_Timing != 0);
  Check(ID_CAPTURE_TIMING, pr_file && pr_file->Capture_Timing != 0);
  Check(ID_MLS_16_BIT, capture_24_bit == 0);
  Check(ID_MLS_24_BIT, capture_24_bit != 0);
}

void Move_Focus_Through_Edits() {
  // Each focus change makes the edit report, so its text is stored again.
  for (int id : {ID_MLS_OUTPUT_DELAY, ID_SUB_1_PORT, ID_SUB_2_PORT, ID_REAR_OUTPUT_3_PORT,
                 ID_REAR_OUTPUT_4_PORT, ID_REAR_OUTPUT_5_PORT, ID_REAR_OUTPUT_6_PORT,
                 ID_SUB_3_PORT, ID_SUB_4_PORT, ID_TWEETER_1_PORT, ID_TWEETER_2_PORT,
                 ID_TWEETER_3_PORT, ID_SUB_1_SECOND_PORT, ID_SUB_2_SECOND_PORT})
    if (Window edit = Preferences_Control(id)) Set_Focus(edit);
}

namespace {

// The command of one control id. Returns true when the id belongs to this window.
bool Run_Preferences_Command(int id) {
  if (Run_Pen_Editor_Command(g_controls.pens, kPenLayout, id)) return true;
  for (const Port_Edit& e : kPortEdits)
    if (e.id == id) {
      // The notification code is not looked at, so a focus change stores the text just as typing
      // does, which Move_Focus_Through_Edits counts on. Without a project nothing is stored, but
      // the id still counts as handled.
      if (pr_file) Copy_Control_Text(id, pr_file->Port_Texts[e.entry], kPortTextChars);
      return true;
    }
  // A case that breaks goes on to refresh the check boxes. The lists and the delay edit return at
  // once, as no check box shows their value.
  switch (id) {
    case ID_INVERT_MLS_DATA: Toggle_Plus_Minus(invert_mls_data); break;
    case ID_INVERT_MLS_REFERENCE: Toggle_Plus_Minus(invert_mls_reference); break;
    case ID_INPUTS_1_2: case ID_INPUTS_1_12: case ID_INPUTS_1_8: case ID_INPUTS_1_6:
      input_layout = id - ID_INPUTS_1_2;
      break;
    case ID_OUTPUTS_8: output_layout = 0; break;
    case ID_OUTPUTS_16: output_layout = 1; break;
    case ID_OUTPUTS_8_SPDIF: output_layout = 2; break;
    case ID_BASS_STANDARD: case ID_BASS_BBM_INPUT: case ID_BASS_SUMMED_LR: case ID_BASS_BBM_OUTPUT:
      // A run that plays takes the new mode at its next block.
      Set_Bass_Mode(id - ID_BASS_STANDARD);
      break;
    case ID_CENTER_TO_LR: Set_Center_To_LR(center_to_lr == 1 ? 0 : 1); break;
    case ID_AUTOSTART:
      if (pref_data) pref_data->Autostart = pref_data->Autostart == 1 ? 0 : 1;
      break;
    case ID_PLAYER_MODE: if (pref_data) Toggle_Zero(pref_data->Player_Mode); break;
    case ID_WASAPI_DEBUG: Toggle_One(wasapi_debug); break;
    case ID_RENDER_TIMING:
      if (pr_file) pr_file->Render_Timing = pr_file->Render_Timing != 0 ? 0 : 1;
      break;
    case ID_CAPTURE_TIMING:
      if (pr_file) pr_file->Capture_Timing = pr_file->Capture_Timing != 0 ? 0 : 1;
      break;
    case ID_MLS_OUTPUT_DELAY:
      Copy_Control_Text(id, mls_output_delay_text, kDelayTextChars);
      return true;
    case ID_CAPTURE_DEVICE_LIST:
    case ID_RENDER_DEVICE_LIST: {
      const int caret = Caret_Of(id);
      // A negative caret means there is no row to take, so the device chosen before stays.
      if (caret < 0) return true;
      (id == ID_CAPTURE_DEVICE_LIST ? capture_device_index : render_device_index) = caret;
      return true;
    }
    case ID_MLS_16_BIT: capture_24_bit = 0; break;
    case ID_MLS_24_BIT: capture_24_bit = 1; break;
    case ID_SAMPLING_LIST:
      if (const int caret = Caret_Of(id); caret >= 0) Apply_Sampling_Rate_Change(caret);
      return true;
    case ID_BLOCK_SIZE_LIST:
      if (const int caret = Caret_Of(id); caret >= 0) Apply_Block_Size_Change(caret);
      return true;
    case ID_OUTPUT_QUEUE_LIST:
      if (const int caret = Caret_Of(id); caret >= 0 && pr_file) pr_file->Output_Queue = caret;
      return true;
    default:
      return false;
  }
  // A plain check box changed a setting: show the group as it now stands.
  Update_Preferences_Checks();
  return true;
}

}  // namespace

bool Is_Preferences_Command_Id(int id) {
  // The colour bars report through MSG_HSCROLL, so a command with one of their ids is refused.
  // Other ids pass only while the window is open and has such a control.
  if (id == ID_RED_BAR || id == ID_GREEN_BAR || id == ID_BLUE_BAR) return false;
  return Preferences_Control(id) != nullptr;
}

void Handle_Preferences_Command(Drawing_Context& dc, WParam code, LParam control) {
  // For a scroll the low word is a small scroll code, not an id, and matches none of the ids
  // declared for this window, which start at 10001. The refresh therefore runs whether or not a
  // command was found.
  Run_Preferences_Command(static_cast<int>(Low_Word(code)));
  Refresh_Pen_Editor(dc, g_controls.pens, kPenLayout, code, control);
}

LResult Preferences_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_CREATE:
      // The handle is stored by the opener only after creation returns.
      preferences_window = window;
      // Endpoint lists refreshed while the window is open show up in its device lists.
      endpoint_list_control = &Preferences_Device_List;
      Create_Preferences_Controls(window);
      return 0;
    case MSG_DESTROY:
      // With the handle cleared, every lookup by id gives null, and an endpoint refresh no longer
      // reaches for lists that are gone.
      preferences_window = nullptr;
      endpoint_list_control = nullptr;
      g_controls = Preferences_Controls{};
      return 0;
    case MSG_MOVE:
      Store_Child_Move(SLOT_PREFERENCES, lparam);
      Set_Window_Text(window, PREFERENCES_TITLE);
      return 0;
    case MSG_SIZE:
      Store_Child_Size(SLOT_PREFERENCES, lparam);
      Set_Window_Text(window, PREFERENCES_TITLE);
      return 0;
    case MSG_PAINT:
      Paint_Preferences_Window(window);
      return 0;
    case MSG_ERASEBKGND:
      // wparam carries a pointer to the drawing context and may be null. The 1 returned below
      // reports the background as erased, so that the platform does not erase it again.
      if (wparam) Erase_Preferences_Background(*reinterpret_cast<Drawing_Context*>(wparam),
                                               window);
      return 1;
    case MSG_COMMAND:
      if (Is_Preferences_Command_Id(static_cast<int>(Low_Word(wparam))))
        With_Window_DC(window, [&](Drawing_Context& dc) {
          Handle_Preferences_Command(dc, wparam, lparam);
        });
      return 0;
    case MSG_HSCROLL:
      With_Window_DC(window, [&](Drawing_Context& dc) {
        Handle_Preferences_Command(dc, wparam, lparam);
      });
      return 0;
    case MSG_RBUTTONDOWN:
      Copy_Frame_Screen();
      return 0;
    default:
      return Def_MDI_Child_Proc(window, message, wparam, lparam);
  }
}

void Open_Preferences_Child() {
  // MSG_CREATE runs before this call returns, so the controls already exist by then; the
  // assignment writes the returned handle to the same global that MSG_CREATE has set.
  preferences_window =
      Open_Child_At_Slot("Preferences_Child", SETTING_FIELDS_TITLE, SLOT_PREFERENCES);
}
