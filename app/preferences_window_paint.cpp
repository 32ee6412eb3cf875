// Drawing of the preferences window; settings and controls are in preferences_window.cpp.
#include <cstdio>

#include "records/audio_endpoints.h"
#include "records/frame_handles.h"
#include "app/pen_editor.h"
#include "app/preferences_window.h"
#include "records/record_settings.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/windows.h"

namespace {

// Paints the frames, captions and hints of the window from constant tables, then the edit values,
// meter marks and pen rows. Painting has side effects too: it lists the audio endpoints, sets list
// selections, updates the checks, moves the focus and sets the window title. Paint_Preferences
// works on the context it is given and puts back its pen, font and brush; Paint_Preferences_Window
// obtains that context and ends the paint afterwards.
struct Label {
  int x, y;
  const char* text;
};

struct Framed_Group {
  Rect frame;  // empty: texts without a frame
  Colour hint_colour;
  // Entries left out of an initialiser have a null text, which Draw_Labels skips; the first group
  // fills three of the eight.
  Label labels[8];
};

constexpr Colour kBlack = Make_Colour(0, 0, 0);

// The first label after the heading of a port group is its hot-key hint, in colour.
const Framed_Group kGroups[] = {
    {{5, 2, 900, 158}, kBlack,
     {{10, 5, "Audio Devices"}, {10, 19, "Preferred Input WASAPI Device"},
      {320, 19, "Preferred Output WASAPI Device 1"}}},
    {{}, kBlack, {{630, 220, "Delay MLS Output By [samples]"}, {770, 390, "Output Queue"}}},
    {{5, 160, 400, 690}, kBlack,
     {{10, 165, "Graph Colour Scheme"}, {10, 190, "Red"}, {10, 210, "Green"}, {10, 230, "Blue"},
      {10, 250, "Thickness"}, {185, 250, "Type"}, {315, 280, "Thick / Type"}}},
};

// The heading stands at heading_y and the hint 15 lower, both at x = 410, so REAR LOUDSPEAKERS has
// them at 265 and 280.
struct Port_Group {
  Rect frame;
  const char* heading;
  int heading_y;
  const char* hint;
  Colour hint_colour;
  Label ports[4];
};

const Port_Group kPortGroups[] = {
    {{405, 260, 570, 390}, "REAR LOUDSPEAKERS", 265, "[Left / Right Arrows]",
     Make_Colour(0, 128, 255),
     {{410, 300, "Output 3"}, {410, 322, "Output 4"}, {410, 344, "Output 5"},
      {410, 366, "Output 6"}}},
    {{405, 395, 570, 505}, "TWEETERS", 400, "[Home / End]", Make_Colour(0, 128, 0),
     {{410, 435, "Tweeter 1"}, {410, 457, "Tweeter 2"}, {410, 479, "Tweeter 3"}}},
    {{405, 510, 665, 642}, "SUBWOOFERS", 515, "[Insert / Delete]", Make_Colour(209, 0, 209),
     {{410, 550, "Sub 1"}, {410, 572, "Sub 2"}, {410, 594, "Sub 3 CABS"},
      {410, 616, "Sub 4 CABS"}}},
};

// The line beside each port edit, in the colour of that group's level meters.
struct Meter_Mark {
  int y;
  Colour colour;
};
// Each y repeats a port label's y in kPortGroups (4 + 3 + 4 rows), so a row moved there must be
// moved here too.
const Meter_Mark kMeterMarks[] = {
    {300, Make_Colour(0, 128, 255)}, {322, Make_Colour(0, 128, 255)},
    {344, Make_Colour(0, 128, 255)}, {366, Make_Colour(0, 128, 255)},
    {435, Make_Colour(0, 164, 0)},   {457, Make_Colour(0, 164, 0)},
    {479, Make_Colour(0, 164, 0)},   {550, Make_Colour(255, 0, 255)},
    {572, Make_Colour(255, 0, 255)}, {594, Make_Colour(128, 0, 128)},
    {616, Make_Colour(128, 0, 128)},
};

void Draw_Labels(Drawing_Context& dc, const Label* labels, int count) {
  for (int i = 0; i < count; ++i)
    if (labels[i].text) dc.Text_Out(labels[i].x, labels[i].y, labels[i].text);
}

// The format must hold exactly one int conversion; a text beyond 47 characters is cut.
void Draw_Count(Drawing_Context& dc, int x, int y, const char* format, int count) {
  char text[48];
  std::snprintf(text, sizeof text, format, count);
  dc.Text_Out(x, y, text);
}

}  // namespace

void Paint_Preferences(Drawing_Context& dc) {
  const Pen previous_pen = dc.Select_Pen(Create_Pen(Line_Style::Solid, 1, kBlack));
  const Font previous_font = dc.Select_Font(System_Font());
  // With a hollow brush Round_Rect draws the outline only and leaves what lies inside it.
  const Brush previous_brush = dc.Select_Brush(HOLLOW_BRUSH);
  Use_Button_Face_Background(dc);
  dc.Set_Text_Colour(kBlack);
  Set_Pen_Editor_Lists(Preferences_Control(ID_THICKNESS_LIST), Preferences_Control(ID_TYPE_LIST));

  for (const Framed_Group& g : kGroups) {
    if (!g.frame.Empty())
      dc.Round_Rect(g.frame.left, g.frame.top, g.frame.right, g.frame.bottom, 10, 10);
    Draw_Labels(dc, g.labels, 8);
  }
  Draw_Edit_Values(dc, 325, 190, 20);
  for (const Port_Group& g : kPortGroups) {
    dc.Round_Rect(g.frame.left, g.frame.top, g.frame.right, g.frame.bottom, 10, 10);
    dc.Text_Out(410, g.heading_y, g.heading);
    // The text colour stays set on the context, so it goes back to black after the hint; otherwise
    // the port names would take the hint's colour.
    dc.Set_Text_Colour(g.hint_colour);
    dc.Text_Out(410, g.heading_y + 15, g.hint);
    dc.Set_Text_Colour(kBlack);
    Draw_Labels(dc, g.ports, 4);
  }
  dc.Text_Out(570, 550, "+");
  dc.Text_Out(570, 572, "+");
  for (const Meter_Mark& m : kMeterMarks) {
    dc.Select_Pen(Create_Pen(Line_Style::Solid, 5, m.colour));
    // Eight below the top of the label: y = 300 gives a horizontal mark at 308.
    dc.Move_To(540, m.y + 8);
    dc.Line_To(560, m.y + 8);
  }
  // Without this, later drawing would start with the five-wide pen of the last mark.
  dc.Select_Pen(Create_Pen(Line_Style::Solid, 1, kBlack));

  for (int k = 0; k < PEN_COUNT; ++k) Draw_Pen_Row(dc, k, 220, 304 + 20 * k, 300 + 20 * k);
  Update_Preferences_Checks();

  List_Capture_Endpoints();
  Draw_Count(dc, 250, 19, "[out ot %d]", capture_device_count);
  List_Set_Selection(Preferences_Control(ID_CAPTURE_DEVICE_LIST), capture_device_index);
  List_Render_Endpoints();
  Draw_Count(dc, 560, 19, "[out of %d]", render_device_count);
  List_Set_Selection(Preferences_Control(ID_RENDER_DEVICE_LIST), render_device_index);

  dc.Text_Out(650, 20, "Sampling [Hz]");
  dc.Text_Out(770, 20, "Buffer Size");
  Select_Preferences_Lists();

  dc.Select_Brush(previous_brush);
  dc.Select_Font(previous_font);
  dc.Select_Pen(previous_pen);

  Move_Focus_Through_Edits();
  if (preferences_window) Set_Window_Text(preferences_window, PREFERENCES_TITLE);
}

// The whole client area is invalidated first, so the paint covers all of it and not just an
// uncovered part. A null context ends the call without End_Paint.
void Paint_Preferences_Window(Window window) {
  Invalidate_Window(window, nullptr, true);
  Drawing_Context* dc = Begin_Paint(window);
  if (!dc) return;
  Paint_Preferences(*dc);
  End_Paint(window, dc);
}

void Erase_Preferences_Background(Drawing_Context& dc, Window window) {
  dc.Fill_Rect(Get_Client_Rect(window), Create_Solid_Brush(Get_System_Colour(COLOUR_BUTTON_FACE)));
}
