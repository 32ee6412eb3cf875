/*
 * Lays out the diffraction calculator as a constant table of controls, joined at the end to the
 * dialog's title, font, size and window style. The table holds no behaviour: code reaches a
 * control through its id, and the captions and group boxes that share -1 cannot be told apart that
 * way.
 */
#include "resources/baffle_editor_ids.h"

namespace {

// Edits add a border to the tab stop that the check boxes and buttons also carry.
constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;
constexpr std::uint32_t kTab = STYLE_TABSTOP;
using K = Control_Kind;

// The four numbers after the text are x, y, width and height, then an optional style. The canvas
// fills the left side up to x = 1 + 237 = 238; the right column starts at 242 and ends by 346. The
// piston list is only 12 units high, and LIST_NO_INTEGRAL_HEIGHT keeps that height from being cut
// to whole rows.
constexpr Control_Template kControls[] = {
    {K::Static_Canvas, IDC_BAFFLE_CANVAS, nullptr, 1, 1, 237, 253},
    {K::Static_Canvas, IDC_BAFFLE_EDGE_LEGEND, nullptr, 242, 1, 104, 46},
    {K::Check_Box, IDC_BAFFLE_SQUARE, "Square", 242, 48, 32, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_BEVEL, "Bevel", 276, 48, 32, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_ROUND, "Round", 310, 48, 36, 10, kTab},
    {K::Static_Text, -1, "a=", 242, 62, 8, 8},
    {K::Edit, IDC_BAFFLE_BEVEL_A, "", 250, 60, 22, 11, kEdit},
    {K::Static_Text, -1, "b=", 274, 62, 8, 8},
    {K::Edit, IDC_BAFFLE_BEVEL_B, "", 282, 60, 22, 11, kEdit},
    {K::Static_Text, -1, "r=", 306, 62, 8, 8},
    {K::Edit, IDC_BAFFLE_ROUND_R, "", 314, 60, 21, 11, kEdit},
    {K::Static_Text, -1, "cm", 337, 62, 9, 8},
    {K::Group_Box, -1, "Mike-Speaker Dist. + Position", 242, 72, 104, 38},
    {K::Horizontal_Scroll_Bar, IDC_BAFFLE_MIKE_BAR, nullptr, 246, 81, 96, 9, kTab},
    {K::Static_Text, IDC_BAFFLE_MIKE_DISTANCE, "", 246, 92, 96, 8},
    {K::Static_Text, IDC_BAFFLE_MIKE_TEXT, "", 246, 100, 98, 8},
    {K::Check_Box, IDC_BAFFLE_DIRECTIVITY, "Directivity", 242, 112, 50, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_SHOW_PHASE, "Show Phase", 294, 112, 52, 10, kTab},
    {K::Group_Box, -1, "Edit Baffle Shape: Nodes", 242, 123, 104, 44},
    {K::Check_Box, IDC_BAFFLE_ADD, "Add ", 246, 132, 40, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_DELETE, "Delete ", 290, 132, 50, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_INSERT, "Insert After N", 246, 144, 58, 10, kTab},
    {K::Edit, IDC_BAFFLE_INSERT_AFTER, "", 306, 143, 30, 11, kEdit},
    {K::Check_Box, IDC_BAFFLE_MOVE, "Move ", 246, 155, 36, 10, kTab},
    {K::Static_Text, -1, "Raster [cm]", 282, 156, 36, 8},
    {K::Edit, IDC_BAFFLE_RASTER, "", 318, 154, 26, 11, kEdit},
    {K::Group_Box, -1, "Driver's Characteristics", 242, 168, 104, 52},
    {K::Static_Text, -1, "Diameter [cm]", 246, 178, 48, 8},
    {K::Edit, IDC_BAFFLE_DIAMETER, "", 296, 176, 30, 11, kEdit},
    {K::Check_Box, IDC_BAFFLE_TWO_DRIVERS, "I have 2 drivers", 246, 189, 64, 10, kTab},
    {K::Check_Box, IDC_BAFFLE_DIPOLE, "Dipole", 312, 189, 34, 10, kTab},
    {K::Static_Text, IDC_BAFFLE_DRIVER_1_TEXT, "", 246, 200, 98, 8},
    {K::Static_Text, IDC_BAFFLE_DRIVER_2_TEXT, "", 246, 209, 98, 8},
    {K::Static_Text, -1, "Piston Model", 242, 223, 44, 8},
    {K::List_Box, IDC_BAFFLE_PISTON_LIST, nullptr, 288, 221, 24, 12,
     kTab | LIST_NOTIFY | LIST_NO_INTEGRAL_HEIGHT | STYLE_VSCROLL},
    {K::Push_Button, IDC_BAFFLE_EXAMPLE_1, "Example 1", 242, 234, 36, 11, kTab},
    {K::Push_Button, IDC_BAFFLE_EXAMPLE_2, "Example 2", 279, 234, 36, 11, kTab},
    {K::Push_Button, IDC_BAFFLE_PRINT, "Print", 316, 234, 30, 11, kTab},
    {K::Push_Button, IDC_BAFFLE_CLEAR, "Clear", 242, 246, 34, 10, kTab},
    {K::Push_Button, IDC_BAFFLE_PLOT, "Plot", 277, 246, 34, 10, kTab},
    {K::Push_Button, IDC_BAFFLE_DONE, "Done", 312, 246, 34, 10, kTab},
};

}  // namespace

// The 348 x 257 size just encloses the table, whose lowest row ends at 246 + 10 = 256, so a
// further row needs a larger height. The extern declaration in the ids header gives this const
// object external linkage; without it the name would be local to this file.
const Dialog_Template diffraction_calculator_template{
    "DiffractionCalculator", "Enclosure Diffraction Calculator", "Times New Roman", 10, 0, 0,
    348, 257, STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU,
    kControls};
