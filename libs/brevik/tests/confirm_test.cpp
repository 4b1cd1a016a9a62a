/*
 * Draws the confirmation questions on a headless GUI and reads back their answers. A test queues
 * keys with press_key, then draws the question through ask or ask_conflict, which overwrite the
 * stored answer in each frame, so an expectation sees the last frame alone. Letter keys are
 * ignored at first, so the tests draw arming_frames frames before they expect one to answer.
 */
#include "brevik/confirm.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "tavrin_test/headless_gui.hpp"

namespace brevik::confirm {
namespace {

using tavrin::test::HeadlessGui;

class Question : public ::testing::Test {
 protected:
  HeadlessGui gui;
  std::optional<UnsavedChoice> unsaved;
  std::optional<ConflictChoice> conflict;
  std::vector<tavrin::test::Rect> buttons;

  void ask(int frames = 1) {
    for (int round = 0; round < frames; ++round) {
      gui.frame([&] { unsaved = confirm_unsaved(gui.widgets(), "You have unsaved changes. Quit anyway?"); });
    }
  }
  void ask_conflict(bool merge, int frames = 1) {
    for (int round = 0; round < frames; ++round) {
      gui.frame([&] { conflict = resolve_conflict(gui.widgets(), "song.track", merge, {0.0f, 40.0f}, 900.0f); });
    }
  }
  // Past the half second in which the answers are disarmed.
  static constexpr int arming_frames = 35;
};

TEST_F(Question, KeysAnswerOnlyOnceArmedButEscapeAlwaysCancels) {
  gui.press_key(SDLK_s);
  ask();
  EXPECT_EQ(unsaved, std::nullopt);
  gui.press_key(SDLK_ESCAPE);
  ask();
  EXPECT_EQ(unsaved, UnsavedChoice::Cancel);
  // 35 frames outlast half a second if each moves the clock on by more than about 14.3 ms. The
  // cases below then run in consecutive frames, because a frame without the question would start
  // the delay again.
  ask(arming_frames);
  struct Case {
    std::vector<std::pair<SDL_Keycode, uikit::Modifiers>> keys;
    std::optional<UnsavedChoice> answer;
  };
  // Two keys in one frame still give one answer: S with D yields Discard, and Escape with S yields
  // Save instead of Cancel. S with Ctrl held is no answer.
  for (const Case& c : std::vector<Case>{{{{SDLK_s, {}}}, UnsavedChoice::Save},
                                         {{{SDLK_d, {}}}, UnsavedChoice::Discard},
                                         {{{SDLK_s, {}}, {SDLK_d, {}}}, UnsavedChoice::Discard},
                                         {{{SDLK_ESCAPE, {}}, {SDLK_s, {}}}, UnsavedChoice::Save},
                                         {{{SDLK_s, {.ctrl = true}}}, std::nullopt}}) {
    for (const auto& [key, modifiers] : c.keys) gui.press_key(key, modifiers);
    ask();
    EXPECT_EQ(unsaved, c.answer) << c.keys.size();
  }
}

TEST_F(Question, AGapOfAFrameRestartsTheDelay) {
  ask(arming_frames);
  // One frame without the question is enough to void the 35 frames drawn before it.
  gui.frame([] {});
  gui.press_key(SDLK_s);
  ask();
  EXPECT_EQ(unsaved, std::nullopt);
}

TEST_F(Question, ConflictKeysFollowTheirOrderAndMergeOnlyWhenPossible) {
  ask_conflict(false, arming_frames);
  gui.press_key(SDLK_m);
  ask_conflict(false);
  EXPECT_EQ(conflict, std::nullopt);
  gui.press_key(SDLK_r);
  gui.press_key(SDLK_o);
  ask_conflict(false);
  EXPECT_EQ(conflict, ConflictChoice::Overwrite);
  // Merge becomes possible with no gap in the drawing, so the question is still armed and M
  // answers at once.
  gui.press_key(SDLK_m);
  ask_conflict(true);
  EXPECT_EQ(conflict, ConflictChoice::Merge);
  gui.press_key(SDLK_ESCAPE);
  ask_conflict(true);
  EXPECT_EQ(conflict, std::nullopt) << "the conflict cannot be dismissed";
}

TEST_F(Question, TheConflictBarFillsTheBandItIsGivenWithItsWholeContent) {
  ImRect drawn;
  float last_button_bottom = 0.0f;
  // Each round overwrites both measurements, so the checks see the third frame.
  for (int round = 0; round < 3; ++round) {
    gui.frame([&] {
      resolve_conflict(gui.widgets(), "song.track", true, {10.0f, 40.0f}, 700.0f);
      const ImGuiWindow* bar = ImGui::FindWindowByName("File changed on disk###brevik::conflict");
      // A failure here leaves the lambda but not the test; drawn then stays an empty rectangle and
      // the size checks fail too.
      ASSERT_NE(bar, nullptr);
      drawn = bar->Rect();
      last_button_bottom = bar->DC.CursorMaxPos.y;
    });
  }
  EXPECT_FLOAT_EQ(drawn.Min.x, 10.0f);
  EXPECT_FLOAT_EQ(drawn.Min.y, 40.0f);
  EXPECT_FLOAT_EQ(drawn.GetWidth(), 700.0f);
  EXPECT_FLOAT_EQ(drawn.GetHeight(), conflict_bar_height());
  EXPECT_LE(last_button_bottom, drawn.Max.y) << "the buttons inside the band";
}

TEST_F(Question, TheOptionIsWrittenBackOnlyWithSaveOrDiscard) {
  bool remember = false;
  auto ask_with_option = [&] {
    gui.frame([&] {
      unsaved = confirm_unsaved_with_option(gui.widgets(), "Quit?", "Remember", remember);
    });
  };
  for (int round = 0; round < arming_frames; ++round) ask_with_option();
  // Writing the widget's memory stands in for ticking the option while the question is open.
  gui.widgets().memory().set(uikit::WidgetId::of("brevik::unsaved").with("remember"), true);
  gui.press_key(SDLK_ESCAPE);
  ask_with_option();
  EXPECT_FALSE(remember);
  gui.widgets().memory().set(uikit::WidgetId::of("brevik::unsaved").with("remember"), true);
  gui.press_key(SDLK_d);
  ask_with_option();
  EXPECT_EQ(unsaved, UnsavedChoice::Discard);
  EXPECT_TRUE(remember);
}

}  // namespace
}  // namespace brevik::confirm
