// Fonts as the program asks for them: the height rule (cell or character height), the free
// families standing in for the faces the windows name, and where controls get their font.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/font_faces.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

// The tests ask Make_Q_Font for fonts and measure the results with QFontInfo and QFontMetrics, so
// they depend on the font families installed. The sign of the height decides its meaning: positive
// for the whole cell, negative for the characters alone. Template_Font_Height turns a dialog's
// point size into the negative form. The Control_Fonts tests then create real windows and look at
// the Qt widgets behind them, to see which font arrived and where a group box draws its title.
struct Face_Case {
  const char* face;
  const char* family;
};

TEST(Font_Faces, NamedFacesShowInTheirMetricCompatibleFamily) {
  // The lower-case name with a trailing space shows that case and outer blanks do not matter. A
  // face nobody knows ends at DejaVu Sans.
  const Face_Case cases[] = {
      {"Arial", "Liberation Sans"},           {"MS Sans Serif", "Liberation Sans"},
      {"Helv", "Liberation Sans"},            {"System", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"times new roman ", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},     {"No Such Face Anywhere", "DejaVu Sans"},
  };
  for (const Face_Case& c : cases) {
    const QFont font = Make_Q_Font(c.face, -12, 0, WEIGHT_NORMAL);
    // QFontInfo tells which family is really used, while the QFont alone would only repeat the one
    // asked for.
    EXPECT_EQ(QFontInfo(font).family().toStdString(), c.family) << c.face;
  }
}

TEST(Font_Faces, PositiveHeightIsTheCellNegativeTheCharacter) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (int height : {8, 11, 13, 16, 24, 40}) {
      const QFont cell = Make_Q_Font(face, height, 0, WEIGHT_NORMAL);
      const int cell_height = QFontMetrics(cell).height();
      // Sizes are whole pixels, so an exact fit is not always possible. The cell may fall up to 2
      // pixels short but must not exceed the request: 16 allows 14 to 16.
      EXPECT_LE(cell_height, height) << face << " " << height;
      EXPECT_GE(cell_height, height - 2) << face << " " << height;
      // The same number as a character height leaves room for the leading above it.
      const QFont character = Make_Q_Font(face, -height, 0, WEIGHT_NORMAL);
      EXPECT_EQ(character.pixelSize(), height);
      EXPECT_GT(QFontMetrics(character).height(), cell_height) << face << " " << height;
    }
  }
}

TEST(Font_Faces, ZeroHeightIsTheSystemFontsCellAndWidthSetsTheAverage) {
  // A height of 0 stands for the system font's cell of 16 pixels.
  EXPECT_EQ(QFontMetrics(Make_Q_Font("Arial", 0, 0, WEIGHT_NORMAL)).height(),
            QFontMetrics(Make_Q_Font("Arial", 16, 0, WEIGHT_NORMAL)).height());
  // Same height and weight, so only the requested widths, 6 and 14, can make the averages differ.
  const QFont narrow = Make_Q_Font("Arial", 24, 6, WEIGHT_BOLD);
  const QFont wide = Make_Q_Font("Arial", 24, 14, WEIGHT_BOLD);
  EXPECT_LT(QFontMetrics(narrow).averageCharWidth(), QFontMetrics(wide).averageCharWidth());
}

TEST(Font_Faces, TemplatePointsBecomeCharacterHeightsAt96Dpi) {
  EXPECT_EQ(Template_Font_Height(8), -11);  // 10.67 pixels, rounded
  // At 96 dots per inch a point is 96/72 pixels: 10 points are 13.33, rounded to 13, and 12 points
  // are exactly 16. The minus sign marks a character height.
  EXPECT_EQ(Template_Font_Height(10), -13);
  EXPECT_EQ(Template_Font_Height(12), -16);
  EXPECT_EQ(Template_Font_Height(0), -11);  // no size given: 8 points
}

// The comparison gives 1 for MSG_INITDIALOG and 0 for anything else.
LResult Quiet_Dialog_Proc(Window, Message_Id m, WParam, LParam) { return m == MSG_INITDIALOG; }

// Control ids of the test's template.
enum : int {
  ID_PROFILE_LABEL = 10,
  ID_ORIENTATION_GROUP = 11,
};
const Control_Template kFontControls[] = {
    {Control_Kind::Static_Text, ID_PROFILE_LABEL, "Profile 10", 5, 5, 33, 10},
    {Control_Kind::Group_Box, ID_ORIENTATION_GROUP, "Orientation", 3, 20, 68, 35},
};
// A serif face is named here because the system font is a sans, so the family alone shows where a
// control's font came from.
const Dialog_Template kFontDialog{"FontTest", "Fonts", "Times New Roman", 8, 0, 0, 120, 60,
                                  STYLE_CAPTION, kFontControls};

class Control_Fonts : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so the windows are kept in members and not in
  // locals. The pump handles what their destruction left queued.
  void TearDown() override {
    if (dialog) Destroy_Window(dialog);
    if (host) Destroy_Window(host);
    Pump_Messages();
  }
  // Live turns the handle into the window's internal record. The result is used unchecked, so the
  // control must still exist.
  static QFont Widget_Font(Window control) { return Live(control)->widget->font(); }
  Window dialog = nullptr;
  Window host = nullptr;
};

TEST_F(Control_Fonts, DialogControlsTakeTheTemplateFontPlainWindowsTheSystemFont) {
  dialog = Create_Dialog(kFontDialog, nullptr, Quiet_Dialog_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  const QFont in_dialog = Widget_Font(Get_Dialog_Item(dialog, ID_PROFILE_LABEL));
  EXPECT_EQ(QFontInfo(in_dialog).family().toStdString(), "Liberation Serif");
  // The template's 8 points become 11 pixels of character height.
  EXPECT_EQ(in_dialog.pixelSize(), 11);
  EXPECT_FALSE(in_dialog.bold());

  ASSERT_TRUE(Register_Window_Class({"Test_Plain_Host", Def_Window_Proc}));
  host = Create_Window("Test_Plain_Host", "plain", STYLE_OVERLAPPED_WINDOW, 0, 0, 300, 200, nullptr);
  ASSERT_NE(host, nullptr);
  // The parent is a plain window with no template, so there is no font to inherit and the system
  // font applies, which is bold.
  Window label = Create_Control(Control_Kind::Static_Text, "AUTOSTART", STYLE_VISIBLE, 10, 10,
                                100, 15, host, 100);
  const QFont plain = Widget_Font(label);
  EXPECT_EQ(QFontInfo(plain).family().toStdString(), "Liberation Sans");
  EXPECT_TRUE(plain.bold());
  EXPECT_EQ(plain.pixelSize(), 13);  // the system font: a 16-pixel cell, 13-pixel characters
}

TEST_F(Control_Fonts, GroupTitleSitsOnTheFrameLine) {
  dialog = Create_Dialog(kFontDialog, nullptr, Quiet_Dialog_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Window group = Get_Dialog_Item(dialog, ID_ORIENTATION_GROUP);
  // The picture is of the group box alone, so its coordinates start at the box's own corner.
  const std::optional<Bitmap> picture = Capture_Client_Area(group);
  ASSERT_TRUE(picture && picture->height > 10);
  // Dark means that the three colour parts add up to less than 600, an average below 200. A mid
  // grey of 128 adds up to 384 and counts, while a light 240 gives 720 and does not.
  auto dark = [&](int x, int y) {
    const std::uint32_t p = picture->At(x, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 200;
  };
  // Integer division: a title 13 pixels high puts the line at row 6.
  const int line = QFontMetrics(Widget_Font(group)).height() / 2;
  // The top line runs at half the title's height, left of the title and right of it...
  EXPECT_TRUE(dark(1, line));
  EXPECT_TRUE(dark(picture->width - 3, line));
  // ...and nothing of the frame is drawn above it.
  for (int y = 0; y < line - 1; ++y) EXPECT_FALSE(dark(1, y)) << "row " << y;
}

}  // namespace
