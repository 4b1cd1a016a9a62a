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
  const std::string bytes("a\0\xff\r\n", 5);
  const auto read = read_file(scratch.write("song.track", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
}

struct Refused {
  const char* name;
  std::function<fs::path(const tavrin::test::ScratchFolder&)> make;
  std::error_code expected;
};

TEST(ReadFile, AnythingButASmallRegularFileIsRefusedAtOnce) {
  const tavrin::test::ScratchFolder scratch;
  const std::vector<Refused> cases = {
      {"endless device", [](const auto&) { return fs::path("/dev/zero"); }, ReadRefusal::NotRegularFile},
      {"FIFO without a writer",
       [](const auto& folder) {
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
         fs::resize_file(huge, max_document_bytes + 1);  // sparse: nothing is written
         return huge;
       },
       ReadRefusal::TooLarge},
  };
  for (const Refused& refused : cases) {
    const auto read = read_file(refused.make(scratch));
    ASSERT_FALSE(read) << refused.name;
    EXPECT_EQ(read.error(), refused.expected.default_error_condition()) << refused.name;
  }
}

TEST(ReadFile, TheLimitCountsWhatIsRead) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.track", "12345");
  EXPECT_TRUE(read_file(file, 5));
  EXPECT_EQ(read_file(file, 4).error(), ReadRefusal::TooLarge);
}

TEST(ReadFile, RefusalsSayWhatIsWrong) {
  EXPECT_EQ(make_error_code(ReadRefusal::NotRegularFile).message(), "not a regular file");
  EXPECT_EQ(make_error_code(ReadRefusal::TooLarge).message(), "file too large to open as a document");
}

}  // namespace
}  // namespace morvane
