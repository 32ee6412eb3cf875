/*
 * Exercises the file layer under the record loaders and savers. A save, in one call or streamed
 * through Atomic_File_Writer, builds a temporary beside the target and replaces the target only
 * once complete, so a failure leaves the old content and no leftover. The readers accept regular
 * files only and differ in what they ask of the size: exact, at least a prefix, or no more than a
 * limit. The reason for a failed save is kept between calls until a later save succeeds.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <numeric>
#include <vector>

#include "records/safe_file_io.h"
#include "records_test_support.h"

using namespace records_test;

namespace {

// Byte i is seed + 7i modulo 256, so seed 3 gives 3, 10, 17. Different seeds give different
// content, which lets a test tell old data from new.
std::vector<unsigned char> Pattern(std::size_t size, unsigned char seed) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return bytes;
}

}  // namespace

TEST(Safe_File_Io, Atomic_Write_Replaces_The_File_And_Leaves_No_Temporary) {
  Temp_Folder dir;
  const std::string path = dir.File("record.bin");
  Write_Bytes(path, "old", 3);
  const auto data = Pattern(100000, 3);
  ASSERT_EQ(Write_File_Atomically(path, data.data(), data.size()), File_Result::ok);
  EXPECT_EQ(Read_Bytes(path), data);
  // Counts everything in the folder: a result of 1 means that only the target is left and no
  // temporary remains. The cast to void keeps the unused loop variable from causing a warning.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Safe_File_Io, Write_Beyond_The_File_Size_Limit_Keeps_The_Old_File) {
  Temp_Folder dir;
  const std::string path = dir.File("record.bin");
  const auto old_content = Pattern(5000, 9);
  Write_Bytes(path, old_content.data(), old_content.size());
  const auto data = Pattern(1 << 20, 1);
  File_Result result;
  {
    // 64 KiB lets the save start but not finish the 1 MiB, which gives io_error and not
    // cannot_open. The result is carried out of the block, so the checks run without the limit.
    File_Size_Limit limit(64 * 1024);
    result = Write_File_Atomically(path, data.data(), data.size());
  }
  EXPECT_EQ(result, File_Result::io_error);
  EXPECT_EQ(Read_Bytes(path), old_content);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file must be removed";
}

TEST(Safe_File_Io, Write_Into_A_Vanished_Folder_Fails) {
  std::string path;
  {
    // Leaving the block removes the folder, so not even a temporary can be created there; hence
    // cannot_open.
    Temp_Folder dir;
    path = dir.File("record.bin");
  }
  const auto data = Pattern(10, 0);
  EXPECT_EQ(Write_File_Atomically(path, data.data(), data.size()), File_Result::cannot_open);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Safe_File_Io, Exact_Read_Needs_The_Exact_Size) {
  Temp_Folder dir;
  const auto data = Pattern(4096, 5);
  struct Case {
    std::size_t file_size;
    File_Result expected;
  };
  for (const Case& c : {Case{4095, File_Result::wrong_size}, Case{4097, File_Result::wrong_size},
                        Case{0, File_Result::wrong_size}, Case{4096, File_Result::ok}}) {
    const std::string path = dir.File("f" + std::to_string(c.file_size));
    // The same seed as data, so the files of 4095 and 4097 bytes hold the right bytes as far as
    // they go. Only their size can get them refused.
    const auto content = Pattern(c.file_size, 5);
    Write_Bytes(path, content.data(), content.size());
    std::vector<unsigned char> scratch(4096, 0xEE);
    EXPECT_EQ(Read_File_Exact(path, scratch.data(), scratch.size()), c.expected) << c.file_size;
    if (c.expected == File_Result::ok) {
      EXPECT_EQ(scratch, data);
    }
  }
  std::vector<unsigned char> scratch(16);
  EXPECT_EQ(Read_File_Exact(dir.File("missing"), scratch.data(), 16), File_Result::cannot_open);
  // A folder can often be opened for reading on POSIX systems, so the refusal has to come from a
  // check of the file type.
  EXPECT_EQ(Read_File_Exact(dir.path(), scratch.data(), 16), File_Result::cannot_open);
}

TEST(Safe_File_Io, Prefix_Read_Fills_Only_What_The_File_Holds) {
  Temp_Folder dir;
  const std::string path = dir.File("short.bin");
  Write_Bytes(path, "abc", 3);
  std::vector<unsigned char> scratch(8, 'x');
  // Starts at a value no read here can return, so the count must have been written by the call.
  std::size_t got = 99;
  ASSERT_EQ(Read_File_Prefix(path, scratch.data(), scratch.size(), &got), File_Result::ok);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(scratch.begin(), scratch.end()), "abcxxxxx");

  // A file larger than the buffer is no error for a prefix read: 20 bytes into a buffer of 8 gives
  // ok and a count of 8. Read_File_Exact would answer wrong_size.
  const auto longer = Pattern(20, 0);
  Write_Bytes(path, longer.data(), longer.size());
  ASSERT_EQ(Read_File_Prefix(path, scratch.data(), scratch.size(), &got), File_Result::ok);
  EXPECT_EQ(got, 8u);
  EXPECT_TRUE(std::equal(scratch.begin(), scratch.end(), longer.begin()));
}

// A save through a link writes the linked file, which keeps its permission bits; the link stays.
TEST(Safe_File_Io, Save_Through_A_Link_Writes_The_Linked_File) {
  namespace fs = std::filesystem;
  Temp_Folder dir;
  fs::create_directory(dir.File("projects"));
  const std::string target = dir.File("projects/Stereo.HIF");
  Write_Bytes(target, "old", 3);
  // A newly created file would not have these bits by itself, so the replacement must take them
  // over from the old target.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string relative_link = dir.File("Relative.HIF");
  const std::string link_to_link = dir.File("Chain.HIF");
  // The relative text counts from the folder of the link, not from the working directory. The
  // second link points to the first, so a save must follow the chain to its end; replacing the
  // name it was given would turn the link into a plain file.
  fs::create_symlink("projects/Stereo.HIF", relative_link);
  fs::create_symlink(relative_link, link_to_link);
  unsigned char seed = 1;
  for (const std::string& link : {relative_link, link_to_link}) {
    // A new seed for each link, so the second check cannot pass on what the first save wrote.
    const auto data = Pattern(1000, seed++);
    ASSERT_EQ(Write_File_Atomically(link, data.data(), data.size()), File_Result::ok) << link;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(Read_Bytes(target), data) << link;
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  // A link to a file not yet there creates that file.
  const std::string dangling = dir.File("New.HIF");
  fs::create_symlink("projects/New.HIF", dangling);
  const auto data = Pattern(10, 9);
  ASSERT_EQ(Write_File_Atomically(dangling, data.data(), data.size()), File_Result::ok);
  EXPECT_EQ(Read_Bytes(dir.File("projects/New.HIF")), data);
  EXPECT_TRUE(fs::is_symlink(dangling));
}

TEST(Safe_File_Io, Names_Up_To_The_Length_Limit_Save) {
  Temp_Folder dir;
  // The length covers the whole name with its extension. 255 bytes is the usual limit for one
  // name, so a temporary named by adding a suffix to the target's name would be too long to
  // create.
  for (std::size_t length : {250u, 255u}) {
    const std::string path = dir.File(std::string(length - 4, 'w') + ".WFR");
    const auto data = Pattern(64, static_cast<unsigned char>(length));
    ASSERT_EQ(Write_File_Atomically(path, data.data(), data.size()), File_Result::ok) << length;
    EXPECT_EQ(Read_Bytes(path), data);
  }
}

// A FIFO in place of a file is refused without opening it (an open for reading would wait
// for a writer for ever); a directory too.
TEST(Safe_File_Io, Loads_Refuse_What_Is_Not_A_Regular_File) {
  Temp_Folder dir;
  const std::string fifo = dir.File("TQ_Preferences.pre");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<unsigned char> scratch(8, 'x');
  std::size_t got = 99;
  for (const std::string& path : {fifo, dir.path()}) {
    EXPECT_EQ(Read_File_Prefix(path, scratch.data(), scratch.size(), &got), File_Result::cannot_open);
    // A refusal sets the count to 0 and does not leave the caller's old value of 99.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(Read_File_Exact(path, scratch.data(), scratch.size()), File_Result::cannot_open);
  }
  EXPECT_EQ(std::string(scratch.begin(), scratch.end()), "xxxxxxxx");
}

// The streaming form: pieces written one after another replace the file only at Commit; a
// writer given up before it leaves the old file and no temporary behind.
TEST(Safe_File_Io, Streamed_Save_Replaces_Only_At_Commit) {
  Temp_Folder dir;
  const std::string path = dir.File("take.wav");
  Write_Bytes(path, "old", 3);
  // The pieces differ in size and seed, so a lost or swapped piece shows in the joined bytes.
  const auto first = Pattern(5000, 1), second = Pattern(7000, 2);
  {
    Atomic_File_Writer writer;
    ASSERT_EQ(writer.Begin(path), File_Result::ok);
    ASSERT_TRUE(writer.Write(first.data(), first.size()));
    EXPECT_EQ(Read_Bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
  }  // given up
  EXPECT_EQ(Read_Bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);

  Atomic_File_Writer writer;
  ASSERT_EQ(writer.Begin(path), File_Result::ok);
  ASSERT_TRUE(writer.Write(first.data(), first.size()));
  ASSERT_TRUE(writer.Write(second.data(), second.size()));
  ASSERT_EQ(writer.Commit(), File_Result::ok);
  std::vector<unsigned char> both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(Read_Bytes(path), both);
}

TEST(Safe_File_Io, Failed_Saves_Name_The_Systems_Reason) {
  std::string gone;
  {
    Temp_Folder dir;
    gone = dir.File("record.bin");
  }
  const auto data = Pattern(10, 0);
  ASSERT_EQ(Write_File_Atomically(gone, data.data(), data.size()), File_Result::cannot_open);
  EXPECT_EQ(Last_Write_Failure_Reason(), "No such file or directory");
  // Adds the reason left by the latest save after a blank line, so it must be called before
  // another save changes that reason.
  EXPECT_EQ(With_Write_Failure_Reason("Unable To SAVE"), "Unable To SAVE\n\nNo such file or directory");

  Temp_Folder dir;
  const std::string path = dir.File("record.bin");
  // Big enough to break the limit below, which gives a second kind of failure whose reason must
  // replace the first.
  const auto big = Pattern(1 << 20, 1);
  {
    File_Size_Limit limit(64 * 1024);
    ASSERT_EQ(Write_File_Atomically(path, big.data(), big.size()), File_Result::io_error);
  }
  EXPECT_EQ(Last_Write_Failure_Reason(), "File too large");
  ASSERT_EQ(Write_File_Atomically(path, data.data(), data.size()), File_Result::ok);
  EXPECT_EQ(Last_Write_Failure_Reason(), "") << "a save that succeeds clears the reason";
}

// The one checked open: the size is known and bounded before anything is read.
TEST(Safe_File_Io, Whole_Reads_Check_The_Size_First) {
  Temp_Folder dir;
  const std::string small = dir.File("small.txt"), sparse = dir.File("sparse.txt");
  Write_Bytes(small, "12345", 5);
  // Claims 1 TiB while taking almost no disk space. A reader that allocated or read before
  // checking the size would run out of memory or time.
  Make_Sparse_File(sparse, std::size_t{1} << 40);
  std::vector<char> data(3, 'x');
  // The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4. The vector is
  // replaced, not appended to, and a refusal for size leaves it empty.
  EXPECT_EQ(Read_Whole_File(small, 5, &data), File_Result::ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), "12345");
  EXPECT_EQ(Read_Whole_File(small, 4, &data), File_Result::too_large);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(Read_Whole_File(sparse, 64 << 20, &data), File_Result::too_large);
  EXPECT_EQ(Read_Whole_File(dir.path(), 64 << 20, &data), File_Result::cannot_open);
  std::size_t got = 0;
  std::vector<unsigned char> scratch(8);
  // The last argument limits the size of the file, not the bytes read: 5 bytes would fit the
  // buffer of 8, but the file is over the limit of 4.
  EXPECT_EQ(Read_File_Prefix(small, scratch.data(), 8, &got, 4), File_Result::too_large);
  Input_File file;
  std::uint64_t size = 0;
  // Success hands over both the open file and its size, so a caller can size its buffer before the
  // first read.
  ASSERT_EQ(Open_Regular_File(small, 100, &file, &size), File_Result::ok);
  EXPECT_EQ(size, 5u);
  EXPECT_NE(file.get(), nullptr);
}
