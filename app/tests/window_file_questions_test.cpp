// What a user meets under a private X server when a file does not open, and when a
// save would write over a change another program made: the window that says so
// stays until they answer, and no file is written behind their back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "driven_window.hpp"
#include "program_run.hpp"
#include "screen_picture.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view tune =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1\nbeep 2 4 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

// The band across the middle of the window where its questions are drawn, and the
// band under the top bar where the conflict window is.
struct Band {
  int x;
  int y;
  int w;
  int h;
};
constexpr Band middle{450, 360, 500, 80};
constexpr Band below_bar{470, 50, 460, 90};
// The question's "Overwrite" button.
constexpr Point overwrite_button{483, 430};
// The status line, in the top bar after its buttons.
constexpr Band status_line{270, 4, 700, 22};
// A point of the library panel with nothing under it that shows a hover text.
constexpr Point out_of_the_way{150, 620};

class WindowFileQuestions : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
  }

  ScreenPicture picture(DrivenWindow& window, const std::string& name) {
    const fs::path file = folder_ / (name + ".ppm");
    if (!window.screenshot(file)) return {};
    return read_screen_picture(file);
  }
  // Whether the band of a picture taken now differs from the earlier one's.
  bool changed(DrivenWindow& window, const ScreenPicture& before, const Band& band, const std::string& name) {
    return picture(window, name).pixels_changed_from(before, band.x, band.y, band.w, band.h) > band.w * band.h / 20;
  }
  // A picture once the title shows the file and the frames have settled.
  ScreenPicture settled(DrivenWindow& window, const std::string& title, const std::string& name) {
    EXPECT_TRUE(eventually([&] { return window.title() == quoted_title(title); }, 60s)) << window.title();
    ScreenPicture last = picture(window, name);
    eventually([&] {
      ScreenPicture now = picture(window, name);
      const bool same = now.pixels_changed_from(last, 0, 0, now.width, now.height) == 0;
      last = std::move(now);
      return same;
    }, 20s);
    return last;
  }

  std::optional<PrivateDisplay> display_;
  ScratchFolder folder_{"file-questions"};
};

TEST_F(WindowFileQuestions, AFailedOpenStaysOnScreenUntilSeenAndTheTabStays) {
  const fs::path a = folder_.write("a.track", tune);
  const fs::path b = folder_.write("b.track", tune);
  // The open dialog answers with a file that is not there.
  const fs::path zenity = folder_.write("bin/zenity", "#!/bin/sh\nprintf '%s\\n' '" + (folder_ / "gone.track").string() + "'\n");
  fs::permissions(zenity, fs::perms::owner_all);
  const ScopedEnvironment path{"PATH", (folder_ / "bin").string() + ":" + std::getenv("PATH")};
  DrivenWindow window(*display_, folder_, {a.string(), b.string()});
  ASSERT_TRUE(window.found());
  window.hover(out_of_the_way.x, out_of_the_way.y);
  const ScreenPicture before = settled(window, "a.track", "before");

  window.keys({"ctrl+o"});
  ASSERT_TRUE(eventually([&] { return changed(window, before, middle, "notice"); }, 30s)) << "the failure is shown";
  const ScreenPicture notice = settled(window, "a.track", "notice");
  // The status line fades; the window with the failure does not.
  ASSERT_TRUE(eventually([&] { return changed(window, notice, status_line, "faded"); }, 30s)) << "the status fades";
  EXPECT_EQ(picture(window, "after-fade").pixels_changed_from(notice, middle.x, middle.y, middle.w, middle.h), 0);
  EXPECT_EQ(window.title(), quoted_title("a.track")) << "the tab worked in stays live";

  window.keys({"Return"});
  EXPECT_TRUE(eventually([&] { return !changed(window, before, middle, "seen"); }, 20s)) << "Enter closes it";
  EXPECT_EQ(window.title(), quoted_title("a.track"));
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowFileQuestions, CtrlSDuringAConflictAsksAndOverwritesOnlyWhenTold) {
  const fs::path song = folder_.write("song.track", tune);
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  window.hover(out_of_the_way.x, out_of_the_way.y);
  settled(window, "song.track", "opened");
  // Every note selected and deleted, once the sheet takes the keys.
  ASSERT_TRUE(eventually([&] {
    window.keys({"ctrl+a", "Delete"});
    return eventually([&] { return window.title() == quoted_title("song.track *"); }, 1s);
  }, 30s)) << window.title();
  const ScreenPicture edited = settled(window, "song.track *", "edited");

  // Another program changes the line the edit changed too.
  std::string theirs(tune);
  theirs.replace(theirs.find("beep 1 2 1"), 10, "beep 1 7 1");
  folder_.write("song.track", theirs);
  ASSERT_TRUE(eventually([&] { return changed(window, edited, below_bar, "conflict"); }, 30s)) << "the conflict shown";
  const ScreenPicture conflict = settled(window, "song.track *", "conflict");

  window.keys({"ctrl+s"});
  ASSERT_TRUE(eventually([&] { return changed(window, conflict, middle, "asked"); }, 30s)) << "the save asks first";
  EXPECT_EQ(read_file(song), theirs) << "nothing written while the question waits";
  window.keys({"Escape"});
  ASSERT_TRUE(eventually([&] { return !changed(window, conflict, middle, "cancelled"); }, 20s));
  EXPECT_EQ(read_file(song), theirs) << "Cancel writes nothing";
  EXPECT_EQ(window.title(), quoted_title("song.track *"));

  window.keys({"ctrl+s"});
  ASSERT_TRUE(eventually([&] { return changed(window, conflict, middle, "asked-again"); }, 30s));
  // Overwrite takes a click once the question has been up a moment.
  EXPECT_TRUE(eventually([&] {
    window.click(overwrite_button.x, overwrite_button.y);
    std::this_thread::sleep_for(300ms);
    return read_file(song).find("beep 0 0 1") == std::string::npos;
  }, 30s)) << "Overwrite writes the edited version";
  EXPECT_TRUE(eventually([&] { return window.title() == quoted_title("song.track"); }, 20s)) << window.title();
  EXPECT_EQ(window.quit().exit_code, 0);
}

}  // namespace
}  // namespace tavrin::test
