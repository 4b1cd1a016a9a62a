/*
 * Checks the look at three stages: palettes and styles computed as plain values, the ImGui style
 * installed by dress and set_base, and the temporary colours inside an area dressed by apply. A
 * few tests pin exact bytes, while others compare the style with what the palette functions
 * return. Tests that read ImGui's current style or draw create a HeadlessGui first, because both
 * need an ImGui context. The chosen look outlives a single GUI, so the order of dress, set_base
 * and apply matters.
 */
#include "brevik/accent/theme.hpp"

#include <gtest/gtest.h>

#include "brevik/accent/apply.hpp"
#include "brevik/fonts.hpp"
#include "brevik/panel.hpp"
#include "brevik/widgets.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace brevik::accent {

// GoogleTest finds this through the namespace of Rgba, so it is declared here and not in the
// unnamed namespace below. Failed comparisons then print the colour in its own format.
void PrintTo(const Rgba& colour, std::ostream* out);

namespace {

namespace test = tavrin::test;

// ImGui stores channels as floats from 0 to 1, and the palettes use bytes. Rounding to the nearest
// byte makes the way back exact: 40 / 255 gives 40 again even if the product falls slightly short.
Rgba rgba(const ImVec4& colour) {
  const auto byte = [](float channel) { return static_cast<std::uint8_t>(channel * 255.0f + 0.5f); };
  return {byte(colour.x), byte(colour.y), byte(colour.z), byte(colour.w)};
}

TEST(Theme, DressingTintsThePanelFill) {
  struct Case {
    Base base;
    float vividness;
    Rgba panel;
  };
  // Only the two ends of the vividness range are pinned. Going from 0 to 1 leaves red alone and
  // lowers blue from 39 to 38 in the dark look, and green from 241 to 238 and blue from 240 to 234
  // in the light one.
  const Case cases[] = {
      {Base::Dark, 0.0f, {40, 39, 39, 255}},
      {Base::Dark, 1.0f, {40, 39, 38, 255}},
      {Base::Light, 0.0f, {243, 241, 240, 255}},
      {Base::Light, 1.0f, {243, 238, 234, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(dressed_palette(c.base, c.vividness).panel_fill, c.panel) << c.vividness;
}

TEST(Theme, DarkTextsAreLiftedAndLightOnesKept) {
  const Palette dark = dressed_palette(Base::Dark, 1.0f);
  // The red channel stands for the whole text colour here. The states run from the faintest text
  // to the strongest, and the last three reach the top of the byte range.
  const std::uint8_t lifted[] = {dark.noninteractive.text.r, dark.inactive.text.r, dark.hovered.text.r,
                                 dark.active.text.r, dark.open.text.r};
  EXPECT_EQ(std::vector<std::uint8_t>(std::begin(lifted), std::end(lifted)),
            (std::vector<std::uint8_t>{191, 231, 255, 255, 255}));
  EXPECT_EQ(dressed_palette(Base::Light, 1.0f).inactive.text, base_palette(Base::Light).inactive.text);
}

TEST(Theme, StylesCarryTheShellsSizes) {
  // The style is built as a plain value, so this test needs no ImGui context and changes no
  // installed style.
  const ImGuiStyle style = style_of(Base::Light, 0.5f);
  EXPECT_EQ(style.ItemSpacing.x, 8.0f);
  EXPECT_EQ(style.ItemSpacing.y, 4.0f);
  EXPECT_EQ(style.WindowPadding.x, 10.0f);
  EXPECT_EQ(style.FrameRounding, 6.0f);
  EXPECT_EQ(style.WindowRounding, 7.0f);
  EXPECT_EQ(style.IndentSpacing, 18.0f);
  EXPECT_EQ(rgba(style.Colors[ImGuiCol_WindowBg]), dressed_palette(Base::Light, 0.5f).window_fill);
}

TEST(Theme, ChoosingABaseInstallsItsStyle) {
  test::HeadlessGui gui;
  dress(0.0f);
  EXPECT_EQ(base(), Base::Dark);
  EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), dressed_palette(Base::Dark, 0.0f).window_fill);
  // No vividness is passed here, so the 0.0f given to dress stays in force. The new style is in
  // place at once, without a frame in between.
  set_base(Base::Light);
  EXPECT_TRUE(is_light());
  EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), dressed_palette(Base::Light, 0.0f).window_fill);
}

TEST(Theme, SwitchingWhileAnAreaIsDressedLeavesNoOldColourBehind) {
  test::HeadlessGui gui;
  dress(1.0f);
  gui.frame([] {
    fill_window("root", [](const Rect& area) {
      const Dressing dressing = apply(area, 2, 1.0f, false);
      EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), tinted(2, 1.0f, false));
      // The look changes while the dressing is alive. The area keeps the dark tint it was given,
      // and the new look shows once the dressing has ended.
      set_base(Base::Light);
      EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), tinted(2, 1.0f, false)) << "the area keeps its dress";
    });
  });
  // Putting back the colours saved when the area was dressed would bring the dark look back here.
  // What must remain is the light one, for the window and the buttons alike.
  EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), dressed_palette(Base::Light, 1.0f).window_fill);
  EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_Button]), dressed_palette(Base::Light, 1.0f).inactive.background);
}

// Every text colour of a look on every background it is drawn on reads at 4.5:1 or
// better (WCAG AA), in both looks, in an area dressed as the program dresses its
// panels; a section header's title on the strong selection fill included.
TEST(Theme, EveryTextOfBothLooksReadsOnItsBackgrounds) {
  test::HeadlessGui gui;
  dress(1.0f);
  // The resting header fill is left out because its title does not use the normal text colour. It
  // is checked below with the colour from text_on_fill.
  const ImGuiCol backgrounds[] = {ImGuiCol_WindowBg,      ImGuiCol_PopupBg,       ImGuiCol_FrameBg,
                                  ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_Button,
                                  ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,  ImGuiCol_HeaderHovered,
                                  ImGuiCol_HeaderActive};
  for (const Base look : {Base::Dark, Base::Light}) {
    set_base(look);
    gui.frame([&] {
      fill_window("root", [&](const Rect& area) {
        const Dressing dressing = apply(area, 2, 1.0f, is_light());
        // Points into the live style, so the colours read through it are the dressed ones while
        // the dressing lasts.
        const ImVec4* colours = ImGui::GetStyle().Colors;
        for (const ImGuiCol background : backgrounds) {
          EXPECT_GE(contrast(rgba(colours[ImGuiCol_Text]), rgba(colours[background])), 4.5f)
              << (look == Base::Light ? "light " : "dark ") << ImGui::GetStyleColorName(background);
        }
        // Weak text is held to the same ratio, but only on the window's background.
        EXPECT_GE(contrast(rgba(colours[ImGuiCol_TextDisabled]), rgba(colours[ImGuiCol_WindowBg])), 4.5f)
            << "weak text, " << (look == Base::Light ? "light" : "dark");
        const ImU32 header_text = widgets::text_on_fill(ImGuiCol_Header);
        EXPECT_GE(contrast(rgba(ImGui::ColorConvertU32ToFloat4(header_text)), rgba(colours[ImGuiCol_Header])), 4.5f)
            << "a header's title, " << (look == Base::Light ? "light" : "dark");
      });
    });
  }
  // Puts the dark look back for tests that run later in the same process.
  set_base(Base::Dark);
}

TEST(Apply, PaintsTheAreaAndPointsItsWidgetsAtTheDomain) {
  test::HeadlessGui gui;
  const AreaColours colours = area_colours(1, 1.0f, true);
  EXPECT_EQ(colours.fill, tinted(1, 1.0f, true));
  // The resting and the active fill blend the same two colours and differ only in the weight, 0.14
  // against 0.36.
  EXPECT_EQ(colours.inactive, blend(colours.fill, filled(1, 1.0f, true), 0.14f));
  EXPECT_EQ(colours.active, blend(colours.fill, filled(1, 1.0f, true), 0.36f));
  EXPECT_EQ(colours.stroke, accent(1, 1.0f, true));
  // A copy, not a reference, because the style entry changes during the frame and this is compared
  // with it afterwards.
  const ImVec4 before = ImGui::GetStyle().Colors[ImGuiCol_Header];
  gui.frame([&] {
    fill_window("root", [&](const Rect&) {
      // The rectangle is given directly instead of taking the window's area, so the painted bounds
      // can be checked against known numbers: left edge 10, bottom 60.
      const Dressing dressing = apply({{10, 10}, {110, 60}}, 1, 1.0f, true);
      EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_Header]), colours.selection);
      EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_ButtonHovered]), colours.hovered);
    });
  });
  EXPECT_EQ(rgba(ImGui::GetStyle().Colors[ImGuiCol_Header]), rgba(before));
  const auto painted = gui.bounds_of_colour(colours.fill.packed());
  ASSERT_TRUE(painted.has_value());
  EXPECT_EQ(painted->min.x, 10.0f);
  EXPECT_EQ(painted->max.y, 60.0f);
}

TEST(Fonts, TheInstalledDejaVuFacesAtTheShellsSizes) {
  test::HeadlessGui gui;
  // The fonts are dereferenced below, so a failed load has to end the test here.
  ASSERT_TRUE(test::load_program_fonts());
  EXPECT_EQ(fonts::font(fonts::TextStyle::Heading)->FontSize, 18.0f);
  EXPECT_EQ(fonts::font(fonts::TextStyle::Small)->FontSize, 11.5f);
  EXPECT_EQ(fonts::font(fonts::TextStyle::Monospace)->FontSize, 13.0f);
  // Text drawn without choosing a font uses ImGui's default, which must therefore be the body
  // face.
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts::font(fonts::TextStyle::Body));
  const ImFont& body = *fonts::font(fonts::TextStyle::Body);
  for (const ImWchar character : {ImWchar{0x2026}, ImWchar{0x2022}, ImWchar{0x2014}, ImWchar{0x27F2}, ImWchar{0x26A0},
                                  ImWchar{0x2716}, ImWchar{0x00D7}}) {
    // The plain FindGlyph would return the fallback glyph for a missing character and hide the
    // gap. This variant returns null instead.
    EXPECT_NE(body.FindGlyphNoFallback(character), nullptr) << std::hex << character;
  }
}

}  // namespace
}  // namespace brevik::accent
