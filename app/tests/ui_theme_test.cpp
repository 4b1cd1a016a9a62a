#include "tavrin/ui/theme.hpp"

#include <gtest/gtest.h>

#include "brevik/accent/theme.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace tavrin::ui {
namespace {

TEST(Theme, TheEditorStartsDarkWithTheDejaVuFonts) {
  tavrin::test::HeadlessGui gui;
  ASSERT_TRUE(set_up_theme({}).has_value());
  // The window's renderer builds the atlas on its first frame; here it is built by hand.
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  EXPECT_EQ(brevik::accent::base(), brevik::accent::Base::Dark);
  const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  const brevik::accent::Rgba expected = brevik::accent::dressed_palette(brevik::accent::Base::Dark, 1.0f).window_fill;
  EXPECT_NEAR(window.x * 255.0f, expected.r, 0.5f);
  EXPECT_EQ(ImGui::GetIO().FontDefault, brevik::fonts::font(brevik::fonts::TextStyle::Body));
  EXPECT_EQ(ImGui::GetIO().FontDefault->FontSize, 14.0f);
  // The frame height the shell's layout expects: 24 points with the body font.
  gui.frame([] { EXPECT_FLOAT_EQ(ImGui::GetFrameHeight(), 24.0f); });
}

TEST(Theme, TheEditorStartsWithTheSavedLook) {
  tavrin::test::HeadlessGui gui;
  ASSERT_TRUE(set_up_theme({0.3f, brevik::accent::Base::Light}).has_value());
  EXPECT_EQ(brevik::accent::base(), brevik::accent::Base::Light);
  const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  const brevik::accent::Rgba expected = brevik::accent::dressed_palette(brevik::accent::Base::Light, 0.3f).window_fill;
  EXPECT_NEAR(window.x * 255.0f, expected.r, 0.5f);
  EXPECT_NEAR(window.z * 255.0f, expected.b, 0.5f);
}

}  // namespace
}  // namespace tavrin::ui
