#include "resources/dialog_templates.h"

// The dialog holds only its tab control (290 x 741 pixels at 1, 1), which its procedure
// creates; the frame moves it to its slot with its fixed size of 300 x 770 pixels, which the
// template's size does not exceed.
const Dialog_Template mls_control_template{
    "TAB_MLS_Control", "MLS Measurements Control", "MS Sans Serif", 8, 0, 0, 196, 496,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, {}};
