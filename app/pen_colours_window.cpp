/*
 * Runs the MDI child in which pens 1..18 are edited. Opening it stores the handle in
 * pen_colour_window and then creates the controls, which g_controls holds until the window is
 * destroyed. Clicks, list picks and scroll actions all pass through one handler, which runs the
 * command and then refreshes the values and rows on a temporary drawing context. The pens, the
 * selection and the edit values are shared with the preferences window, so a change made in one is
 * seen by the other when it next reloads or paints.
 */
#include "app/pen_colours_window.h"

#include "records/frame_handles.h"
#include "records/window_placement.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/messages.h"
#include "platform/windows.h"

namespace {

// Pen 0 is edited only in the preferences window.
constexpr Pen_Editor_Layout kLayout{/*first_pen=*/1, /*bar_top=*/35, /*bar_step=*/25,
                                    /*list_top=*/110, /*rows_top=*/150};

// Filled by Create_Pen_Colour_Controls and emptied on MSG_DESTROY. There is a single set, so the
// code supports one such window at a time.
Pen_Editor_Controls g_controls;

const Pen kBlackPen = Create_Pen(Line_Style::Solid, 1, Make_Colour(0, 0, 0));

void Paint_Pen_Colour_Window(Window window) {
  Invalidate_Window(window, nullptr, true);
  Drawing_Context* dc = Begin_Paint(window);
  if (!dc) return;
  Paint_Pen_Colours(*dc);
  End_Paint(window, dc);
}

void Erase_Pen_Colour_Background(Drawing_Context& dc, Window window) {
  // Filled with the button face and outlined by the context's default black pen.
  const Rect r = Get_Client_Rect(window);
  // The previous brush and pen are put back before returning, since the context belongs to the
  // sender of the erase message.
  const Brush previous = dc.Select_Brush(Create_Solid_Brush(Get_System_Colour(COLOUR_BUTTON_FACE)));
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.Select_Pen(previous_pen);
  dc.Select_Brush(previous);
}

}  // namespace

Window Pen_Colour_Control(int id) { return Pen_Editor_Control(g_controls, kLayout, id); }

int Create_Pen_Colour_Controls() {
  Window w = pen_colour_window;
  if (!w) return 0;
  // Must come before the controls are created, because the colour bars start at the edit values.
  // With no pen selected, the values of the last edit remain.
  Load_Edit_Values_From_Selection(kLayout.first_pen);
  Create_Pen_Editor_Controls(w, kLayout, g_controls);
  return 0;
}

int Handle_Pen_Colour_Command(Drawing_Context& dc, WParam code, LParam control) {
  // The command comes first, so that the refresh reloads from the newly selected pen. For a scroll
  // message the low word is a small scroll code, far below the control ids from 10005 up, so this
  // call does nothing and the refresh moves the bar.
  Run_Pen_Editor_Command(g_controls, kLayout, static_cast<int>(Low_Word(code)));
  Refresh_Pen_Editor(dc, g_controls, kLayout, code, control);
  return 0;
}

int Paint_Pen_Colours(Drawing_Context& dc) {
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  const Font previous_font = dc.Select_Font(System_Font());
  Use_Button_Face_Background(dc);
  dc.Text_Out(10, 10, "Colour Scheme [click on X to exit]");
  dc.Text_Out(10, 35, "Red");
  dc.Text_Out(10, 60, "Green");
  dc.Text_Out(10, 85, "Blue");
  // The same 35 and 25 as bar_top and bar_step in kLayout, so the numbers stand level with their
  // bars at y = 35, 60 and 85.
  Draw_Edit_Values(dc, 325, 35, 25);
  dc.Text_Out(10, 110, "Thickness");
  dc.Text_Out(185, 110, "Type");
  dc.Text_Out(315, 130, "Thick / Type");
  dc.Select_Font(previous_font);

  Set_Pen_Editor_Lists(g_controls.thickness, g_controls.type);
  // Checks only: a pen chosen in the preferences window leaves these boxes as they are.
  Check_Selected_Pen_Boxes(g_controls, kLayout);
  Draw_Pen_Rows(dc, kLayout);
  // The window is opened with SETTING_FIELDS_TITLE; painting, moving and sizing set this title.
  // The handle is still null if a paint arrives before the first opening has returned.
  if (pen_colour_window) Set_Window_Text(pen_colour_window, PEN_COLOUR_TITLE);
  dc.Select_Pen(previous_pen);
  return 0;
}

LResult PenColour_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_DESTROY:
      pen_colour_window = nullptr;
      // The child controls go with their parent, so their handles are dropped too and a later
      // lookup yields nullptr.
      g_controls = Pen_Editor_Controls{};
      return 0;
    case MSG_MOVE:
      Store_Child_Move(SLOT_PEN_COLOUR, lparam);
      Set_Window_Text(window, PEN_COLOUR_TITLE);
      return 0;
    case MSG_SIZE:
      Store_Child_Size(SLOT_PEN_COLOUR, lparam);
      Set_Window_Text(window, PEN_COLOUR_TITLE);
      return 0;
    case MSG_PAINT:
      Paint_Pen_Colour_Window(window);
      return 0;
    case MSG_ERASEBKGND:
      if (wparam) Erase_Pen_Colour_Background(*reinterpret_cast<Drawing_Context*>(wparam),
                                              window);
      // Reports the background as erased even without a context, so no default erase follows.
      return 1;
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      // Lets through ids 10008..10022 and 10036..10041. The first range includes the selector of
      // pen 0, which Run_Pen_Editor_Command turns down because it lies below first_pen.
      if ((id >= ID_PEN_0_SELECTOR && id <= ID_PEN_14_SELECTOR) ||
          (id >= ID_THICKNESS_LIST && id <= ID_PEN_18_SELECTOR))
        With_Window_DC(window, [&](Drawing_Context& dc) {
          Handle_Pen_Colour_Command(dc, wparam, lparam);
        });
      return 0;
    }
    case MSG_HSCROLL:
      With_Window_DC(window, [&](Drawing_Context& dc) {
        Handle_Pen_Colour_Command(dc, wparam, lparam);
      });
      return 0;
    case MSG_RBUTTONDOWN:
      Copy_Frame_Screen();
      return 0;
    default:
      return Def_MDI_Child_Proc(window, message, wparam, lparam);
  }
}

void Open_PenColour_Child() {
  pen_colour_window = Open_Child_At_Slot("PenColour_Child", SETTING_FIELDS_TITLE, SLOT_PEN_COLOUR);
  // Without a window there is no parent for the controls, so a failed opening leaves g_controls as
  // it was.
  if (pen_colour_window) Create_Pen_Colour_Controls();
}
