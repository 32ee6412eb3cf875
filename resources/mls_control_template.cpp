#include "resources/dialog_templates.h"

// The dialog holds only its tab control, which its procedure creates; the frame moves it
// to its slot with its fixed size of 300 x 770 pixels.
const Dialog_Template mls_control_template{
    "TAB_MLS_Control", "MLS Measurements Control", "MS Sans Serif", 8, 0, 0, 200, 500,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU, {}};
