#include "resources/dialog_templates.h"

// No controls: the compare page creates its button itself; the frequency window moves the
// page to (3, 27) and makes it fill the window.
const Dialog_Template mls_spl_page_template{
    "TAB_MLS_Spl", nullptr, "MS Sans Serif", 8, 0, 0, 20, 20,
    std::uint32_t{STYLE_CHILD} | STYLE_VISIBLE, {}};
