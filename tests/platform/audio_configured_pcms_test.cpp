// The endpoint lists with a private ALSA configuration: the pcms it shows are listed by
// their names and descriptions, and open through the same layer call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/audio_stream.h"
#include "platform/sim_audio.h"

namespace {

// Our own pcms beside the system's configuration, which the file includes first.
constexpr const char* PRIVATE_CONFIGURATION = R"(</usr/share/alsa/alsa.conf>
pcm.tq_list_both { type null hint { show on description "Both Ways Test Pcm" } }
pcm.tq_list_other { type null hint { show on description "Second Test Pcm" } }
)";

class Configured_Pcms_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/alsa/alsa.conf")) GTEST_SKIP() << "no ALSA configuration";
    const char* old = std::getenv("ALSA_CONFIG_PATH");
    had_old_ = old != nullptr;
    if (old) old_ = old;
    path_ = std::filesystem::temp_directory_path() / ("tq_configured_pcms_" + std::to_string(::getpid()) + ".conf");
    std::ofstream(path_) << PRIVATE_CONFIGURATION;
    setenv("ALSA_CONFIG_PATH", path_.c_str(), 1);
    Sim_Audio_Set_Hardware_Listed(true);
  }
  void TearDown() override {
    if (had_old_) {
      setenv("ALSA_CONFIG_PATH", old_.c_str(), 1);
    } else {
      unsetenv("ALSA_CONFIG_PATH");
    }
    std::filesystem::remove(path_);
  }

  static std::vector<Audio_Endpoint> List(Audio_Direction direction) {
    std::vector<Audio_Endpoint> list;
    EXPECT_EQ(Enumerate_Audio_Endpoints(direction, list), S_OK);
    return list;
  }
  static const Audio_Endpoint* Find(const std::vector<Audio_Endpoint>& list, const std::string& id) {
    for (const Audio_Endpoint& e : list)
      if (e.id == id) return &e;
    return nullptr;
  }

  std::filesystem::path path_;
  std::string old_;
  bool had_old_ = false;
};

TEST_F(Configured_Pcms_Test, ListedForTheirDirectionsByNameAndOpened) {
  struct Row {
    const char* id;
    bool capture, render;
    const char* shown;
  };
  const Row rows[] = {
      {"tq_list_both", true, true, "Both Ways Test Pcm (tq_list_both)"},
      {"tq_list_other", true, true, "Second Test Pcm (tq_list_other)"},
  };
  const std::vector<Audio_Endpoint> capture = List(Audio_Direction::Capture);
  const std::vector<Audio_Endpoint> render = List(Audio_Direction::Render);
  for (const Row& row : rows) {
    for (Audio_Direction d : {Audio_Direction::Capture, Audio_Direction::Render}) {
      const bool wanted = d == Audio_Direction::Capture ? row.capture : row.render;
      const Audio_Endpoint* e = Find(d == Audio_Direction::Capture ? capture : render, row.id);
      ASSERT_EQ(e != nullptr, wanted) << row.id << (d == Audio_Direction::Capture ? " capture" : " render");
      if (!e) continue;
      EXPECT_EQ(e->friendly_name, row.shown);
      // The stored id finds it again, and the layer opens it as it is.
      EXPECT_TRUE(Find_Audio_Endpoint(d, row.id, nullptr));
    }
    // Listed or not, the layer opens a configured pcm by its name as it is.
    std::unique_ptr<Audio_Stream> stream;
    EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Render, row.id, &stream), S_OK) << row.id;
  }
  // They come after the simulated endpoints, which keep their places.
  for (const std::vector<Audio_Endpoint>* list : {&capture, &render}) {
    std::size_t sim = 0, ours = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].id == SIM_MEASURE_ENDPOINT_ID) sim = i;
      if ((*list)[i].id == "tq_list_both") ours = i;
    }
    EXPECT_LT(sim, ours);
  }
}

}  // namespace
