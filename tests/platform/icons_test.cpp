// Class icons: frames and MDI children of a class with an icon show it.
#include <gtest/gtest.h>

#include "platform/icons.h"
#include "platform/windows.h"

namespace {

// The tests check that the application icon is loaded once and rendered at a requested size, and
// that windows report the icon of their class. The frame's procedure creates the MDI client during
// MSG_CREATE and stores it here, and the test then sends the client a request for a child.
Window g_icon_client = nullptr;

LResult Icon_Frame_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_CREATE) {
    // This frame has no menu to list children in, so the menu is null.
    Mdi_Client_Params params{nullptr, 50};
    g_icon_client = Create_Window(MDI_CLIENT_CLASS, nullptr, STYLE_CHILD | STYLE_VISIBLE, 0, 0,
                                  400, 300, w, nullptr, 1, reinterpret_cast<LParam>(&params));
  }
  // MSG_CREATE goes on to the default procedure too, by then with the new client.
  return Def_Frame_Proc(w, g_icon_client, m, wp, lp);
}

TEST(Icons, ApplicationIconIsOnePictureMadeOnce) {
  Icon icon = Load_Application_Icon();
  ASSERT_NE(icon, nullptr);
  // The same handle comes back, so the icon is not built again.
  EXPECT_EQ(Load_Application_Icon(), icon);
  const Bitmap b = Icon_Picture(icon, 32);
  ASSERT_EQ(b.width, 32);
  ASSERT_EQ(b.height, 32);
  EXPECT_EQ(b.pixels[0] >> 24, 0u) << "corners are see-through";
  // Pixels are stored row by row with opacity in the top byte, so 16 * 32 + 16 is row 16, column
  // 16.
  EXPECT_EQ(b.pixels[16 * 32 + 16] >> 24, 0xFFu) << "the middle is drawn";
  // A null icon or a size of 0 gives an empty picture.
  EXPECT_TRUE(Icon_Picture(nullptr, 32).pixels.empty());
  EXPECT_TRUE(Icon_Picture(icon, 0).pixels.empty());
}

TEST(Icons, FramesAndChildrenShowTheirClassIcon) {
  Window_Class frame_class{"Icon_Test_Frame", Icon_Frame_Proc};
  frame_class.icon = Load_Application_Icon();
  ASSERT_TRUE(Register_Window_Class(frame_class));
  Window_Class child_class{"Icon_Test_Child", Def_MDI_Child_Proc};
  child_class.icon = Load_Application_Icon();
  ASSERT_TRUE(Register_Window_Class(child_class));
  ASSERT_TRUE(Register_Window_Class({"Icon_Test_Plain", Def_Window_Proc}));

  Window frame = Create_Window("Icon_Test_Frame", "Frame", STYLE_OVERLAPPED_WINDOW, 0, 0, 500, 400,
                               nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(g_icon_client, nullptr);
  EXPECT_EQ(Get_Window_Icon(frame), Load_Application_Icon());
  Mdi_Create_Params p{"Icon_Test_Child", "Child", 10, 10, 200, 150};
  Window child = reinterpret_cast<Window>(
      Send_Message(g_icon_client, MSG_MDICREATE, 0, reinterpret_cast<LParam>(&p)));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Get_Window_Icon(child), Load_Application_Icon());

  Window plain = Create_Window("Icon_Test_Plain", "Plain", STYLE_OVERLAPPED_WINDOW, 0, 0, 200, 100,
                               nullptr);
  EXPECT_EQ(Get_Window_Icon(plain), nullptr);
  Destroy_Window(plain);
  Destroy_Window(frame);
  // Asking a destroyed window gives null.
  EXPECT_EQ(Get_Window_Icon(frame), nullptr);
  Pump_Messages();
  // The client went with its frame, so the stale handle is cleared.
  g_icon_client = nullptr;
}

}  // namespace
