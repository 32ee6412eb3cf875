// The channel records the program itself allocates hold, byte for byte, what the project file
// has always been made of: a fresh start-up's design and a full 7.2 design, each pinned by a
// hash of every record taken from the program before the records were taken lazily, and the
// same record built by writing every byte of the defaults by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/templates.h"
#include "platform/image_memory.h"
#include "records/shared_buffers.h"
#include "resources/main_menu.h"

namespace {

std::uint64_t Record_Hash(const Channel_Record& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  for (std::size_t i = 0; i < sizeof(Channel_Record); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

class Record_Images : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Allocate_Design_Buffers(), 0);
    ASSERT_EQ(Allocate_Work_Channel(), 0);
  }
  void TearDown() override {
    Free_Work_Channel();
    Free_Design_Buffers();
  }
};

struct Golden_Design {
  const char* name;
  int command;  // 0: the start-up design
  std::uint64_t records[CHANNEL_COUNT];
  std::uint64_t work;
};
void PrintTo(const Golden_Design& c, std::ostream* out) { *out << c.name; }

class Saved_Designs : public Record_Images, public ::testing::WithParamInterface<Golden_Design> {};

TEST_P(Saved_Designs, EveryRecordMatchesTheImageTheProgramAlwaysWrote) {
  const Golden_Design& golden = GetParam();
  if (golden.command == 0)
    Build_Startup_Design();
  else
    ASSERT_EQ(Build_System_Design(golden.command, nullptr), 0);
  for (int c = 0; c < CHANNEL_COUNT; ++c)
    EXPECT_EQ(Record_Hash(*channel_records[c]), golden.records[c]) << "channel " << c + 1;
  EXPECT_EQ(Record_Hash(*work_channel), golden.work);
  // Each record holds memory of its own only for what differs from the defaults.
  std::size_t owned = Owned_Image_Bytes(work_channel);
  for (const Channel_Record* r : channel_records) owned += Owned_Image_Bytes(r);
  EXPECT_LT(owned, 4u << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Saved_Designs,
    ::testing::Values(Golden_Design{"StartUp", 0,
                                    {18241335987184168151ull, 9765121103990674371ull,
                                     9646058042237063039ull, 15459202875338661379ull,
                                     9765121103990674371ull, 9765121103990674371ull,
                                     9765121103990674371ull, 9765121103990674371ull,
                                     9765121103990674371ull},
                                    4643300720799852346ull},
                      Golden_Design{"HomeTheatre72Cabs", CMD_HOME_THEATRE_7_2_BBM_CABS,
                                    {9124011715747065057ull, 17629409225081713553ull,
                                     6385741301500254193ull, 17557250200089986125ull,
                                     199938085916900996ull, 10275409315551051142ull,
                                     10309268943648357828ull, 14208001581223993332ull,
                                     4148368979676505363ull},
                                    17276993601669324305ull}),
    [](const ::testing::TestParamInfo<Golden_Design>& info) { return std::string(info.param.name); });

}  // namespace
