// The built program, run as a user runs it.

#include "program_run.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/command_line.hpp"
#include "brevik/accent/accent.hpp"
#include "tavrin/ui/sheet/colours.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// No display of any kind: the window cannot open.
const EnvironmentChange no_display{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TAVRIN_SHOT"}, {}};

TEST(ProgramTest, HelpPrintsUsageWithoutTouchingTheWindow) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"--help"}, {"--demo", "-h"}, {"song.track", "--help"}}) {
    const ProgramRun run = run_tavrin(arguments, no_display);
    EXPECT_EQ(run.exit_code, 0) << arguments.front();
    EXPECT_EQ(run.out, command_line::usage_text);
    EXPECT_EQ(run.err, "");
  }
}

TEST(ProgramTest, DemoIsRefusedWithOneErrorLine) {
  const ProgramRun run = run_tavrin({"--demo"}, no_display);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, command_line::demo_refusal);
}

// Display libraries may print their own complaints first; the program's line is the last.
std::string last_line(const std::string& text) {
  if (text.empty() || text.back() != '\n') return {};
  const auto start = text.find_last_of('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(ProgramTest, WithoutDisplayTheWindowFailsWithTheToolkitMessage) {
  const ProgramRun run = run_tavrin({}, no_display);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  const std::string start = "Error: could not start the window: ";
  const std::string line = last_line(run.err);
  ASSERT_TRUE(line.starts_with(start)) << run.err;
  EXPECT_GT(line.size(), start.size() + 1) << "the toolkit's message is missing";
  EXPECT_EQ(run.err.find("Error: "), run.err.size() - line.size()) << run.err;
}

struct PpmHeader {
  std::string magic;
  int width = 0;
  int height = 0;
  int max_value = 0;
  std::size_t pixel_bytes = 0;  // bytes after the header
};

PpmHeader read_ppm(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  PpmHeader header;
  file >> header.magic >> header.width >> header.height >> header.max_value;
  file.get();  // the single white-space byte that ends the header
  header.pixel_bytes = static_cast<std::size_t>(std::distance(std::istreambuf_iterator<char>(file), {}));
  return header;
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  }

  // The GL driver under Xvfb leaves blocks behind at exit that the leak checker
  // cannot even name (its module is gone by then); the program's own memory is
  // checked by the headless tests of the same code.
  ProgramRun run_with_shot(const std::vector<std::string>& arguments, const fs::path& shot) {
    return run_tavrin(arguments, {{"SDL_VIDEODRIVER"},
                                  {{"TAVRIN_SHOT", shot.string()},
                                   {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                                   {"XDG_DATA_HOME", (folder_ / "data").string()}}});
  }

  ScratchFolder folder_{"window"};
};

TEST_F(WindowTest, ScreenshotIsAP6ImageOfTheWindowAndTheWindowCloses) {
  const fs::path shot = folder_ / "shot.ppm";
  std::ofstream(shot) << "an older file";
  const ProgramRun run = run_with_shot({}, shot);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_TRUE(fs::exists(shot));
  const PpmHeader header = read_ppm(shot);
  EXPECT_EQ(header.magic, "P6");
  EXPECT_EQ(header.width, 1400);
  EXPECT_EQ(header.height, 800);
  EXPECT_EQ(header.max_value, 255);
  EXPECT_EQ(header.pixel_bytes, std::size_t{1400} * 800 * 3);
}

TEST_F(WindowTest, DashArgumentIsAPathAndTheWindowOpens) {
  const fs::path shot = folder_ / "shot.ppm";
  const ProgramRun run = run_with_shot({"-x"}, shot);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fs::exists(shot));
}

TEST_F(WindowTest, FailedScreenshotWriteStillClosesTheWindow) {
  const fs::path shot = folder_ / "missing" / "shot.ppm";
  const ProgramRun run = run_with_shot({}, shot);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(WindowTest, TheDemoOpensBesideAnUnreadablePathAndTheWindowCloses) {
  const fs::path shot = folder_ / "shot.ppm";
  const fs::path demo = source_file("examples/demo.track");
  const ProgramRun run = run_with_shot({demo.string(), "/dev/zero"}, shot);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_ppm(shot).pixel_bytes, std::size_t{1400} * 800 * 3);
  // Opening put the demo first in the recent list of the data folder.
  EXPECT_EQ(read_file(folder_ / "data" / "tavrin" / "recent"), fs::canonical(demo).string());
}

// The pixels of a screenshot, and how many pixels of a region pass a test.
struct Shot {
  int width = 0;
  std::string rgb;

  static Shot read(const fs::path& path) {
    const PpmHeader header = read_ppm(path);
    const std::string bytes = read_file(path);
    return {header.width, bytes.substr(bytes.size() - header.pixel_bytes)};
  }
  brevik::accent::Rgba at(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
            static_cast<std::uint8_t>(rgb[i + 2]), 255};
  }
  // Pixels with x0 <= x < x1 and y0 <= y < y1.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(brevik::accent::Rgba)>& test) const {
    int found = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) found += test(at(x, y)) ? 1 : 0;
    }
    return found;
  }
};

// The green of the shell's accent (text of tabs), the near-white of the bar's icons,
// and anything but the tinted surface every docked area is painted with.
bool accent_green(brevik::accent::Rgba c) { return c.g >= 150 && c.g >= c.r + 60 && c.g >= c.b + 40; }
bool near_white(brevik::accent::Rgba c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; }
bool not_surface(brevik::accent::Rgba c) { return c != brevik::accent::tinted(2, 1.0f, false); }

TEST_F(WindowTest, TheDemoShowsTheTopBarItsTabsAndTheDefaultPanels) {
  const fs::path shot_path = folder_ / "shot.ppm";
  const fs::path demo = source_file("examples/demo.track");
  const ProgramRun run = run_with_shot({demo.string()}, shot_path);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Shot shot = Shot::read(shot_path);
  ASSERT_EQ(shot.width, 1400);
  // The top bar: menu and tool icons from the left edge, the close button at the right end.
  EXPECT_GT(shot.count(0, 0, 260, 30, near_white), 100);
  EXPECT_GT(shot.count(1370, 0, 1400, 30, near_white), 10);
  // Under the transport strip, the document tab, then the song tab below it.
  EXPECT_GT(shot.count(0, 58, 100, 80, accent_green), 5);
  EXPECT_GT(shot.count(0, 86, 100, 108, accent_green), 5);
  // Below the song toolbar, the panel tab bars: three rows of library tabs on the left,
  // the sheet's in the middle, the inspector's on the right, the mixer's low in the
  // middle column.
  EXPECT_GT(shot.count(0, 142, 270, 220, accent_green), 30);
  EXPECT_GT(shot.count(290, 142, 1140, 166, accent_green), 5);
  EXPECT_GT(shot.count(1160, 142, 1400, 200, accent_green), 5);
  EXPECT_GT(shot.count(290, 670, 1140, 700, accent_green), 5);
  // The column splits at a fifth and at 82.5 % of the width run the full height.
  EXPECT_GE(shot.count(272, 200, 290, 600, not_surface), 400);
  EXPECT_GE(shot.count(1146, 200, 1164, 600, not_surface), 400);
}

bool near(brevik::accent::Rgba c, ui::sheet::draw::Rgba expected) {
  const auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
  return close(c.r, expected.r) && close(c.g, expected.g) && close(c.b, expected.b);
}

TEST_F(WindowTest, TheDemoSheetShowsItsNotesInLayerColoursWithTheRulerAndGutter) {
  const fs::path shot_path = folder_ / "shot.ppm";
  const fs::path demo = source_file("examples/demo.track");
  const ProgramRun run = run_with_shot({demo.string()}, shot_path);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Shot shot = Shot::read(shot_path);
  // The sheet fills the middle column between its tab bar and the mixer.
  const int left = 292, top = 168, right = 1144, bottom = 650;
  for (const auto& [layer, sound] : {std::pair{0, "piano"}, std::pair{1, "bass"}, std::pair{2, "strings"}}) {
    const auto colour = ui::sheet::draw::note_color(layer, sound);
    EXPECT_GT(shot.count(left, top, right, bottom, [&](auto c) { return near(c, colour); }), 40) << sound;
  }
  // The ruler strip along the top, the white keys of the gutter down the left.
  const auto exactly = [](int r, int g, int b) {
    return [=](brevik::accent::Rgba c) { return c.r == r && c.g == g && c.b == b; };
  };
  EXPECT_GT(shot.count(left + 40, top, right, top + 40, exactly(32, 32, 32)), 8000);
  EXPECT_GT(shot.count(left, top + 40, left + 40, bottom, exactly(200, 200, 200)), 3000);
  EXPECT_EQ(shot.count(left + 42, top + 40, left + 80, bottom, exactly(200, 200, 200)), 0);
}

}  // namespace
}  // namespace tavrin::test
