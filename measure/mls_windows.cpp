/*
 * Handles the messages of the MLS frequency-domain window, the impulse-response window and the
 * control dialog that steers them. Both child windows share one set of rules for moving, sizing
 * and destroying, driven by a small record per window, and add their own work around it. Choosing
 * a tab in the dialog replaces the dialog's page and sends the frequency-domain window a
 * notification so that its page follows. The handles are shared globals that are cleared on
 * destruction, so a null handle means closed.
 */
#include "measure/mls_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "measure/mls_acquire_page.h"
#include "measure/mls_diffraction_run.h"
#include "measure/mls_frequency_plot.h"
#include "measure/mls_ir_window.h"
#include "measure/mls_process_page.h"
#include "measure/mls_spl_pages.h"
#include "measure/mls_threads.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "measure/mls_view_readouts.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "records/design_curves.h"
#include "records/ir_export_settings.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/drawing.h"
#include "platform/windows.h"

int mls_spl_plot_width = 0, mls_spl_plot_height = 0;
int mls_ir_plot_width = 0, mls_ir_plot_height = 0;


namespace {

constexpr char kMLSIRTitle[] = "MLS Impulse Response";

constexpr int kRefChannelSamples = 1072000;

// Null before MSG_CREATE and again after MSG_DESTROY, which is why the size and scroll handlers
// test it first.
Window g_mls_imp_scroll = nullptr;

// What the common rules of the children need to know of one window.
struct Child_Info {
  int slot;
  // Handle and sizes are pointers so that the common handler can write each window's own globals.
  Window* handle;
  int* width;
  int* height;
  bool horizontal_scroll;
};

const Child_Info kMLSSPL{SLOT_MLS_SPL, &mls_spl_window, &mls_spl_plot_width,
                         &mls_spl_plot_height, false};
const Child_Info kMLSIMP{SLOT_MLS_IMP, &mls_imp_window, &mls_ir_plot_width,
                         &mls_ir_plot_height, true};

// Gives 0 for a missing buffer or an index outside 0..size - 1, so a title can be built before
// there is a capture or with the cursor out of range.
float Sample_Or_Zero(const float* buffer, int index, int size) {
  return buffer && index >= 0 && index < size ? buffer[index] : 0.0f;
}

// A full repaint; the painter, where there is one, draws on the paint context.
void Paint_Child(Window window) {
  // Invalidating first makes the paint context cover the whole client area. The Begin_Paint and
  // End_Paint pair is needed even with nothing to draw, because it validates the window; without
  // it MSG_PAINT would keep coming.
  Invalidate_Window(window, nullptr, true);
  Drawing_Context* dc = Begin_Paint(window);
  if (dc) End_Paint(window, dc);
}

// Move, size, paint and destroy by the common rules. True when handled and not to be
// passed on to the default.
bool Common_Child_Message(const Child_Info& info, Window window, Message_Id message,
                          LParam lparam, const char* resting_title) {
  switch (message) {
    case MSG_MOVE:
      Store_Child_Move(info.slot, lparam);
      if (resting_title) Set_Window_Text(window, resting_title);
      // False lets the default MDI child procedure see moves and sizes as well, which it needs for
      // its own handling of maximised children and the client's scroll bars.
      return false;
    case MSG_SIZE:
      Store_Child_Size(info.slot, lparam, info.horizontal_scroll);
      *info.width = Low_Signed(lparam);
      *info.height = High_Signed(lparam);
      if (resting_title) Set_Window_Text(window, resting_title);
      return false;
    case MSG_PAINT:
      Paint_Child(window);
      return true;
    case MSG_DESTROY:
      *info.handle = nullptr;
      return false;
    default:
      return false;
  }
}

// ---- MLS pages ------------------------------------------------------------------------

// The tabs of the MLS frequency-domain window; the page of the selected tab paints the plot.
constexpr const char* kSPLPageTabs[] = {"SPL + Phase", "Mike + Preamp", "Post Processing",
                                        "Overlaped Curves"};

// Lays out the tab strip and the page from the outer size in the placement slot, less frame and
// caption, so the slot must be current. For a 600 by 400 slot with 4-pixel frames and a 20-pixel
// caption the tab gets 592 by 372, and the page 588 by 348 at (3, 27).
void Place_SPL_Page(Window window) {
  const Window_Rect& slot = window_placement[SLOT_MLS_SPL];
  const int fx = Get_System_Metric(METRIC_CX_FRAME);
  const int fy = Get_System_Metric(METRIC_CY_FRAME);
  const int cy = Get_System_Metric(METRIC_CY_CAPTION);
  if (mls_spl_tab) {
    Move_Window(mls_spl_tab, 0, 0, slot.Width - 2 * fx, slot.Height - 2 * fy - cy, true);
    Show_Window(mls_spl_tab, SHOW_SHOW);
  }
  if (mls_spl_page_dialog) {
    Move_Window(mls_spl_page_dialog, 3, 27, slot.Width - 3 * fx, slot.Height - 3 * fy - 2 * cy,
                true);
    Show_Window(mls_spl_page_dialog, SHOW_SHOW);
  }
  (void)window;
}

// Destroys the old page and clears its handle before creating the new one, so two pages never lie
// over the tab strip together.
void Show_SPL_Page(Window window, int page) {
  if (mls_spl_page_dialog) {
    Destroy_Window(mls_spl_page_dialog);
    mls_spl_page_dialog = nullptr;
  }
  mls_spl_page_dialog = Create_MLS_SPL_Page(window, page);
  Place_SPL_Page(window);
}

// Asks the MLS frequency-domain window to show page `page`, as its own tabs would.
void Request_SPL_Page(int page) {
  // Setting a selection from code raises no change notification, so the lines below send one by
  // hand.
  if (mls_spl_tab) Tab_Set_Selection(mls_spl_tab, page);
  if (!mls_spl_window) return;
  // The header names the dialog's tab as sender, not mls_spl_tab, so the receiver takes the page
  // from wparam. Send_Message returns only after the message is handled, so the local header lives
  // long enough.
  Notify_Header header{mls_control_tab, 0, NOTIFY_TAB_SELCHANGE};
  Send_Message(mls_spl_window, MSG_NOTIFY, static_cast<WParam>(page),
               reinterpret_cast<LParam>(&header));
}

// Tests each handle on its own: a window that is still open is kept while the other is opened
// again.
void Open_MLS_Windows_When_Closed() {
  if (!mls_spl_window) Open_MLS_SPL_Child();
  if (!mls_imp_window) Open_MLS_IMP_Child();
}

void Close_MLS_Control_Dialog(Window dialog) {
  // Destroy_Window delivers MSG_DESTROY before it returns, so the run is already stopped and the
  // capture buffers are freed when the next line executes.
  Destroy_Window(dialog);
  mls_control_dialog = nullptr;
}

}  // namespace

// ---- read-outs ----------------------------------------------------------------------

void Set_MLS_IMP_Title(Window window) {
  char title[192];
  // An over-long title is cut to fit the buffer and still terminated. With the view starting at
  // 4000 the range reads [4000 - 6000].
  std::snprintf(title, sizeof title, "%s  Ref=%.2f, In=%.2f, Bin=%d, Scroll [%d - %d]",
                kMLSIRTitle, Sample_Or_Zero(ref_channel, ir_cursor_bin, kRefChannelSamples),
                Sample_Or_Zero(in_channel, ir_cursor_bin, kRefChannelSamples), ir_cursor_bin,
                ir_scroll_start, ir_scroll_start + MLS_VIEW_SAMPLES);
  Set_Window_Text(window, title);
}

Window MLS_IMP_Scroll_Bar() { return mls_imp_window ? g_mls_imp_scroll : nullptr; }

// ---- window procedures ----------------------------------------------------------------

LResult MLS_SPL_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_PAINT) {
    // The page below the tab strip draws the plot; it repaints with the window.
    Paint_Child(window);
    if (mls_spl_page_dialog) Invalidate_Window(mls_spl_page_dialog, nullptr, true);
    return 0;
  }
  // Built only for the two messages that show it; for the others the common handler receives an
  // empty string that it does not use.
  const std::string title =
      message == MSG_MOVE || message == MSG_SIZE ? MLS_SPL_Resting_Title() : std::string();
  if (Common_Child_Message(kMLSSPL, window, message, lparam, title.c_str())) return 0;
  switch (message) {
    case MSG_CREATE: {
      const Rect client = Get_Client_Rect(window);
      mls_spl_tab = Create_Control(Control_Kind::Tab_Control, nullptr,
                                   STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP, 0, 0,
                                   client.Width(), client.Height(), window, 0);
      for (int i = 0; i < 4; ++i) Tab_Insert_Item(mls_spl_tab, i, kSPLPageTabs[i]);
      Show_SPL_Page(window, 0);
      break;
    }
    case MSG_SIZE:
      // Replaces the full client size the common handler has just stored: an 800 by 600 client
      // leaves a plot of 795 by 567.
      mls_spl_plot_width = Low_Signed(lparam) - 5;
      mls_spl_plot_height = High_Signed(lparam) - 33;
      // Has to follow the common handler, because the layout is computed from the slot that
      // handler updates.
      Place_SPL_Page(window);
      break;
    case MSG_NOTIFY: {
      const auto* header = reinterpret_cast<const Notify_Header*>(lparam);
      if (!header || header->code != NOTIFY_TAB_SELCHANGE) break;
      // Two senders end up here: the window's own tab control, which is asked for its selection,
      // and Request_SPL_Page, which carries the page number in wparam.
      const int page = header->from == mls_spl_tab && mls_spl_tab
                           ? Tab_Get_Selection(mls_spl_tab)
                           : static_cast<int>(Low_Word(wparam));
      Show_SPL_Page(window, page);
      return 0;
    }
    case MSG_DESTROY:
      // The processing page's sweep does not outlive the windows that show its results.
      Cancel_Diffraction_Add();
      // The tab control and the page go with the window.
      mls_spl_tab = nullptr;
      mls_spl_page_dialog = nullptr;
      break;
    default:
      break;
  }
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}

LResult MLS_IMP_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  if (message == MSG_MOVE || message == MSG_SIZE) {
    if (message == MSG_SIZE) {
      // The view's scroll bar runs along the bottom of the client area; the plot gets the
      // rest, and the slot keeps the outer size as if the bar were the window's own.
      const int bar = Get_System_Metric(METRIC_CY_HSCROLL);
      const int width = Low_Signed(lparam);
      const int height = High_Signed(lparam) - bar;
      // With a 600-pixel client and a 17-pixel bar the stored plot height is 583. No resting title
      // is passed, since Set_MLS_IMP_Title writes the live read-out below.
      Common_Child_Message(kMLSIMP, window, message, Make_LParam(width, height), nullptr);
      if (g_mls_imp_scroll) Move_Window(g_mls_imp_scroll, 0, height, width, bar, true);
    } else {
      Common_Child_Message(kMLSIMP, window, message, lparam, nullptr);
    }
    Set_MLS_IMP_Title(window);
    // The default procedure gets the original lparam with the full client height, not the reduced
    // one.
    return Def_MDI_Child_Proc(window, message, wparam, lparam);
  }
  if (message == MSG_PAINT) {
    // The run's progress and set-up texts, published by its threads, are drawn here.
    Invalidate_Window(window, nullptr, true);
    if (Drawing_Context* dc = Begin_Paint(window)) {
      // The curves are drawn first so that the run texts and debug offsets lie on top of them.
      Paint_MLS_IR_Window(*dc, mls_ir_plot_width, mls_ir_plot_height);
      for (const MLS_Run_Text& t : MLS_Run_Texts(wasapi_debug == 1)) dc->Text_Out(t.x, t.y, t.text);
      if (wasapi_debug == 1)
        for (const Debug_Text& t : mls_start_offset_texts) dc->Text_Out(t.x, t.y, t.text);
      End_Paint(window, dc);
    }
    return 0;
  }
  if (Common_Child_Message(kMLSIMP, window, message, lparam, nullptr)) return 0;
  switch (message) {
    case MSG_CREATE: {
      const Rect client = Get_Client_Rect(window);
      const int bar = Get_System_Metric(METRIC_CY_HSCROLL);
      g_mls_imp_scroll =
          Create_Control(Control_Kind::Horizontal_Scroll_Bar, nullptr, STYLE_CHILD | STYLE_VISIBLE,
                         0, client.Height() - bar, client.Width(), bar, window, 0);
      // The range ends at the same limit MLS_Scroll_Start clamps to. The position is taken from
      // ir_scroll_start, which outlives the window, so a reopened window shows the last view.
      Scroll_Set_Range(g_mls_imp_scroll, 0, MLS_SCROLL_MAX, false);
      Scroll_Set_Position(g_mls_imp_scroll, ir_scroll_start, true);
      break;
    }
    case MSG_HSCROLL: {
      // The thumb position travels in 16 bits, which hold 50000 only when read as unsigned; a
      // signed reading would turn 40000 into -25536.
      ir_scroll_start =
          MLS_Scroll_Start(ir_scroll_start, Low_Word(wparam), static_cast<int>(High_Word(wparam)));
      // A step that changes nothing, such as a line left at 0, skips the curve refresh. A scroll
      // bar does not keep a new thumb position by itself, so it is set here.
      if (g_mls_imp_scroll && ir_scroll_start != Scroll_Get_Position(g_mls_imp_scroll)) {
        Refresh_IR_Curves();
        Scroll_Set_Position(g_mls_imp_scroll, ir_scroll_start, true);
        Set_MLS_IMP_Title(window);
      }
      return 0;
    }
    case MSG_LBUTTONUP:
      return 0;
    case MSG_LBUTTONDOWN:
      Place_IR_Cursor(window, lparam, mls_ir_plot_width, mls_ir_plot_height);
      return 0;
    case MSG_KEYDOWN:
      Step_IR_Cursor(window, wparam, mls_ir_plot_width, mls_ir_plot_height);
      return 0;
    case MSG_MOUSEMOVE:
      // A relaxed read is enough, because the flag only picks the cursor shape here and no other
      // data depends on its order.
      if (use_saved_buffer == 1 && playing_flag.load(std::memory_order_relaxed) == 1)
        Set_Cursor(Cursor_Kind::Wait);
      return 0;
    case MSG_RBUTTONDOWN:
      Copy_Screen_To_Clipboard(frame_window);
      break;
    case MSG_DESTROY:
      // Closing either of the two result windows cancels the sweep.
      Cancel_Diffraction_Add();
      g_mls_imp_scroll = nullptr;
      break;
    default:
      break;
  }
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}

LResult TAB_MLS_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      mls_control_tab = Create_Control(Control_Kind::Tab_Control, nullptr,
                                       STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP, 1, 1, 290,
                                       741, dialog, 0);
      Set_Control_Font(mls_control_tab, small_font);
      Tab_Insert_Item(mls_control_tab, 0, "MLS");
      Tab_Insert_Item(mls_control_tab, 1, "Processing");
      Open_MLS_Windows_When_Closed();
      // The initial tab raises no selection change, so its page is created directly.
      Create_MLS_Acquire_Page(dialog);
      return 0;
    case MSG_NOTIFY: {
      const auto* header = reinterpret_cast<const Notify_Header*>(lparam);
      if (!header || header->code != NOTIFY_TAB_SELCHANGE) return 0;
      if (mls_page_dialog) {
        Destroy_Window(mls_page_dialog);
        mls_page_dialog = nullptr;
      }
      // A notification without a sender falls back to the dialog's own tab control.
      const int selection = Tab_Get_Selection(header->from ? header->from : mls_control_tab);
      // Each dialog tab has a partner page in the frequency-domain window: "MLS" shows page 0,
      // "SPL + Phase", and "Processing" shows page 2, "Post Processing".
      if (selection == 0) {
        Create_MLS_Acquire_Page(dialog);
        Request_SPL_Page(0);
      } else if (selection == 1) {
        Open_MLS_Windows_When_Closed();
        Create_MLS_Process_Page(dialog);
        Request_SPL_Page(2);
      }
      return 0;
    }
    case MSG_MOVE:
      Store_Dialog_Move(SLOT_MLS_CONTROL, lparam);
      return 0;
    case MSG_SYSCOMMAND:
      // The system uses the low four bits of wparam itself, so they are masked off before the
      // comparison.
      if ((wparam & SYSCOMMAND_MASK) == SYSCOMMAND_CLOSE) Close_MLS_Control_Dialog(dialog);
      return 0;
    case MSG_DESTROY:
      mls_control_dialog = nullptr;
      mls_control_tab = nullptr;
      mls_page_dialog = nullptr;
      Stop_MLS_Run();  // its threads write the capture buffer
      // Must come after Stop_MLS_Run, or a running thread could write into freed memory.
      Free_MLS_Capture_Buffers();  // kept across the tabs until now
      // Closing the dialog without a run since start-up leaves the driver's value as it was.
      if (fresh_capture == 1 && TQ_Driver_Data) TQ_Driver_Data->dr.Impedance_Data() = 0;
      return 0;
    default:
      return 0;
  }
}

