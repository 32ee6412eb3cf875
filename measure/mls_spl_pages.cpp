#include "measure/mls_spl_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "measure/mls_frequency_plot.h"
#include "measure/mls_view_readouts.h"
#include "measure/mls_view_state.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"
#include "resources/dialog_templates.h"

int compare_count = 0;
int picked_measured_slot = 0;
int picked_calibration_slot = 0;
int picked_process_curve = 0;
Window compare_clear_button = nullptr;

namespace {

constexpr char kTitle[] = "MLS Frequency Domain";
constexpr double kRadToDeg = 57.288;
// The bin read after the last one (when no bin reaches the grid point) must still exist.
constexpr int kLastReadableBin = std::min(FFT_BINS, CURVE_BINS) - 1;

// Which curves a page reads and picks from. Pages 0 and 1 read stored levels and phases;
// page 2 derives them from the real and imaginary parts of a processing buffer.
struct Page_Curves {
  int candidates[10];
  int candidate_count;
  int* picked;
  bool from_buffers;
  int level_base, phase_base;  // mls_curves indexes of candidate 0 (pages 0 and 1)
};

const Page_Curves kPages[3] = {
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, &picked_measured_slot, false, 0, 10},
    {{0, 2}, 2, &picked_calibration_slot, false, 25, 26},
    {{0, 2, 4, 6, 8, 10}, 6, &picked_process_curve, true, 0, 1},
};

const Curve_Buffer* Level_Curve(const Page_Curves& page, int c) {
  return page.from_buffers ? mls_process_curves[c] : mls_curves[page.level_base + c];
}
const Curve_Buffer* Phase_Curve(const Page_Curves& page, int c) {
  return page.from_buffers ? mls_process_curves[c + 1] : mls_curves[page.phase_base + c];
}
bool Present(const Page_Curves& page, int c) { return Level_Curve(page, c) && Phase_Curve(page, c); }

// Level in dB relative to 90 dB SPL and phase in degrees of candidate `c` at bin k.
double Level(const Page_Curves& page, int c, int k) {
  if (!page.from_buffers) return Level_Curve(page, c)->values[k];
  const double re = Level_Curve(page, c)->values[k], im = Phase_Curve(page, c)->values[k];
  return 10.0 * std::log10(re * re + im * im + 1e-13);
}
double Phase(const Page_Curves& page, int c, int k) {
  if (!page.from_buffers) return Phase_Curve(page, c)->values[k];
  const float re = Level_Curve(page, c)->values[k];
  const double re_safe = re == 0.0f ? 1e-9 : re;
  return kRadToDeg * std::atan2(static_cast<double>(Phase_Curve(page, c)->values[k]), re_safe);
}

// The bin under a page position, when the position lies inside the plot.
struct Plot_Point {
  bool inside = false;
  int bin = 0;
};

Plot_Point Point_At(int x, int y) {
  const MLS_Plot_Geometry g = Current_MLS_Plot_Geometry();
  if (g.W <= 80) return {};
  const long long l = static_cast<long long>(x - 60) * 2000 / (g.W - 80);
  if (l < 0 || l > PLOT_GRID_POINTS - 1 || y < 20 || y > g.H - 21) return {};
  const int last = std::min(8 * block_size, kLastReadableBin - 1);
  int k = 0;
  while (k <= last && !(bin_freq_grid[k] >= plot_freq_grid[l])) ++k;
  return {true, k};
}

// The picked candidate of a page; a stored value below 0 counts as 0.
int Picked(const Page_Curves& page) { return std::max(*page.picked, 0); }

// Copies one curve of candidate `c` into compare slot `slot`: the values and the pen of the
// source. Stored curves keep their own Visible and Type; a copy from a buffer is always shown
// and keeps the slot's Type.
void Copy_Into_Slot(const Page_Curves& page, int c, bool level, float has_data, Curve_Buffer& slot) {
  for (int k = 0; k < CURVE_BINS; ++k)
    slot.values[k] = static_cast<float>(level ? Level(page, c, k) : Phase(page, c, k));
  const Curve_Buffer& pen = level ? *Level_Curve(page, c) : *Phase_Curve(page, c);
  slot.Visible = page.from_buffers ? 1.0f : pen.Visible;
  slot.Red = pen.Red;
  slot.Green = pen.Green;
  slot.Blue = pen.Blue;
  slot.Thickness = pen.Thickness;
  if (!page.from_buffers) slot.Type = pen.Type;
  slot.Has_Data = has_data;
}

// Draws the level copy just made again in magenta until the button comes up.
void Highlight(Window page_window, const Curve_Buffer& copy) {
  Drawing_Context* dc = Get_DC(page_window);
  if (!dc) return;
  const Pen previous = dc->Select_Pen(pen_magenta_2);
  Draw_MLS_Level_Values(*dc, copy.values);
  dc->Select_Pen(previous);
  Release_DC(page_window, dc);
}

void Set_SPL_Title(const std::string& title) {
  if (mls_spl_window && !title.empty()) Set_Window_Text(mls_spl_window, title.c_str());
}

void Paint_Page(Window dialog, int mode) {
  Invalidate_Window(dialog, nullptr, true);
  if (Drawing_Context* dc = Begin_Paint(dialog)) {
    Paint_MLS_Spl_Frame(*dc, mode);
    End_Paint(dialog, dc);
  }
}

// What all four pages share; the mouse is handled on pages 0..2, the "Clear" button on 3.
LResult Page_Proc(int page, Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  const bool picks = page < 3;
  switch (message) {
    case MSG_INITDIALOG:
      if (page == 3)
        compare_clear_button =
            Create_Control(Control_Kind::Push_Button, "Clear", STYLE_CHILD | STYLE_VISIBLE, 60, 1,
                           40, 16, dialog, ID_MLS_COMPARE_CLEAR);
      return 1;
    case MSG_PAINT:
      Paint_Page(dialog, page);
      return 1;
    case MSG_MOUSEMOVE:
      if (!picks) return 0;
      Set_SPL_Title(MLS_SPL_Readout_Title(page, Low_Signed(lparam), High_Signed(lparam)));
      return 1;
    case MSG_LBUTTONDOWN: {
      if (!picks) return 0;
      const MLS_Curve_Pick pick = Pick_MLS_Curve(page, Low_Signed(lparam), High_Signed(lparam));
      if (pick.copied_slot >= 0) Highlight(dialog, *mls_curves[pick.copied_slot]);
      Set_SPL_Title(pick.title);
      return 1;
    }
    case MSG_LBUTTONUP:
      if (!picks) return 0;
      // The repaint takes the highlight away.
      if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
      return 1;
    case MSG_COMMAND:
      if (page != 3 || Low_Word(wparam) != ID_MLS_COMPARE_CLEAR) return 0;
      Clear_Compare_Curves();
      if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
      return 1;
    case MSG_DESTROY:
      if (page == 3) compare_clear_button = nullptr;
      if (mls_spl_page_dialog == dialog) mls_spl_page_dialog = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LResult Measured_Spl_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam) {
  return Page_Proc(0, dialog, message, wparam, lparam);
}
LResult Calibration_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                     LParam lparam) {
  return Page_Proc(1, dialog, message, wparam, lparam);
}
LResult Post_Processing_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                         LParam lparam) {
  return Page_Proc(2, dialog, message, wparam, lparam);
}
LResult Compare_Plots_Page_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                       LParam lparam) {
  return Page_Proc(3, dialog, message, wparam, lparam);
}

Window Create_MLS_SPL_Page(Window spl_window, int page) {
  static constexpr Dialog_Proc kProcs[MLS_SPL_PAGES] = {
      Measured_Spl_Page_Dialog_Proc, Calibration_Page_Dialog_Proc,
      Post_Processing_Page_Dialog_Proc, Compare_Plots_Page_Dialog_Proc};
  if (page < 0 || page >= MLS_SPL_PAGES) return nullptr;
  return Create_Dialog(mls_spl_page_template, spl_window, kProcs[page], 0);
}

std::string MLS_SPL_Readout_Title(int page, int x, int y) {
  const Plot_Point point = Point_At(x, y);
  if (page < 0 || page > 2 || !point.inside) return MLS_SPL_Resting_Title();
  const Page_Curves& curves = kPages[page];
  const int c = Picked(curves);
  if (!Present(curves, c)) return MLS_SPL_Resting_Title();
  char title[192];
  std::snprintf(title, sizeof title, "%s, Ampl = %.2f dB, Phase = %.2f deg, Freq = %.1f Hz", kTitle,
                Level(curves, c, point.bin) + 90.0, Phase(curves, c, point.bin),
                static_cast<double>(bin_freq_grid[point.bin]));
  return title;
}

MLS_Curve_Pick Pick_MLS_Curve(int page, int x, int y) {
  const Plot_Point point = Point_At(x, y);
  // A pair needs two free slots.
  if (page < 0 || page > 2 || !point.inside || compare_count >= COMPARE_SLOTS - 1)
    return {MLS_SPL_Resting_Title()};
  Curve_Buffer* level_slot = mls_curves[COMPARE_FIRST_SLOT + compare_count];
  Curve_Buffer* phase_slot = mls_curves[COMPARE_FIRST_SLOT + compare_count + 1];
  if (!level_slot || !phase_slot) return {};
  const Page_Curves& curves = kPages[page];
  const MLS_Plot_Geometry g = Current_MLS_Plot_Geometry();
  for (int n = 0; n < curves.candidate_count; ++n) {
    const int c = curves.candidates[n];
    if (!Present(curves, c)) continue;
    const float row = g.Level_Y(Level(curves, c, point.bin));
    if (!(std::fabs(row) < 1e6f)) continue;  // far off the plot, or not a number
    const int e = static_cast<int>(row);
    if (!(y - 3 < e && e < y + 3)) continue;
    // A click that hits nothing leaves the pick as it was.
    *curves.picked = c;
    const int slot = COMPARE_FIRST_SLOT + compare_count;
    Copy_Into_Slot(curves, c, true, 1.0f, *level_slot);
    Copy_Into_Slot(curves, c, false, 2.0f, *phase_slot);
    compare_count += 2;
    char title[128];
    std::snprintf(title, sizeof title, "%s  Copied Curve %d, %d Buffer(s) Left", kTitle, c + 1,
                  COMPARE_SLOTS - compare_count);
    return {title, slot};
  }
  return {};
}

void Clear_Compare_Curves() {
  for (int i = COMPARE_FIRST_SLOT; i < COMPARE_FIRST_SLOT + COMPARE_SLOTS; ++i)
    if (mls_curves[i]) mls_curves[i]->Visible = 0.0f;
  compare_count = 0;
}
