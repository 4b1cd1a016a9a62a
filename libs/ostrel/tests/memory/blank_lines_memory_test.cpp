// Reading a text of millions of blank lines takes memory in proportion to the text,
// never an object per line: a hostile import of 70 MB once took 4 GB.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "heap_peak.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/read_source.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::track {
namespace {

constexpr std::size_t file_bytes = std::size_t{8} << 20;

// The text read, and the lines kept of it: about twice the text.
constexpr std::size_t bound_per_byte = 3;

std::string repeated(std::string_view head, std::string_view line, std::string_view tail) {
  std::string text(head);
  while (text.size() + line.size() + tail.size() <= file_bytes) text += line;
  return text += tail;
}

struct Shape {
  const char* name;
  std::string text;
  std::size_t expected_lines;  // of the part that is kept
};

TEST(BlankLines, AFileOfThemReadsInAboutItsOwnSize) {
  const std::vector<Shape> shapes = {
      {"empty lines before any heading", repeated("", "\n", ""), file_bytes},
      {"white space lines before any heading", repeated("", " \t\r\n", ""), file_bytes / 4},
      {"empty lines inside a layer, then a note", repeated("# Layers\n## lead\n", "\n", "beep 0 0 1\n"), 0},
      {"white space lines in a section nobody reads", repeated("# Notes\n", "  \n", "end\n"), 0},
  };
  const tavrin::test::ScratchFolder scratch("blank-lines");
  for (const Shape& shape : shapes) {
    const auto path = scratch.write("import.track", shape.text);
    testing::reset_heap_peak();
    const std::size_t before = testing::heap_bytes();
    auto text = read_source(path);
    ASSERT_TRUE(text) << shape.name;
    auto document = multisong::TrackDocument::parse_with(*text, false);
    ASSERT_TRUE(document) << shape.name << ": " << document.error().message();
    if (shape.expected_lines > 0) {
      EXPECT_EQ(document->preamble.size(), shape.expected_lines) << shape.name;
    }
    EXPECT_LE(testing::heap_peak() - before, bound_per_byte * shape.text.size()) << shape.name;
  }
}

}  // namespace
}  // namespace ostrel::track
