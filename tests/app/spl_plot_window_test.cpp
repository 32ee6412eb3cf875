// The design plot window as the class table registers it: a paint runs the painter and sets
// the title of the output layout.
#include <gtest/gtest.h>

#include <string>

#include "app/frame_window.h"
#include "design/spl_plot_window.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/design_curves.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace {

// Creates the window through its registered class, sizes it, forces one paint, then checks what
// that paint left behind: the caption, two sample pixels and, after destruction, the cleared
// global handle.
TEST(SPL_Plot_Window, PaintDrawsThePlotAndTitlesTheLayout) {
  Register_Window_Classes();
  Create_Frame_GDI_Objects();
  // Layout 1 is the one whose caption reads "16 Outputs" below.
  Scoped_Global<int> layout(output_layout, 1);
  Scoped_Global<int> channel(active_channel, 0);
  Scoped_Global<Window> handle(spl_plot_window);
  Window w = Create_Window("SPL_Plotting", "", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE, 0, 0, 700,
                           450, nullptr);
  ASSERT_NE(w, nullptr);
  // Set by hand so that the null check after Destroy_Window proves the handle was cleared.
  spl_plot_window = w;
  Show_Window(w, SHOW_SHOW);
  Send_Message(w, MSG_SIZE, 0, Make_LParam(680, 420));
  Invalidate_Window(w, nullptr, true);
  // Paints at once, without a message loop; the caption was created empty, so the text checked
  // next was set later.
  Update_Window(w);
  EXPECT_EQ(Get_Window_Text(w), "Tessaline Frequency Domain, 16 Outputs");
  const Bitmap picture = Window_Picture(w);
  ASSERT_GT(picture.width, 300);
  // The mask drops the top byte, leaving red highest: 158, 194, 216 gives 0x9EC2D8.
  EXPECT_EQ(picture.At(300, 200) & 0xFFFFFF, 0xFFFFFFu) << "the plot area is white";
  EXPECT_EQ(picture.At(10, 200) & 0xFFFFFF, 0x9EC2D8u)  // RGB(158, 194, 216)
      << "the class background outside it";
  Destroy_Window(w);
  EXPECT_EQ(spl_plot_window, nullptr);
}

}  // namespace
