/*
 * Fills status structs by hand and checks the texts built from them: which control each one goes
 * to, and how its number is written.
 */
#include "players/engine_status_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(Engine_Status_Texts, Texts_Of_The_Live_Players) {
  Engine_Status s;
  s.pt_ms = 3.0625f;
  s.frame = 41;
  s.d1_slot = 1;
  s.buffers = 2;
  const auto texts = Engine_Status_Texts(s);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].control, 50);
  EXPECT_EQ(texts[0].text, "Pt=3.6  ");
  EXPECT_EQ(texts[2].text, "Fr=41");
  EXPECT_EQ(texts[3].control, 5031);
  EXPECT_EQ(texts[4].text, "Buffers=2 ");

  // Slot 1 sent the text to control 5031 above; slot 0 sends it to 5030.
  s.d1_slot = 0;
  EXPECT_EQ(Engine_Status_Texts(s)[3].control, 5030) << "the two D1 texts take turns";
}

TEST(Wav_Status_Texts, Texts_Of_The_Player) {
  Wav_Run_Status s;
  // Tenths of a percent: 123 is shown as 12.3%.
  s.played_tenths.store(123);
  s.frame.store(42);
  s.pt_ms.store(1.25f);
  s.lt_ms.store(10.5f);
  s.lt_slot.store(1);
  const auto texts = Wav_Status_Texts(s);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].control, 5030);
  EXPECT_EQ(texts[0].text, "Played=12.3%");
  EXPECT_EQ(texts[1].text, "Fr=42");
  EXPECT_EQ(texts[2].text, "Pt=1.25  ");
  EXPECT_EQ(texts[3].control, 5036);
  EXPECT_EQ(texts[3].text, "Lt=10.50");

  // Slot 1 gave control 5036, slot 0 gives 5032.
  s.lt_slot.store(0);
  EXPECT_EQ(Wav_Status_Texts(s)[3].control, 5032) << "the two Lt texts take turns";
}

}  // namespace
