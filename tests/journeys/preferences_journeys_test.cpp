// A setting changed by hand in the preferences window reaches the preferences file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "journey_steps.h"
#include "records/frame_handles.h"
#include "records/preferences_record.h"
#include "records/shared_buffers.h"

namespace journey {
namespace {

// Switches Autostart on through the preferences window, leaves by the menu, then reads the flag
// back from the raw file. The file is opened only after Run returns, since the exit writes it.
TEST(PreferencesJourney, AutostartClickedOnIsWrittenAtExit) {
  Journey j;
  int seen = -1;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("File", "Preferences");
    Window preferences = j.Wait_For_Class("Preferences_Child");
    ASSERT_NE(preferences, nullptr);
    // Starting from 0 matters: with 1 already set, the wait below would pass without the click.
    ASSERT_EQ(j.On_UI([] { return pref_data->Autostart; }), 0);
    j.Click_Control_Text(preferences, "AUTOSTART");
    j.Wait_Until("the click to reach the record", [] { return pref_data->Autostart == 1; });
    Exit_Through_Menu(j);
  });
  std::ifstream file(j.Start_Dir() / PREFERENCES_FILE_NAME, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  // memcpy reads at a fixed offset, so a short file must stop here.
  ASSERT_EQ(bytes.size(), sizeof(Preferences_Record));
  std::memcpy(&seen, bytes.data() + offsetof(Preferences_Record, Autostart), sizeof seen);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace journey
