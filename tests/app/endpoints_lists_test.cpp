// The endpoint lists: names, count and the chosen id, with and without the preferences
// window, and the bounds of the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/audio_endpoints.h"
#include "records/frame_handles.h"
#include "app/preferences_window.h"
#include "app/frame_window.h"
#include "records/record_settings.h"
#include "engine/engine_controls.h"
#include "platform/controls.h"
#include "platform/windows.h"
#include "prefs_test_support.h"
#include "support/scoped_global.h"

namespace {

// What the fake enumeration reports next.
std::vector<Audio_Endpoint> g_endpoints;
// Returned by the fake after it has filled the list, so E_FAIL here models an enumeration that
// delivers some names and then fails.
Audio_Result g_result = S_OK;

// Ignores the direction, so capture and render see the same devices. The list is copied before the
// result is returned, which means a failure still hands over its entries.
Audio_Result Fake_Enumeration(Audio_Direction, std::vector<Audio_Endpoint>& out) {
  out = g_endpoints;
  return g_result;
}

// Ids and names carry the position: Endpoints(2) gives "hw:card0" / "card 0" and "hw:card1" /
// "card 1". A second prefix tells fresh entries from ones left by an earlier listing.
std::vector<Audio_Endpoint> Endpoints(int count, const std::string& prefix = "card") {
  std::vector<Audio_Endpoint> list;
  for (int i = 0; i < count; ++i)
    list.push_back({"hw:" + prefix + std::to_string(i), prefix + " " + std::to_string(i)});
  return list;
}

// Runs the listing with no preferences window, so only the global names, count and id are checked.
// These globals outlive a test, hence the reset before each one.
class Endpoint_Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Endpoint_Enumerator(Fake_Enumeration);
    g_result = S_OK;
    // A failed enumeration leaves the ids as they were, so one left by an earlier test could
    // otherwise satisfy a check here.
    pwszID_Delta_Capture.clear();
    pwszID_Delta_Render.clear();
    capture_device_count = 0;
    // Clearing the first byte is enough to make each slot an empty C string.
    for (auto& name : capture_device_names) name[0] = 0;
  }
  void TearDown() override {
    // A null enumerator brings back the real enumeration for the tests that follow.
    Set_Endpoint_Enumerator(nullptr);
  }
  Scoped_Globals saved_{capture_device_index, render_device_index};
};

TEST_F(Endpoint_Lists, ChosenPositionGivesItsId) {
  g_endpoints = Endpoints(2);
  capture_device_index = 1;
  List_Capture_Endpoints();
  EXPECT_EQ(capture_device_count, 2);
  EXPECT_STREQ(capture_device_names[0], "card 0");
  EXPECT_STREQ(capture_device_names[1], "card 1");
  EXPECT_EQ(pwszID_Delta_Capture, "hw:card1");
  EXPECT_EQ(pwszID_Delta_Render, "") << "the render side is listed on its own";
}

TEST_F(Endpoint_Lists, PositionPastTheListClearsTheId) {
  // Six devices first, then three: slots 3 to 5 then hold old names, and index 5 lies past the new
  // count.
  g_endpoints = Endpoints(6);
  capture_device_index = 5;
  List_Capture_Endpoints();
  ASSERT_EQ(pwszID_Delta_Capture, "hw:card5");
  g_endpoints = Endpoints(3, "new");
  List_Capture_Endpoints();
  EXPECT_EQ(capture_device_count, 3);
  EXPECT_STREQ(capture_device_names[2], "new 2");
  EXPECT_STREQ(capture_device_names[5], "card 5") << "slots past the count keep their names";
  EXPECT_EQ(pwszID_Delta_Capture, "") << "never the id of a device that is gone";
}

TEST_F(Endpoint_Lists, OnlyTheFirstHundredAreListed) {
  g_endpoints = Endpoints(130);
  // Position 120 exists among the 130 devices reported but not among the listed slots, so the old
  // id must be cleared and not replaced by "hw:card120".
  capture_device_index = 120;
  pwszID_Delta_Capture = "hw:old";
  List_Capture_Endpoints();
  EXPECT_EQ(capture_device_count, ENDPOINT_SLOTS);
  EXPECT_STREQ(capture_device_names[99], "card 99");
  EXPECT_EQ(pwszID_Delta_Capture, "");
}

TEST_F(Endpoint_Lists, LongNamesAreCutToTheirSlot) {
  // The 700 characters exceed a slot. The expected length is one less than the slot size because
  // the last byte holds the terminator.
  g_endpoints = {{"hw:x", std::string(700, 'n')}};
  capture_device_index = 0;
  List_Capture_Endpoints();
  EXPECT_EQ(std::string(capture_device_names[0]), std::string(ENDPOINT_NAME_BYTES - 1, 'n'));
}

TEST_F(Endpoint_Lists, FailedEnumerationKeepsTheCountAndTheId) {
  g_endpoints = Endpoints(4);
  capture_device_index = 3;
  List_Capture_Endpoints();
  // The failing pass delivers one entry, which overwrites slot 0, while the count stays 4 and the
  // id stays that of position 3. Count and id therefore change only when the enumeration succeeds.
  g_endpoints = Endpoints(1, "part");
  g_result = E_FAIL;
  List_Capture_Endpoints();
  EXPECT_EQ(capture_device_count, 4);
  EXPECT_STREQ(capture_device_names[0], "part 0") << "names found before the failure stay";
  EXPECT_EQ(pwszID_Delta_Capture, "hw:card3");
}

// The same fake enumeration with a live preferences window, to check that its list box follows the
// global slots and that a pick in it reaches the index.
class Endpoint_Lists_In_Window : public windows_test::Records_Fixture {
 protected:
  void SetUp() override {
    Records_Fixture::SetUp();
    Set_Endpoint_Enumerator(Fake_Enumeration);
    g_result = S_OK;
    g_endpoints = Endpoints(3);
    // Set before the window exists; the old value was already saved when the fixture object was
    // constructed.
    render_device_index = 2;
    ASSERT_GT(Register_Window_Classes(), 0);
    window_ = Create_Window(PREFERENCES_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 1016, 720,
                            nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the records set up by the base fixture are still there.
    Destroy_Window(window_);
    Set_Endpoint_Enumerator(nullptr);
    Records_Fixture::TearDown();
  }
  Window window_ = nullptr;
  Scoped_Global<int> saved_index_{render_device_index};
};

TEST_F(Endpoint_Lists_In_Window, ListEntriesShowTheSlotsAndTheChoice) {
  List_Render_Endpoints();
  Window list = Preferences_Device_List(Audio_Direction::Render);
  ASSERT_NE(list, nullptr);
  // The box has one entry per slot, not per device: three devices still give ENDPOINT_SLOTS
  // entries, and the first three carry the names.
  EXPECT_EQ(List_Get_Count(list), ENDPOINT_SLOTS);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(List_Get_Text(list, i), render_device_names[i]);
  EXPECT_EQ(List_Get_Selection(list), 2);
  EXPECT_EQ(pwszID_Delta_Render, "hw:card2");

  // Choosing another entry takes effect at the next enumeration.
  List_Set_Caret_Index(list, 0);
  // The selection notification is sent by hand, as a pick by the user would cause it. It moves the
  // index; the id is looked up when the list is made again.
  Send_Message(window_, MSG_COMMAND, Make_WParam(ID_RENDER_DEVICE_LIST, LIST_SELCHANGE),
               reinterpret_cast<LParam>(list));
  EXPECT_EQ(render_device_index, 0);
  List_Render_Endpoints();
  EXPECT_EQ(pwszID_Delta_Render, "hw:card0");
}

}  // namespace

#include <filesystem>

#include "platform/sim_audio.h"
#include "records/preferences_file.h"
#include "support/test_card.h"

namespace {

// The tests' private ALSA configuration in the real enumeration: the test card's pcms are
// listed in both directions, a chosen one goes into the preferences file by its position,
// and after a restart (the file read back, the lists made again) the same pcm is chosen.
class Configured_Pcm_Choice : public windows_test::Records_Fixture {
 protected:
  void SetUp() override {
    Records_Fixture::SetUp();
    // Skipping in SetUp keeps the test body from running, so the later lines may rely on the test
    // card being configured.
    if (!Use_Test_Card()) GTEST_SKIP() << "no test card configuration";
    Sim_Audio_Set_Hardware_Listed(true);
    Set_Endpoint_Enumerator(nullptr);
    Default_Preferences(*pref_data);
  }
  // Finds the first listed name that contains the pcm in parentheses, or -1 if there is none. The
  // parentheses make the match exact: "(tq_card)" is not found in "(tq_card2)".
  static int Position_Of(const char (&names)[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES], int count, const char* pcm) {
    const std::string wanted = std::string("(") + pcm + ")";
    for (int i = 0; i < count; ++i)
      if (std::string(names[i]).find(wanted) != std::string::npos) return i;
    return -1;
  }
  Scoped_Globals saved_{capture_device_index, render_device_index};
};

TEST_F(Configured_Pcm_Choice, ListedChosenStoredAndFoundAgainAfterARestart) {
  // This first pass serves to learn the positions. The ids follow from the second pass, once the
  // indices are set.
  List_Capture_Endpoints();
  List_Render_Endpoints();
  const int capture_at = Position_Of(capture_device_names, capture_device_count, "tq_loop");
  const int render_at = Position_Of(render_device_names, render_device_count, "tq_card");
  ASSERT_GE(capture_at, 0) << "the capture list lacks the test card";
  ASSERT_GE(render_at, 0) << "the render list lacks the test card";
  capture_device_index = capture_at;
  render_device_index = render_at;
  List_Capture_Endpoints();
  List_Render_Endpoints();
  EXPECT_EQ(pwszID_Delta_Capture, "tq_loop");
  EXPECT_EQ(pwszID_Delta_Render, "tq_card");

  const std::string path = Test_Card_Dir() + "/TQ_Preferences.pre";
  // Packing comes before writing so that the file holds the indices just chosen.
  Pack_Preferences();
  ASSERT_EQ(Write_Preferences_File(nullptr, path.c_str()), 1);
  // A restart: nothing of the choice is left but the file.
  capture_device_index = render_device_index = 0;
  pwszID_Delta_Capture.clear();
  pwszID_Delta_Render.clear();
  // Reading brings back positions, not ids, so both lists must be made again before the ids can be
  // compared. This works because the enumeration order is the same.
  ASSERT_EQ(Read_Preferences_File(path.c_str()), 1);
  List_Capture_Endpoints();
  List_Render_Endpoints();
  EXPECT_EQ(pwszID_Delta_Capture, "tq_loop");
  EXPECT_EQ(pwszID_Delta_Render, "tq_card");
  // Keeps the written file from staying behind in the test card's directory.
  std::filesystem::remove(path);
}

}  // namespace
