/*
 * Checks that read_file returns a regular file byte for byte and answers everything else, or a
 * file over the limit, with an error code. Contents are compared directly; the refusals come from
 * a table whose entries each set up one path and name the error expected for it.
 */
#include "morvane/read_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "tavrin_test/scratch_folder.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;

TEST(ReadFile, ReadsARegularFileWhole) {
  const tavrin::test::ScratchFolder scratch;
  // The length is given because a string built from the bare literal would end at the NUL.
  const std::string bytes("a\0\xff\r\n", 5);
  const auto read = read_file(scratch.write("song.track", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
}

TEST(ReadFile, ReadsFilesOfEverySizeWhole) {
  const tavrin::test::ScratchFolder scratch;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65'536}, std::size_t{65'537},
                                 std::size_t{3'000'001}}) {
    std::string bytes(size, '\0');
    // The division shifts the pattern, which would otherwise repeat every 256 bytes: byte 0 is 0
    // and byte 256 is 1. A block lost or repeated on the way therefore shows.
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>(at * 7 + at / 251);
    const auto read = read_file(scratch.write("song.track", bytes));
    ASSERT_TRUE(read) << size;
    EXPECT_EQ(*read, bytes) << size;
  }
}

// The system's own files say they are empty and hold text all the same: what the
// size said when opened only sets the first room taken.
TEST(ReadFile, AFileLongerThanItsSizeSaidIsReadWhole) {
  const auto read = read_file("/proc/self/status");
  ASSERT_TRUE(read);
  // Text from inside the file and the final newline together show that reading went on past a
  // reported size of zero.
  EXPECT_NE(read->find("VmRSS:"), std::string::npos);
  EXPECT_EQ(read->back(), '\n');
}

struct Refused {
  const char* name;
  // Runs only when its case is reached, and returns the path to read.
  std::function<fs::path(const tavrin::test::ScratchFolder&)> make;
  std::error_code expected;
};

TEST(ReadFile, AnythingButASmallRegularFileIsRefusedAtOnce) {
  const tavrin::test::ScratchFolder scratch;
  const std::vector<Refused> cases = {
      {"endless device", [](const auto&) { return fs::path("/dev/zero"); }, ReadRefusal::NotRegularFile},
      {"FIFO without a writer",
       [](const auto& folder) {
         // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a
         // read_file that waited would hang the test.
         const fs::path fifo = folder / "pipe.track";
         ::mkfifo(fifo.c_str(), 0600);
         return fifo;
       },
       ReadRefusal::NotRegularFile},
      {"folder", [](const auto& folder) { return folder.path(); }, std::make_error_code(std::errc::is_a_directory)},
      {"missing file", [](const auto& folder) { return folder / "missing.track"; },
       std::make_error_code(std::errc::no_such_file_or_directory)},
      {"huge file",
       [](const auto& folder) {
         const fs::path huge = folder / "huge.track";
         folder.write("huge.track", "");
         // One byte over the default limit, the smallest size that must be refused.
         fs::resize_file(huge, max_document_bytes + 1);  // sparse: nothing is written
         return huge;
       },
       ReadRefusal::TooLarge},
  };
  for (const Refused& refused : cases) {
    const auto read = read_file(refused.make(scratch));
    ASSERT_FALSE(read) << refused.name;
    // An error from a system call and one made from std::errc can differ in category; the default
    // condition brings the expected one to a form that both match.
    EXPECT_EQ(read.error(), refused.expected.default_error_condition()) << refused.name;
  }
}

TEST(ReadFile, TheLimitCountsWhatIsRead) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.track", "12345");
  // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
  EXPECT_TRUE(read_file(file, 5));
  EXPECT_EQ(read_file(file, 4).error(), ReadRefusal::TooLarge);
}

TEST(ReadFile, RefusalsSayWhatIsWrong) {
  EXPECT_EQ(make_error_code(ReadRefusal::NotRegularFile).message(), "not a regular file");
  EXPECT_EQ(make_error_code(ReadRefusal::TooLarge).message(), "file too large to open as a document");
}

}  // namespace
}  // namespace morvane
