/*
 * Tests the close guard, the window title and the check for a follow-up frame by running single
 * frames by hand. The first two feed requests into a context and read back the commands queued
 * there, so each read also clears the way for the next check. The last one draws real ImGui frames
 * without a display.
 */
#include "brevik/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "tavrin_test/headless_gui.hpp"
#include "uikit/context.hpp"

namespace brevik::window {
namespace {

class CloseGuard : public ::testing::Test {
 protected:
  uikit::Context context;
  Quitting quitting;

  bool close_frame(bool unsaved) {
    set_close_requested(context, true);
    const bool held = quitting.caught(context, unsaved);
    // Dropped again so that a later direct call to caught sees a frame without a close request.
    set_close_requested(context, false);
    return held;
  }
};

TEST_F(CloseGuard, ACloseWithNothingUnsavedGoesThroughAtOnce) {
  EXPECT_FALSE(close_frame(false));
  EXPECT_FALSE(take_commands(context).cancel_close);
  EXPECT_TRUE(quitting.allowed());
}

TEST_F(CloseGuard, UnsavedWorkHoldsBackEveryCloseUntilGo) {
  EXPECT_TRUE(close_frame(true));
  EXPECT_TRUE(take_commands(context).cancel_close);
  EXPECT_FALSE(quitting.caught(context, true)) << "no close request in this frame";
  EXPECT_TRUE(close_frame(true));
  // Discards the commands of the second held close, so the next read shows what go itself queued.
  take_commands(context);
  quitting.go(context);
  EXPECT_TRUE(take_commands(context).close);
  EXPECT_FALSE(close_frame(true));
  EXPECT_FALSE(take_commands(context).cancel_close);
}

TEST(WindowTitle, IsSentOnlyWhenItChanges) {
  uikit::Context context;
  window_title(context, "a \u2014 Tavrin");
  EXPECT_EQ(take_commands(context).title, "a \u2014 Tavrin");
  window_title(context, "a \u2014 Tavrin");
  EXPECT_EQ(take_commands(context).title, std::nullopt);
  window_title(context, "b");
  EXPECT_EQ(take_commands(context).title, "b");
}

// A list opened in a frame is held back in that frame while its size is measured, and
// shows in the next one, which the runner must therefore draw.
TEST(ShowsNextFrame, WhileAJustOpenedListIsMeasured) {
  tavrin::test::HeadlessGui gui;
  bool open = false;
  const auto frame = [&] {
    ImGui::Begin("panel");
    if (open) ImGui::OpenPopup("list");
    // One OpenPopup call is enough, as ImGui keeps the popup open over the following frames.
    open = false;
    if (ImGui::BeginPopup("list", ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::TextUnformatted("Group 1");
      ImGui::EndPopup();
    }
    ImGui::End();
  };
  gui.frame(frame);
  EXPECT_TRUE(shows_next_frame()) << "the new panel, measured in its first frame";
  gui.frame(frame);
  EXPECT_FALSE(shows_next_frame()) << "nothing held back";
  open = true;
  gui.frame(frame);
  EXPECT_TRUE(shows_next_frame()) << "the list, measured in this frame";
  gui.frame(frame);
  EXPECT_FALSE(shows_next_frame()) << "the list, shown";
  // A popup is a window with its own draw list, so a count above 1 shows it was drawn beside the
  // panel.
  EXPECT_GT(gui.draw_data().CmdListsCount, 1);
}

}  // namespace
}  // namespace brevik::window
