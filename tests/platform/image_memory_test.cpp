// Copies of a filled image: private writes, reset, page-wise whole copies, plain memory refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image_memory.h"

namespace {

// A filled image is mapped several times, and the tests check that each mapping behaves like a
// private copy whose pages become its own only when written. The fixture creates and fills the
// image, New_Copy maps it and remembers the mapping, and TearDown unmaps the copies before
// releasing the image. Owned_Image_Bytes makes page ownership visible, always in whole pages.
const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
// Five and a half pages, so the last page is partly outside the image.
const std::size_t kBytes = 5 * kPage + kPage / 2;

// The cast wraps at 256. Byte 0 is 3 and byte 10 is 73, so the values written by the tests differ
// from it there.
unsigned char Image_Byte(std::size_t i) { return static_cast<unsigned char>(i * 7 + 3); }

class Image_Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    image = Create_Memory_Image(kBytes, [](void* at) {
      auto* b = static_cast<unsigned char*>(at);
      for (std::size_t i = 0; i < kBytes; ++i) b[i] = Image_Byte(i);
    });
    ASSERT_NE(image, nullptr);
  }
  void TearDown() override {
    for (void* c : copies) Unmap_Image_Copy(c);
    Release_Memory_Image(image);
  }
  // May return null, so callers check the result. Only successful mappings are listed for
  // TearDown.
  unsigned char* New_Copy() {
    auto* c = static_cast<unsigned char*>(Map_Image_Copy(image));
    if (c) copies.push_back(c);
    return c;
  }
  static bool Is_Image(const unsigned char* c) {
    for (std::size_t i = 0; i < kBytes; ++i)
      if (c[i] != Image_Byte(i)) return false;
    return true;
  }
  Memory_Image* image = nullptr;
  std::vector<void*> copies;
};

TEST_F(Image_Memory, A_Copy_Reads_The_Image_And_Keeps_Its_Writes_To_Itself) {
  unsigned char* a = New_Copy();
  unsigned char* b = New_Copy();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Is_Image(a));
  EXPECT_EQ(Owned_Image_Bytes(a), 0u) << "reading takes no page of its own";
  a[2 * kPage + 5] = 0;
  a[kBytes - 1] = 0;
  // The writes touch pages 2 and 5. The last page is only half used by the image but still counts
  // in full.
  EXPECT_EQ(Owned_Image_Bytes(a), 2 * kPage);
  EXPECT_TRUE(Is_Image(b));
  unsigned char* c = New_Copy();
  EXPECT_TRUE(Is_Image(c)) << "a later copy sees the image, not another copy's writes";

  ASSERT_TRUE(Restore_Image_Copy(a));
  EXPECT_TRUE(Is_Image(a));
  EXPECT_EQ(Owned_Image_Bytes(a), 0u);
}

TEST_F(Image_Memory, A_Whole_Copy_Moves_The_Owned_Pages_And_Restores_The_Rest) {
  unsigned char* from = New_Copy();
  unsigned char* to = New_Copy();
  ASSERT_TRUE(from && to);
  from[0] = 1;                  // first page
  from[kBytes - 1] = 2;         // the partial last page
  to[3 * kPage] = 9;            // a page only the destination changed
  from[kPage + 1] = Image_Byte(kPage + 1);  // written, yet equal to the image
  ASSERT_TRUE(Copy_Image_Copy(to, from));
  EXPECT_EQ(std::memcmp(to, from, kBytes), 0);
  // The source never wrote page 3, so the destination's change there is undone and its page given
  // back.
  EXPECT_EQ(to[3 * kPage], Image_Byte(3 * kPage));
  // Pages 0, 1 and 5. Page 1 counts because it was written, even though its bytes equal the image.
  EXPECT_EQ(Owned_Image_Bytes(to), 3 * kPage);
  // Copying onto itself succeeds and keeps the private bytes.
  EXPECT_TRUE(Copy_Image_Copy(to, to));
  EXPECT_EQ(to[0], 1);
}

TEST_F(Image_Memory, Plain_Memory_And_Copies_Of_Another_Image_Are_Refused_Unchanged) {
  std::vector<unsigned char> plain(kBytes, 4);
  unsigned char* copy = New_Copy();
  ASSERT_NE(copy, nullptr);
  copy[0] = 8;
  EXPECT_FALSE(Is_Image_Copy(plain.data()));
  EXPECT_FALSE(Restore_Image_Copy(plain.data()));
  EXPECT_FALSE(Copy_Image_Copy(plain.data(), copy));
  EXPECT_FALSE(Copy_Image_Copy(copy, plain.data()));
  EXPECT_FALSE(Unmap_Image_Copy(plain.data()));
  EXPECT_FALSE(Is_Image_Copy(copy + 1)) << "only the start of a copy names it";
  EXPECT_EQ(plain[0], 4);
  EXPECT_EQ(copy[0], 8);

  // Same size as the fixture's image, so the refusal below can only come from it being a different
  // one.
  Memory_Image* other = Create_Memory_Image(kBytes, nullptr);
  ASSERT_NE(other, nullptr);
  void* foreign = Map_Image_Copy(other);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(foreign)[kBytes - 1], 0) << "an image starts zeroed";
  EXPECT_FALSE(Copy_Image_Copy(copy, foreign));
  EXPECT_EQ(copy[0], 8);
  EXPECT_TRUE(Unmap_Image_Copy(foreign));
  Release_Memory_Image(other);
}

TEST_F(Image_Memory, A_Copy_Outlives_Its_Image_But_Can_No_Longer_Be_Reset) {
  unsigned char* copy = New_Copy();
  ASSERT_NE(copy, nullptr);
  copy[10] = 0;
  Release_Memory_Image(image);
  // Keeps TearDown from releasing the same image twice.
  image = nullptr;
  EXPECT_EQ(copy[11], Image_Byte(11));
  // The reset fails and leaves the written 0 at byte 10 in place.
  EXPECT_FALSE(Restore_Image_Copy(copy));
  EXPECT_EQ(copy[10], 0);
  EXPECT_TRUE(Unmap_Image_Copy(copy));
  // The copy was unmapped by hand above, so TearDown must not do it again.
  copies.clear();
}

}  // namespace
