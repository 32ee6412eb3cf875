/*
 * Builds small RIFF images in memory, walks them and checks the layout that comes back: chunk
 * order, body offsets, sizes and the truncated flag. Put32 and Put_Id write single fields,
 * Put_Chunk joins them into chunks, and Riff puts the 12-byte header in front of the finished
 * body. Ids turns the chunks found into one string, so their order and number are compared
 * together. Damaged input comes from altering the bytes or from passing Riff a size that does not
 * match. The last test walks the same kind of image through a stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/riff_chunks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
  // RIFF numbers are stored low byte first: 100 becomes 0x64, 0, 0, 0.
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so a short id must carry its own space, as
// "fmt " does.
void Put_Id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A chunk with a body of `size` bytes of value `fill`, padded to an even length.
void Put_Chunk(Bytes& b, const char* id, std::uint32_t size, bool pad = true) {
  Put_Id(b, id);
  // The size field leaves out the pad byte. A body of 7 is declared as 7 but takes 8 + 7 + 1 = 16
  // bytes of the file.
  Put32(b, size);
  b.insert(b.end(), size, std::uint8_t(0x5A));
  if (pad && (size & 1)) b.push_back(0);
}

// A negative riff_size means the true one, which counts the form id and the body but not the first
// 8 bytes. Any other value is stored as given, so a test can make the header disagree with the
// body.
Bytes Riff(const char* form, const Bytes& body, std::int64_t riff_size = -1) {
  Bytes b;
  Put_Id(b, "RIFF");
  Put32(b, riff_size < 0 ? std::uint32_t(4 + body.size()) : std::uint32_t(riff_size));
  Put_Id(b, form);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::string Ids(const Riff_Layout& l) {
  std::string s;
  for (const Riff_Chunk& c : l.chunks) s += std::string(c.id, 4) + "|";
  return s;
}

TEST(Riff_Chunks, Walks_Chunks_In_Order_Over_Odd_Pad_Bytes) {
  Bytes body;
  Put_Chunk(body, "fmt ", 16);
  Put_Chunk(body, "LIST", 7);  // odd size: one pad byte follows
  Put_Chunk(body, "data", 10);
  const Bytes file = Riff("WAVE", body);
  const Riff_Layout l = Walk_Riff_Bytes(file.data(), file.size());
  ASSERT_TRUE(l.Is_Form("WAVE"));
  EXPECT_FALSE(l.truncated);
  EXPECT_EQ(Ids(l), "fmt |LIST|data|");
  const Riff_Chunk* data = l.Find("data");
  ASSERT_NE(data, nullptr);
  // The RIFF header takes 12, the whole "fmt " chunk 8 + 16 = 24, the LIST header 8, its body with
  // the pad byte 7 + 1 = 8, and the header of "data" 8: offset 60.
  EXPECT_EQ(data->body_offset, 12u + 24 + 8 + 8 + 8);
  EXPECT_EQ(data->present_size, 10u);
  EXPECT_EQ(l.Find("fact"), nullptr);
}

TEST(Riff_Chunks, Header_Faults) {
  struct Case {
    const char* name;
    Bytes file;
    bool is_riff;
  };
  Bytes short_header = Riff("WAVE", {});
  // One byte less than the 12 that the header needs.
  short_header.resize(11);
  Bytes not_riff = Riff("WAVE", {});
  not_riff[0] = 'X';
  const Case cases[] = {
      {"empty", {}, false},
      {"cut inside the header", short_header, false},
      {"wrong magic", not_riff, false},
      {"other form", Riff("AVI ", {}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Riff_Layout l = Walk_Riff_Bytes(c.file.data(), c.file.size());
    EXPECT_EQ(l.is_riff, c.is_riff);
    EXPECT_FALSE(l.Is_Form("WAVE"));
    EXPECT_TRUE(l.chunks.empty());
  }
}

TEST(Riff_Chunks, A_Body_Past_The_End_Is_Listed_With_What_Is_There) {
  Bytes body;
  Put_Chunk(body, "fmt ", 16);
  Put_Chunk(body, "data", 100);
  Bytes file = Riff("WAVE", body);
  // The full image is 12 + 24 + 108 = 144 bytes, and 104 remain. The data body starts at 44, so 60
  // of its declared 100 bytes are there.
  file.resize(file.size() - 40);  // cut the data short
  const Riff_Layout l = Walk_Riff_Bytes(file.data(), file.size());
  ASSERT_TRUE(l.truncated);
  const Riff_Chunk* data = l.Find("data");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->truncated());
  EXPECT_EQ(data->declared_size, 100u);
  EXPECT_EQ(data->present_size, 60u);
}

TEST(Riff_Chunks, A_Header_Cut_In_Half_Ends_The_Walk) {
  Bytes body;
  Put_Chunk(body, "fmt ", 16);
  // The RIFF size counts these three bytes, so the walk expects a chunk here but cannot read its
  // 8-byte header. It reports the cut and lists no partial chunk.
  body.insert(body.end(), {'d', 'a', 't'});
  const Bytes file = Riff("WAVE", body);
  const Riff_Layout l = Walk_Riff_Bytes(file.data(), file.size());
  EXPECT_TRUE(l.truncated);
  EXPECT_EQ(Ids(l), "fmt |");
}

TEST(Riff_Chunks, Chunks_Behind_The_Riff_Size_Are_Not_Inside_It) {
  Bytes body;
  Put_Chunk(body, "fmt ", 16);
  Put_Chunk(body, "data", 8);
  // 28 bytes counted from offset 8 end the RIFF at 36, exactly where "data" begins. Nothing inside
  // that range is missing, so the layout is not truncated.
  const Bytes file = Riff("WAVE", body, 4 + 24);  // the RIFF ends after "fmt "
  const Riff_Layout l = Walk_Riff_Bytes(file.data(), file.size());
  EXPECT_FALSE(l.truncated);
  EXPECT_EQ(Ids(l), "fmt |");
}

TEST(Riff_Chunks, A_File_Walks_As_Its_Bytes_Do) {
  Bytes body;
  Put_Chunk(body, "fmt ", 16);
  Put_Chunk(body, "data", 9);
  const Bytes bytes = Riff("WAVE", body);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // After the write the stream stands at its end, so the walk has to position it itself. The
  // layout is read only after the stream is closed and must not depend on it.
  const Riff_Layout from_file = Walk_Riff_File(f, bytes.size());
  std::fclose(f);
  EXPECT_EQ(Ids(from_file), "fmt |data|");
  EXPECT_EQ(from_file.Find("data")->body_offset, Walk_Riff_Bytes(bytes.data(), bytes.size()).Find("data")->body_offset);
}

}  // namespace
