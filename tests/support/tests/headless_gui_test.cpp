/*
 * Drives small ImGui windows through HeadlessGui, one frame at a time. Each test hands over a
 * callable that draws its window and records what it saw, feeds input between frames, then checks
 * the records or the colours drawn. Input takes effect only once a further frame runs, so the
 * order of those calls is part of each test.
 */
#include "tavrin_test/headless_gui.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace tavrin::test {
namespace {

// A window with one button; remembers where the button stood and how often it fired.
struct ButtonView {
  int clicks = 0;
  Rect button{};

  void operator()() {
    ImGui::SetNextWindowPos({20, 20});
    ImGui::SetNextWindowSize({300, 200});
    ImGui::Begin("Buttons");
    if (ImGui::Button("Press me")) ++clicks;
    // Must directly follow the button, since it reads the rectangle of whichever item came last.
    button = last_item_rect();
    ImGui::End();
  }
};

TEST(HeadlessGuiTest, ClickingAButtonFiresItOnceOnRelease) {
  HeadlessGui gui;
  ButtonView view;
  auto run = [&] { view(); };
  // A first frame without input lays the button out, giving the pointer a rectangle to aim at.
  gui.frame(run);
  ASSERT_GT(view.button.max.x, view.button.min.x);

  const ImVec2 centre = view.button.centre();
  gui.move_pointer(centre);
  // The pointer gets a frame of its own, so the button is already hovered when the press arrives.
  gui.frame(run);
  gui.set_button(ImGuiMouseButton_Left, true);
  gui.frame(run);
  EXPECT_EQ(view.clicks, 0) << "a button fires on release, not on press";

  // While held, the button is drawn in its active colour, inside its own rectangle.
  const auto active = gui.bounds_of_colour(ImGui::GetColorU32(ImGuiCol_ButtonActive));
  ASSERT_TRUE(active.has_value());
  EXPECT_TRUE(active->contains(centre));
  EXPECT_TRUE(view.button.contains(active->min));
  EXPECT_TRUE(view.button.contains(active->max));

  gui.set_button(ImGuiMouseButton_Left, false);
  gui.frame(run);
  EXPECT_EQ(view.clicks, 1);

  gui.click(centre, run);
  EXPECT_EQ(view.clicks, 2);
}

TEST(HeadlessGuiTest, ClickBesideTheButtonDoesNotFireIt) {
  HeadlessGui gui;
  ButtonView view;
  auto run = [&] { view(); };
  gui.frame(run);
  // Level with the button but 40 units past its right edge, so only the horizontal position
  // misses.
  gui.click({view.button.max.x + 40, view.button.centre().y}, run);
  EXPECT_EQ(view.clicks, 0);
  EXPECT_EQ(gui.vertices_with_colour(ImGui::GetColorU32(ImGuiCol_ButtonActive)), 0u);
}

TEST(HeadlessGuiTest, APressedKeyReachesImGuiAndTheFrameKeyListForOneFrame) {
  HeadlessGui gui;
  bool imgui_saw_press = false;
  bool listed = false;
  auto run = [&] {
    // Both flags are assigned anew in each frame, so the second frame's false shows that the
    // single press has gone.
    imgui_saw_press = ImGui::IsKeyPressed(SDL_SCANCODE_S) && ImGui::GetIO().KeyCtrl;
    listed = uikit::current().input().consume_exact(SDLK_s, {.ctrl = true});
  };
  gui.press_key(SDLK_s, {.ctrl = true});
  gui.frame(run);
  EXPECT_TRUE(imgui_saw_press);
  EXPECT_TRUE(listed);
  gui.frame(run);
  EXPECT_FALSE(imgui_saw_press);
  EXPECT_FALSE(listed);
}

TEST(HeadlessGuiTest, TypedTextReachesAnImGuiField) {
  HeadlessGui gui;
  char text[32] = "";
  bool focus = true;
  auto run = [&] {
    ImGui::SetNextWindowPos({0, 0});
    if (focus) ImGui::SetNextWindowFocus();
    ImGui::Begin("Field");
    // True only in the first frame, and cleared after the window's own focus request above has
    // read it. The request applies to the next widget, so it precedes the field.
    if (std::exchange(focus, false)) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##field", text, sizeof text);
    ImGui::End();
  };
  gui.frame(run);  // asks for the focus
  gui.frame(run);  // the field becomes active
  gui.type_text("ab");
  gui.frame(run);
  EXPECT_STREQ(text, "ab");
}

}  // namespace
}  // namespace tavrin::test
