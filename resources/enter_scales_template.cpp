/*
 * Lays out the printout dialog as a constant list of controls and wraps it in the template that
 * other code opens by its extern name. The printer texts and the scale text start empty and have
 * named ids, so they are filled at run time, while the plain captions carry bare numbers. The list
 * order sets the tab order, which begins with Done and Cancel although they sit at the bottom.
 */
#include "resources/dialog_templates.h"

namespace {

// Ids 1 and 2 are IDOK and IDCANCEL. Landscape and Portrait are two independent check boxes, so
// the template does not keep them exclusive; that is up to the dialog's procedure. The scale list
// has LIST_SORT, which orders entries as text, "10" before "5", so an entry's index need not be
// the order in which it was added.
constexpr Control_Template kControls[] = {
    {Control_Kind::Default_Push_Button, 1, "Done", 12, 156, 47, 13, STYLE_TABSTOP},
    {Control_Kind::Push_Button, 2, "Cancel", 78, 156, 45, 13, STYLE_TABSTOP},
    {Control_Kind::Group_Box, 11, "Detected Printer", 3, 1, 132, 46},
    {Control_Kind::Static_Text, 10, "Type:", 6, 12, 28, 8},
    {Control_Kind::Static_Text, 20, "Model:", 6, 23, 28, 8},
    {Control_Kind::Static_Text, 30, "Port:", 6, 34, 28, 8},
    {Control_Kind::Static_Text, ID_PRINT_PRINTER_DRIVER, "", 37, 12, 95, 8},
    {Control_Kind::Static_Text, ID_PRINT_PRINTER_NAME, "", 37, 23, 95, 8},
    {Control_Kind::Static_Text, ID_PRINT_PRINTER_PORT, "", 37, 34, 95, 8},
    {Control_Kind::Group_Box, 12, "Orientation", 3, 49, 68, 35},
    {Control_Kind::Static_Text, 50, "Landscape", 7, 60, 40, 8},
    {Control_Kind::Check_Box, ID_PRINT_LANDSCAPE, "", 53, 59, 10, 10, STYLE_TABSTOP},
    {Control_Kind::Static_Text, 60, "Portrait", 8, 71, 40, 8},
    {Control_Kind::Check_Box, ID_PRINT_PORTRAIT, "", 53, 71, 10, 10, STYLE_TABSTOP},
    {Control_Kind::Group_Box, 13, "Select Scale", 78, 49, 57, 77},
    {Control_Kind::List_Box, ID_PRINT_SCALE_LIST, nullptr, 85, 65, 44, 32,
     STYLE_BORDER | STYLE_VSCROLL | STYLE_TABSTOP | LIST_SORT | LIST_NOTIFY},
    {Control_Kind::Static_Text, 70, "Scale:", 83, 104, 24, 8},
    {Control_Kind::Static_Text, ID_PRINT_SCALE_TEXT, "", 108, 104, 24, 8},
    {Control_Kind::Group_Box, 14, "Left-Top Corner", 3, 87, 69, 39},
    {Control_Kind::Static_Text, 90, "X Offset:", 10, 100, 31, 8},
    {Control_Kind::Edit, ID_PRINT_X_OFFSET, "", 42, 98, 25, 12, STYLE_BORDER | STYLE_TABSTOP},
    {Control_Kind::Static_Text, 100, "Y Offset:", 10, 113, 31, 8},
    {Control_Kind::Edit, ID_PRINT_Y_OFFSET, "", 42, 112, 25, 12, STYLE_BORDER | STYLE_TABSTOP},
    {Control_Kind::Group_Box, 10, "Screen Colors To Capture:", 3, 128, 132, 24},
    {Control_Kind::Edit, ID_PRINT_COLOURS, "", 7, 137, 70, 12, STYLE_BORDER | STYLE_TABSTOP},
};

}  // namespace

const Dialog_Template enter_scales_template{
    "EnterScales", "Printout Control", "MS Sans Serif", 8, 0, 0, 140, 174,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME | DIALOG_CENTER, kControls};
