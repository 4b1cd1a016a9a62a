// Names in other scripts as the window draws them: in glyphs of their own, not in
// the replacement character's box that a font without them shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.hpp"
#include "screen_picture.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Each name beside one of as many replacement characters, which a font lacking the
// name's characters would draw in its place.
struct Pair {
  std::string name;
  std::string boxes;
};

const std::array<Pair, 4> pairs{{
    {"e\u0301", "e\uFFFD"},                                                    // a combining accent
    {"\u05E9\u05DC\u05D5\u05DD", "\uFFFD\uFFFD\uFFFD\uFFFD"},                  // Hebrew
    {"\u0645\u0631\u062D\u0628\u0627", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},      // Arabic
    {"\u65E5\u8A9E", "\uFFFD\uFFFD"},                                          // Japanese
}};

// The Sounds tab of the default layout lists the sounds in byte order, a row every 28
// pixels from y = 270, their names from x = 13.
constexpr int first_row_y = 270;
constexpr int row_pitch = 28;

// Which pixels of a row's label differ clearly from the panel behind it: the label's
// shape, whatever colour the name gives it.
std::vector<bool> label_shape(const ScreenPicture& picture, int row) {
  const int top = first_row_y + row * row_pitch - 12;
  const std::array<int, 3> panel = picture.colour(150, top + 12);
  std::vector<bool> shape;
  for (int y = top; y < top + 24; ++y) {
    for (int x = 8; x < 120; ++x) {
      const std::array<int, 3> pixel = picture.colour(x, y);
      shape.push_back(std::abs(pixel[0] - panel[0]) + std::abs(pixel[1] - panel[1]) + std::abs(pixel[2] - panel[2]) > 90);
    }
  }
  return shape;
}

int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  int count = 0;
  for (std::size_t index = 0; index < a.size() && index < b.size(); ++index) count += a[index] != b[index] ? 1 : 0;
  return count;
}

TEST(WindowGlyphs, NamesInOtherScriptsAreDrawnInTheirOwnGlyphs) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  ScratchFolder folder{"glyphs"};
  std::string text = "# Sounds\n\n";
  for (const Pair& pair : pairs) text += "## " + pair.name + "\nsine 1\n\n## " + pair.boxes + "\nsine 1\n\n";
  const fs::path song = folder.write("scripts.track", text);
  const fs::path shot = folder / "shot.ppm";
  const ProgramRun run = run_tavrin({song.string()}, {{"SDL_VIDEODRIVER"},
                                                      {{"TAVRIN_SHOT", shot.string()},
                                                       {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                                                       {"XDG_DATA_HOME", (folder / "data").string()},
                                                       {"XDG_CONFIG_HOME", (folder / "config").string()}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ScreenPicture picture = read_screen_picture(shot);
  ASSERT_TRUE(picture.valid());
  // In byte order the names come first, then the rows of boxes, shortest first.
  const std::array<int, 4> name_rows{0, 2, 3, 4};
  const std::array<int, 4> box_rows{1, 6, 7, 5};
  for (std::size_t index = 0; index < pairs.size(); ++index) {
    const std::vector<bool> name = label_shape(picture, name_rows[index]);
    const std::vector<bool> boxes = label_shape(picture, box_rows[index]);
    EXPECT_GT(std::count(boxes.begin(), boxes.end(), true), 20) << "the boxes drawn, row " << box_rows[index];
    EXPECT_GT(differing(name, boxes), 40) << "name " << index << " is drawn as its replacement boxes";
  }
}

}  // namespace
}  // namespace tavrin::test
