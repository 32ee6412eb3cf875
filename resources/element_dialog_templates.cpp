// Templates of the element dialogs and of the copy-speaker and plot-control dialogs.
#include <array>

#include "platform/modal_dialogs.h"
#include "resources/element_dialog_ids.h"

namespace {

// Edits take both flags by hand; leaving out STYLE_TABSTOP would make the Tab key skip the field.
constexpr std::uint32_t kEdit = STYLE_BORDER | STYLE_TABSTOP;
// Shared by the three element dialogs, whose templates give 0, 0 as position and leave the
// placement to DIALOG_CENTER.
constexpr std::uint32_t kStyle =
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME | DIALOG_CENTER;
// Differs from kStyle only in lacking DIALOG_CENTER. The two dialogs using it carry positions of
// their own, -110, 10 and 11, 10, which centring would override.
constexpr std::uint32_t kSmallStyle = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME;

// The order of entries is also the tab order: port edit, Done, then Cancel, although Cancel lies
// to the left of Done on screen. "Node" is a start text under an id of its own, so it can be
// replaced at run time.
constexpr std::array<Control_Template, 5> kInputPort = {{
    {Control_Kind::Static_Text, ID_PORT_LABEL, "Port", 10, 12, 24, 8},
    {Control_Kind::Edit, ID_PORT_EDIT, "", 36, 10, 30, 12, kEdit},
    {Control_Kind::Static_Text, ID_PORT_NODE, "Node", 72, 12, 50, 8},
    {Control_Kind::Default_Push_Button, IDOK, "Done", 80, 32, 40, 14, STYLE_TABSTOP},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 34, 32, 40, 14, STYLE_TABSTOP},
}};

// The group boxes stack with gaps of 3 units: the first ends at 3 + 42 = 45 and the next starts at
// 48. A taller group therefore means moving all entries below it and raising the template's height
// of 232. The port edit and node text reuse the ids of the input-port dialog. Captions and units
// with id -1 cannot be told apart by id, while the two "10.0cm" texts have ids because they show
// values. The array size must match the list: a larger one compiles and leaves zeroed entries at
// the end.
constexpr std::array<Control_Template, 27> kOutputPort = {{
    {Control_Kind::Group_Box, -1, "Driver File Name", 5, 3, 250, 42},
    {Control_Kind::Edit, ID_DRIVER_PATH, "", 12, 14, 236, 12, kEdit},
    {Control_Kind::Push_Button, ID_DRIVER_BROWSE, "Browse", 12, 29, 50, 12, STYLE_TABSTOP},
    {Control_Kind::Push_Button, ID_DRIVER_CLEAR, "Clear Loaded Driver", 68, 29, 80, 12,
     STYLE_TABSTOP},
    {Control_Kind::Group_Box, -1, "Driver's Frequency Response HBT Equalized Between", 5, 48,
     250, 28},
    {Control_Kind::Edit, ID_DRIVER_F1, "", 12, 59, 60, 12, kEdit},
    {Control_Kind::Static_Text, -1, "Hz  and", 76, 61, 34, 8},
    {Control_Kind::Edit, ID_DRIVER_F2, "", 112, 59, 60, 12, kEdit},
    {Control_Kind::Static_Text, -1, "Hz", 176, 61, 20, 8},
    {Control_Kind::Group_Box, -1, "Sound Card Output Assignment", 5, 79, 250, 40},
    {Control_Kind::Edit, ID_PORT_EDIT, "", 12, 90, 30, 12, kEdit},
    {Control_Kind::Static_Text, ID_PORT_NODE, "Node", 48, 92, 60, 8},
    {Control_Kind::Check_Box, ID_DRIVER_PLOT, "Include This Port in Filter Plots", 112, 90, 136,
     10, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_DRIVER_REVERSE, "Reverse Phase", 112, 104, 80, 10,
     STYLE_TABSTOP},
    {Control_Kind::Group_Box, -1, "Channel Delay ---------------- Distance [cm]", 5, 122, 250,
     26},
    {Control_Kind::Edit, ID_DRIVER_DELAY, "", 12, 132, 60, 12, kEdit},
    {Control_Kind::Static_Text, -1, "ms", 76, 134, 14, 8},
    {Control_Kind::Static_Text, ID_DRIVER_DELAY_DISTANCE, "10.0cm", 112, 134, 80, 8},
    {Control_Kind::Group_Box, -1, "CABS Delay ------------------- Distance [cm]", 5, 151, 250,
     26},
    {Control_Kind::Edit, ID_DRIVER_CABS, "", 12, 161, 60, 12, kEdit},
    {Control_Kind::Static_Text, -1, "ms", 76, 163, 14, 8},
    {Control_Kind::Static_Text, ID_DRIVER_CABS_DISTANCE, "10.0cm", 112, 163, 80, 8},
    {Control_Kind::Group_Box, -1, "Channel Gain", 5, 180, 250, 26},
    {Control_Kind::Edit, ID_DRIVER_GAIN, "", 12, 190, 80, 12, kEdit},
    {Control_Kind::Static_Text, -1, "dB", 96, 192, 14, 8},
    {Control_Kind::Default_Push_Button, IDOK, "Done", 205, 212, 50, 14, STYLE_TABSTOP},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 149, 212, 50, 14, STYLE_TABSTOP},
}};

// LIST_NOTIFY makes a list report selection changes and double clicks to the dialog. LIST_SORT is
// absent, so entries keep the order in which they are added.
constexpr std::uint32_t kList = STYLE_BORDER | STYLE_TABSTOP | LIST_NOTIFY | STYLE_VSCROLL;

// One group box heads both lists, its dashes pushing "Filter Type" towards the right-hand list at
// x 124; a change of font or caption shifts that heading. The lists have no text of their own and
// start empty, so they must be filled when the dialog opens.
constexpr std::array<Control_Template, 14> kFilterControls = {{
    {Control_Kind::Group_Box, 400, "Filter Configuration --------------------- Filter Type", 5,
     3, 230, 100},
    {Control_Kind::List_Box, ID_FILTER_CONFIGURATION, nullptr, 12, 14, 100, 84, kList},
    {Control_Kind::List_Box, ID_FILTER_TYPE, nullptr, 124, 14, 104, 84, kList},
    {Control_Kind::Group_Box, -1, "Element cut-off/center frequency", 5, 106, 230, 26},
    {Control_Kind::Edit, ID_FILTER_FREQUENCY, "", 12, 116, 60, 12, kEdit},
    {Control_Kind::Static_Text, -1, "Hz", 76, 118, 14, 8},
    {Control_Kind::Group_Box, 100, "Q-Circuit and Shelving", 5, 135, 230, 26},
    {Control_Kind::Static_Text, -1, "Gain", 12, 147, 18, 8},
    {Control_Kind::Edit, ID_FILTER_GAIN, "", 32, 145, 50, 12, kEdit},
    {Control_Kind::Static_Text, -1, "dB       Q/R", 86, 147, 50, 8},
    {Control_Kind::Edit, ID_FILTER_Q_R, "", 138, 145, 50, 12, kEdit},
    {Control_Kind::Check_Box, ID_FILTER_BYPASS, "By-pass This Element", 12, 168, 100, 10,
     STYLE_TABSTOP},
    {Control_Kind::Default_Push_Button, IDOK, "Done", 185, 166, 50, 14, STYLE_TABSTOP},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 129, 166, 50, 14, STYLE_TABSTOP},
}};

// The index is the row number r of both columns, so reordering the names changes which speaker the
// ids ID_COPY_SOURCE + r and ID_COPY_TARGET + r stand for.
constexpr const char* kRowLabels[COPY_SPEAKER_ROWS] = {
    "Front Left", "Center",     "Front Right", "Rear Left", "Subwoofer",
    "Subwoofer 2", "Rear Right", "Side Left",   "Side Right"};

// Builds the list at compile time, so that both columns come from one loop and cannot drift apart.
// The slots are 0 and 1 for the group boxes, 2 to 10 for the sources, 11 to 19 for the targets,
// and 20 and 21 for the buttons.
constexpr std::array<Control_Template, 22> Copy_Speaker_Controls() {
  std::array<Control_Template, 22> c{};
  c[0] = {Control_Kind::Group_Box, 10, "Copy This Speaker", 2, 2, 75, 107};
  c[1] = {Control_Kind::Group_Box, 20, "To This Speaker", 78, 2, 75, 107};
  // Row 4, "Subwoofer", fills slots 6 and 15 with ids 4954 and 4964 at y = 15 + 40 = 55. The last
  // row ends at 95 + 8 = 103, inside the group boxes, which end at 109. The id bases are 10 apart,
  // so an eleventh row would run into the target ids.
  for (int r = 0; r < COPY_SPEAKER_ROWS; ++r) {
    c[2 + r] = {Control_Kind::Check_Box, ID_COPY_SOURCE + r, kRowLabels[r], 15, 15 + 10 * r, 55,
                8, STYLE_TABSTOP};
    // The offset 11 is the 2 group boxes plus the 9 source rows; it has to grow with
    // COPY_SPEAKER_ROWS, as do the button slots and the array size.
    c[11 + r] = {Control_Kind::Check_Box, ID_COPY_TARGET + r, kRowLabels[r], 90, 15 + 10 * r,
                 55, 8, STYLE_TABSTOP};
  }
  c[20] = {Control_Kind::Default_Push_Button, IDOK, "Done", 123, 114, 30, 12, STYLE_TABSTOP};
  c[21] = {Control_Kind::Push_Button, IDCANCEL, "Cancel", 86, 114, 30, 12, STYLE_TABSTOP};
  return c;
}
// Being constexpr, this forces the builder to run in the compiler, where a write past slot 21 is
// an error instead of memory damage.
constexpr auto kCopySpeaker = Copy_Speaker_Controls();

// The boxes stand in screen order, which is not the family order of PLOT_FAMILY_BOXES: "Inverted
// HBT Error + Filter" comes fourth here but eleventh there for SPL. Code that maps a box to its
// family must go through the id, not the position in this list.
constexpr std::array<Control_Template, 16> kPlots = {{
    {Control_Kind::Group_Box, 10, "Show Following SPL Plots", 2, 2, 134, 76},
    {Control_Kind::Check_Box, ID_PLOT_FILTER_SPL, "Selected Filter", 15, 15, 57, 8, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_DRIVER_SPL, "Measured Loudspeaker Driver ", 15, 25, 109, 8,
     STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_HBT_SPL, "Inverted HBT Error ", 15, 35, 105, 8,
     STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_HBT_FILTER_SPL, "Inverted HBT Error + Filter", 15, 45, 109,
     8, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_FINAL_SPL, "Corrected Loudspeaker Driver", 15, 55, 109, 8,
     STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_SYSTEM_SPL, "Corrected System", 15, 65, 105, 8,
     STYLE_TABSTOP},
    {Control_Kind::Group_Box, 20, "Show Following Phase Plots", 2, 80, 134, 76},
    {Control_Kind::Check_Box, ID_PLOT_FILTER_PHASE, "Selected Filter", 15, 92, 69, 8,
     STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_DRIVER_PHASE, "Measured Loudspeaker Driver ", 15, 102, 109,
     8, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_HBT_PHASE, "Inverted HBT Error ", 15, 112, 105, 8,
     STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_HBT_FILTER_PHASE, "Inverted HBT Error + Filter", 15, 122,
     109, 8, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_FINAL_PHASE, "Corrected Loudspeaker Driver", 15, 132, 109,
     8, STYLE_TABSTOP},
    {Control_Kind::Check_Box, ID_PLOT_SYSTEM_PHASE, "Corrected System", 15, 142, 105, 8,
     STYLE_TABSTOP},
    {Control_Kind::Default_Push_Button, IDOK, "Done", 140, 104, 25, 14, STYLE_TABSTOP},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 140, 76, 25, 14, STYLE_TABSTOP},
}};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without that
// include it would be private to this file and other files would fail to link.
const Dialog_Template enter_input_port_template{
    "EnterInputPort", "Enter Sound Card INPUT Port", "MS Sans Serif", 8, 0, 0, 130, 52,
    kStyle, kInputPort};
const Dialog_Template enter_output_port_template{
    "EnterOutputPort", "Driver And Output Port Control", "MS Sans Serif", 8, 0, 0, 260, 232,
    kStyle, kOutputPort};
const Dialog_Template enter_behringer_template{
    "EnterBehringer", "Filter And Voicing Element Data", "MS Sans Serif", 8, 0, 0, 240, 186,
    kStyle, kFilterControls};
// Sizes are in dialog units, which scale with the font, so another font or point size resizes the
// whole dialog. The negative x starts it left of the origin from which its position is measured.
const Dialog_Template copy_speaker_template{"Quillon_Copy_Speaker", "Copy Speaker Control",
                                            "Times New Roman", 10, -110, 10, 156, 129,
                                            kSmallStyle, kCopySpeaker};
const Dialog_Template plot_control_template{"Quillon_Plots", "Plot Control", "Times New Roman",
                                            10, 11, 10, 170, 159, kSmallStyle, kPlots};
