// The window's loop under a display, with its real waits: a wake that finds nothing
// new builds no frame, and what comes in without input (the end of work off the
// frame) is drawn by the next frame all the same; the font atlas is kept on the
// graphics card alone. The window's graphics driver leaves memory behind at exit
// that the leak checker cannot name, so each window runs in a child process that
// ends without that check and tells what it counted.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <imgui.h>

#include "app_fixture.hpp"
#include "tamsel/work_count.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/editor_window.hpp"
#include "tavrin/ui/window_runner.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// What a window under test counted, told as it closes.
struct Outcome {
  bool passed = false;
  std::string report = "no window";
};

// Runs the window made by `create` in a child process, which prints the window's
// report on its standard error and exits with 0 when it passed.
template <typename Window>
void expect_window(const std::function<std::unique_ptr<Window>(Outcome&)>& create, const std::string& expected_report) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [&] {
    Outcome outcome;
    const auto ran = ui::run_window({"Tavrin", 800, 600}, [&](ui::CreationContext&) { return create(outcome); });
    std::fprintf(stderr, "%s\n", outcome.report.c_str());
    std::fflush(stderr);
    std::_Exit(ran && outcome.passed ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), expected_report);
}

bool has_display() { return std::getenv("DISPLAY") != nullptr; }

// Asks for a look every few milliseconds and finds nothing new for its first forty
// looks, then something: it counts the frames built meanwhile, and closes with the
// frame that the fortieth look brought.
class LookingWindow final : public ui::WindowApp {
 public:
  static constexpr int quiet_looks = 40;

  explicit LookingWindow(Outcome& outcome) : outcome_(outcome) {}
  ~LookingWindow() override { outcome_ = {passed(), report()}; }

  void ui(WindowFrame& frame) override {
    if (looks_ >= quiet_looks) {
      drawn_news_ = true;
      frame.request_close();
      return;
    }
    if (looks_ > 0) ++frames_among_looks_;
    frame.request_look_after(WindowFrame::Delay(5));
  }
  bool frame_due() override { return ++looks_ >= quiet_looks; }

  // Window events that come late may each bring a frame; forty wakes must not.
  bool passed() const { return drawn_news_ && frames_among_looks_ < 10; }
  std::string report() const {
    return "looks " + std::to_string(looks_) + ", frames among them " + std::to_string(frames_among_looks_);
  }

 private:
  Outcome& outcome_;
  int looks_ = 0;
  int frames_among_looks_ = 0;
  bool drawn_news_ = false;
};

TEST(WindowIdle, AWakeThatFindsNothingNewBuildsNoFrame) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  expect_window<LookingWindow>([](Outcome& outcome) { return std::make_unique<LookingWindow>(outcome); },
                               "looks 40, frames among them");
}

// Looks every few milliseconds, and at its third look, when a wait has just run out,
// an event comes in: the frame that event wakes is the one that takes it in, with
// no frame before it that saw no input.
class WokenByAnEventWindow final : public ui::WindowApp {
 public:
  explicit WokenByAnEventWindow(Outcome& outcome) : outcome_(outcome) {}
  ~WokenByAnEventWindow() override { outcome_ = {took_the_event_, report()}; }

  void ui(WindowFrame& frame) override {
    if (pushed_) {
      took_the_event_ = frame.brought_by_input();
      frame.request_close();
      return;
    }
    frame.request_look_after(WindowFrame::Delay(5));
  }
  bool frame_due() override {
    if (++looks_ == 3) {
      SDL_Event event{};
      event.type = SDL_USEREVENT;
      pushed_ = SDL_PushEvent(&event) == 1;
    }
    return false;
  }

  std::string report() const {
    if (!pushed_) return "no event pushed";
    return took_the_event_ ? "the woken frame took the event" : "a frame without the event came first";
  }

 private:
  Outcome& outcome_;
  int looks_ = 0;
  bool pushed_ = false;
  bool took_the_event_ = false;
};

TEST(WindowIdle, TheFrameAnEventWakesTakesThatEvent) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  expect_window<WokenByAnEventWindow>(
      [](Outcome& outcome) { return std::make_unique<WokenByAnEventWindow>(outcome); },
      "the woken frame took the event");
}

// Draws a line of text for a few frames and looks at the font atlas meanwhile: once
// its texture is on the graphics card, the atlas holds no pixels of its own.
class AtlasWatchingWindow final : public ui::WindowApp {
 public:
  explicit AtlasWatchingWindow(Outcome& outcome) : outcome_(outcome) {}
  ~AtlasWatchingWindow() override { outcome_ = {passed(), report()}; }

  void ui(WindowFrame& frame) override {
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (++frames_ > 1) {
      on_the_card_ = atlas.TexID != ImTextureID{};
      pixels_held_ = atlas.TexPixelsAlpha8 != nullptr || atlas.TexPixelsRGBA32 != nullptr;
    }
    ImGui::Begin("Atlas");
    ImGui::TextUnformatted("Tavrin");
    ImGui::End();
    if (frames_ == 3) frame.request_close();
    frame.request_repaint();
  }
  bool frame_due() override { return true; }

 private:
  bool passed() const { return on_the_card_ && !pixels_held_; }
  std::string report() const {
    if (!on_the_card_) return "no texture on the card";
    return pixels_held_ ? "the atlas still holds its pixels" : "the atlas holds no pixels";
  }

  Outcome& outcome_;
  int frames_ = 0;
  bool on_the_card_ = false;
  bool pixels_held_ = true;
};

TEST(WindowAtlas, OnceOnTheGraphicsCardItsPixelsAreLetGo) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  expect_window<AtlasWatchingWindow>([](Outcome& outcome) { return std::make_unique<AtlasWatchingWindow>(outcome); },
                                     "the atlas holds no pixels");
}

// The editor's window, counted: its frames and the looks its frames asked for.
class CountedEditor : public ui::WindowApp {
 public:
  CountedEditor(std::unique_ptr<App> app, Outcome& outcome) : editor_(std::move(app)), outcome_(outcome) {}

  void ui(WindowFrame& frame) override {
    ++frames_;
    editor_.ui(frame);
  }
  bool frame_due() override {
    ++looks_;
    return editor_.frame_due();
  }
  App& app() { return editor_.app(); }

 protected:
  ui::EditorWindow editor_;
  Outcome& outcome_;
  int frames_ = 0;
  int looks_ = 0;
};

// The editor over a song file, left alone: it looks at the file twice a second and
// builds nothing while the file stays as it was. The watch begins with the first look
// that finds nothing new, after a whole wait without a frame, with no work of the
// start-up under way any more and no repaint asked for (the start-up's status
// expires by itself): on a loaded machine that work, and the frames that settle its
// picture, may end later than the first looks. Input that reaches the window all
// the same (the pointer of a neighbour on a shared display passing over it, another
// window uncovering it) brings frames of its own: the watch begins again after it.
// It closes four looks after the watch began, or after forty looks if it never could.
class IdleEditor final : public CountedEditor {
 public:
  static constexpr int looks_watched = 4;
  static constexpr int most_looks = 40;

  using CountedEditor::CountedEditor;
  ~IdleEditor() override { outcome_ = {passed(), report()}; }
  void ui(WindowFrame& frame) override {
    if (frame.brought_by_input()) {
      quiet_since_.reset();
    } else if (quiet_since_ && !done()) {
      ++idle_frames_;
      idle_causes_ += idle_cause();
    }
    work_ends_at_frame_ = tamsel::work::ends();
    last_look_due_ = false;
    CountedEditor::ui(frame);
    repaint_asked_ = frame.repaint_after().has_value();
    if (done()) frame.request_close();
  }
  bool frame_due() override {
    const bool due = CountedEditor::frame_due();
    last_look_due_ = due;
    const bool framed_since_last_look = frames_ != frames_at_last_look_;
    frames_at_last_look_ = frames_;
    if (!due && !framed_since_last_look && !repaint_asked_ && !quiet_since_ && tamsel::work::underway() == 0) {
      quiet_since_ = looks_;
    }
    return due || done();
  }

  bool passed() const { return watched_enough() && idle_frames_ == 0; }
  std::string report() const {
    return std::string(quiet_since_ ? "quiet" : "never quiet") + ", frames " + std::to_string(frames_) +
           ", idle frames " + std::to_string(idle_frames_) + " " + idle_causes_;
  }

 private:
  bool watched_enough() const { return quiet_since_ && looks_ >= *quiet_since_ + looks_watched; }
  bool done() const { return watched_enough() || looks_ >= most_looks; }

  // What an idle frame may have come for, so that a failure tells: a work's end,
  // the editor's answer to a look, a status line, or nothing known.
  char idle_cause() {
    if (tamsel::work::ends() != work_ends_at_frame_) return 'w';
    if (last_look_due_) return 'd';
    if (app().status) return 's';
    return '?';
  }

  std::optional<int> quiet_since_;
  std::string idle_causes_;
  std::uint64_t work_ends_at_frame_ = 0;
  bool last_look_due_ = false;
  bool repaint_asked_ = false;
  int frames_at_last_look_ = 0;
  int idle_frames_ = 0;
};

class WindowIdleEditor : public EditorTest {};

TEST_F(WindowIdleEditor, OverASongFileLeftAloneItBuildsNoFrame) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const std::filesystem::path song = scratch.write("song.track", small_song);
  expect_window<IdleEditor>(
      [&](Outcome& outcome) {
        auto app = std::make_unique<App>(App::Bare{});
        io::load_path(*app, song);
        return std::make_unique<IdleEditor>(std::move(app), outcome);
      },
      "quiet, frames [0-9]+, idle frames 0");
}

// The editor with the Browse panel open over a folder: a second after the start,
// in a frame that no input brought, it searches the folder. The search ends on its
// own thread, and the frame after shows its hit without any input. A repaint asked
// every few seconds keeps a window that never wakes for it from waiting for ever;
// the hit must come before it.
class SearchingEditor final : public CountedEditor {
 public:
  static constexpr WindowFrame::Delay settling{1000};
  static constexpr WindowFrame::Delay give_up{5000};

  SearchingEditor(std::unique_ptr<App> app, Outcome& outcome, std::filesystem::path folder)
      : CountedEditor(std::move(app), outcome) {
    this->app().settings.folders = {std::move(folder)};
    this->app().pending_panel_focus = panels::PanelKind{panels::PanelKind::Browse{}};
  }
  ~SearchingEditor() override { outcome_ = {passed(), report()}; }
  void ui(WindowFrame& frame) override {
    const auto now = std::chrono::steady_clock::now();
    started_ = started_.value_or(now);
    if (!searched_at_ && now - *started_ >= settling) {
      app().browser.query = "alpha";
      searched_at_ = now;
    }
    CountedEditor::ui(frame);
    const auto& search = app().browser.search;
    if (search && search->query == "alpha") {
      hits_ = search->hits.size();
      in_time_ = now - *searched_at_ < give_up;
      frame.request_close();
    }
    frame.request_repaint_after(searched_at_ ? give_up : settling);
  }

  bool passed() const { return hits_ == 1 && in_time_; }
  std::string report() const {
    return "hits " + std::to_string(hits_) + (in_time_ ? " without input" : " only once asked for");
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> started_;
  std::optional<std::chrono::steady_clock::time_point> searched_at_;
  std::size_t hits_ = 0;
  bool in_time_ = false;
};

TEST_F(WindowIdleEditor, TheEndOfASearchIsDrawnWithoutInput) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  scratch.write("songs/alpha.track", small_song);
  scratch.write("songs/beta.track", small_song);
  const std::filesystem::path folder = scratch / "songs";
  expect_window<SearchingEditor>(
      [&](Outcome& outcome) {
        return std::make_unique<SearchingEditor>(std::make_unique<App>(App::Bare{}), outcome, folder);
      },
      "hits 1 without input");
}

}  // namespace
}  // namespace tavrin::test
