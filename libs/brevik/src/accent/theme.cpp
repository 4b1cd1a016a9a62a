/*
 * Builds one ImGui style per base and keeps both, with the chosen base, in the memory of the
 * current uikit context. A style starts from ImGui's stock colours, which are partly replaced by a
 * grey palette that has been tinted according to the vividness. dress rebuilds both styles and
 * set_base only changes the choice; both finish in install, which copies the chosen style into the
 * running ImGui context.
 */
#include "brevik/accent/theme.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "uikit/context.hpp"

namespace brevik::accent {

namespace {

struct Theme {
  ImGuiStyle dark;
  ImGuiStyle light;
  Base base = Base::Dark;
};

uikit::WidgetId theme_slot() { return uikit::WidgetId::of("brevik::theme"); }

ImVec4 vec(const Rgba& colour) {
  return {static_cast<float>(colour.r) / 255.0f, static_cast<float>(colour.g) / 255.0f,
          static_cast<float>(colour.b) / 255.0f, static_cast<float>(colour.a) / 255.0f};
}

// The levels are narrowed to bytes without a check, so callers must stay within 0 to 255.
WidgetLook look(int background, int weak_background, int text) {
  return {Rgba::grey(static_cast<std::uint8_t>(background)), Rgba::grey(static_cast<std::uint8_t>(weak_background)),
          Rgba::grey(static_cast<std::uint8_t>(text))};
}

// The warm tint of the surfaces: hue 0.08, the surface saturation, and the value moved
// off the palette's grey; alpha stays.
Rgba retint(const Rgba& colour, Base base, float saturation) {
  Hsv hsv = to_hsv(colour);
  hsv.h = 0.08f;
  hsv.s = saturation;
  // The value is gamma-encoded, so the shift is even in byte terms: on the dark base grey 27 gets
  // a largest channel of 40, on the light base 248 goes to 243. The clamp holds levels near black
  // or white in range.
  hsv.v = std::clamp(hsv.v + (base == Base::Dark ? 0.05f : -0.02f), 0.0f, 1.0f);
  Rgba tinted_colour = to_rgb(hsv);
  // to_rgb returns an opaque colour, so the alpha has to be put back.
  tinted_colour.a = colour.a;
  return tinted_colour;
}

Rgba lifted_text(const Rgba& colour) {
  Hsv hsv = to_hsv(colour);
  // Adds 51 levels at most: grey 140 becomes 191, while 240 stops at 255.
  hsv.v = std::min(hsv.v + 0.2f, 1.0f);
  Rgba lifted = to_rgb(hsv);
  lifted.a = colour.a;
  return lifted;
}

// A premultiplied lift of a few levels, as straight alpha of white.
ImVec4 faint(const Rgba& premultiplied) {
  // The colour's own alpha and tint are dropped and only the largest channel counts: 18 becomes
  // white at 18/255, about 0.07. Used as a straight colour, an entry with alpha 0 would not be
  // visible at all.
  const auto lift = std::max({premultiplied.r, premultiplied.g, premultiplied.b});
  return {1.0f, 1.0f, 1.0f, static_cast<float>(lift) / 255.0f};
}

// Slots not assigned here keep what the style already holds, so the stock colours must be loaded
// before this runs.
void set_colours(ImGuiStyle& style, const Palette& palette) {
  ImVec4* colours = style.Colors;
  colours[ImGuiCol_WindowBg] = vec(palette.window_fill);
  colours[ImGuiCol_PopupBg] = vec(palette.window_fill);
  colours[ImGuiCol_ChildBg] = vec(palette.panel_fill);
  colours[ImGuiCol_MenuBarBg] = vec(palette.panel_fill);
  colours[ImGuiCol_FrameBg] = vec(palette.extreme_background);
  colours[ImGuiCol_FrameBgHovered] = vec(palette.hovered.background);
  colours[ImGuiCol_FrameBgActive] = vec(palette.active.background);
  colours[ImGuiCol_Button] = vec(palette.inactive.background);
  colours[ImGuiCol_ButtonHovered] = vec(palette.hovered.background);
  colours[ImGuiCol_ButtonActive] = vec(palette.active.background);
  colours[ImGuiCol_HeaderHovered] = vec(palette.hovered.weak_background);
  colours[ImGuiCol_HeaderActive] = vec(palette.active.weak_background);
  colours[ImGuiCol_TitleBg] = vec(palette.noninteractive.background);
  colours[ImGuiCol_TitleBgActive] = vec(palette.open.weak_background);
  colours[ImGuiCol_TitleBgCollapsed] = vec(palette.noninteractive.background);
  colours[ImGuiCol_TableRowBgAlt] = faint(palette.faint_background);
  colours[ImGuiCol_Text] = vec(palette.inactive.text);
  colours[ImGuiCol_TextDisabled] = vec(palette.noninteractive.text);
  colours[ImGuiCol_CheckMark] = vec(palette.inactive.text);
}

void set_sizes(ImGuiStyle& style) {
  style.ItemSpacing = {8.0f, 4.0f};
  // Interactive widgets are 24 high with the 14-point body font.
  style.FramePadding = {7.0f, 5.0f};
  style.WindowPadding = {10.0f, 10.0f};
  style.IndentSpacing = 18.0f;
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.TabRounding = 6.0f;
  style.PopupRounding = 6.0f;
  style.ScrollbarRounding = 6.0f;
  style.WindowRounding = 7.0f;
  style.ChildRounding = 0.0f;
  style.MouseCursorScale = 1.0f;
}

Theme& stored_theme() {
  auto& memory = uikit::current().memory();
  if (Theme* theme = memory.get<Theme>(theme_slot())) return *theme;
  // The first use builds both styles at full vividness, so set_base works even when dress has not
  // been called yet.
  return memory.get_or_insert(theme_slot(), Theme{style_of(Base::Dark, 1.0f), style_of(Base::Light, 1.0f), Base::Dark});
}

// Installs the base's style. Colours pushed for areas being drawn stay in force, and
// their pops restore the new style's colours, so switching in the middle of a frame
// (from the Settings menu) leaves no colour of the old base behind.
void install(const Theme& theme) {
  const ImGuiStyle& chosen = theme.base == Base::Dark ? theme.dark : theme.light;
  // Without an ImGui context only the stored theme has changed; a later dress or set_base installs
  // it.
  if (ImGui::GetCurrentContext() == nullptr) return;
  ImGuiContext& context = *ImGui::GetCurrentContext();
  ImGuiStyle next = chosen;
  std::array<bool, ImGuiCol_COUNT> pushed{};
  // The stack runs from the oldest push to the newest. Only a slot's first entry backs up the
  // style's own colour; later entries back up colours that were pushed. With A pushed and then B,
  // popping B must still give A and popping A must give the new style, so only the first backup is
  // rewritten.
  for (ImGuiColorMod& change : context.ColorStack) {
    if (pushed[static_cast<std::size_t>(change.Col)]) continue;
    pushed[static_cast<std::size_t>(change.Col)] = true;
    change.BackupValue = chosen.Colors[change.Col];
    // The colour in force now is carried over, so the area being drawn keeps its look until its
    // pops.
    next.Colors[change.Col] = context.Style.Colors[change.Col];
  }
  context.Style = next;
}

}  // namespace

// The entries are positional and must follow the field order of Palette; look takes background,
// weak background and text.
Palette base_palette(Base base) {
  if (base == Base::Dark) {
    return {Rgba::grey(27),     Rgba::grey(27),     Rgba::grey(10),     Rgba{5, 5, 5, 0}, look(27, 27, 140),
            look(60, 60, 180),  look(70, 70, 240),  look(55, 55, 255),  look(27, 45, 210)};
  }
  return {Rgba::grey(248),    Rgba::grey(248),    Rgba::grey(255),    Rgba{5, 5, 5, 0}, look(248, 248, 80),
          look(230, 230, 60), look(220, 220, 0),  look(165, 165, 0),  look(220, 220, 0)};
}

Palette dressed_palette(Base base, float vividness) {
  // std::clamp lets NaN through, so it is turned into 0 first. The saturation then runs from 0.03
  // to 0.08, with 0.055 at half vividness.
  const float v = std::isnan(vividness) ? 0.0f : std::clamp(vividness, 0.0f, 1.0f);
  const float saturation = 0.03f + 0.05f * v;
  Palette palette = base_palette(base);
  for (Rgba* surface_colour : {&palette.window_fill, &palette.panel_fill, &palette.faint_background,
                               &palette.extreme_background}) {
    *surface_colour = retint(*surface_colour, base, saturation);
  }
  for (WidgetLook* state : {&palette.noninteractive, &palette.inactive, &palette.hovered, &palette.active, &palette.open}) {
    state->background = retint(state->background, base, saturation);
    state->weak_background = retint(state->weak_background, base, saturation);
    // On the light base the text keeps its palette grey.
    if (base == Base::Dark) state->text = lifted_text(state->text);
  }
  return palette;
}

ImGuiStyle style_of(Base base, float vividness) {
  ImGuiStyle style;
  if (base == Base::Dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    // The stock call fills the whole colour table, so it has to come before set_colours or it
    // would overwrite the palette.
    ImGui::StyleColorsLight(&style);
  }
  set_sizes(style);
  set_colours(style, dressed_palette(base, vividness));
  return style;
}

void dress(float vividness) {
  Theme& theme = stored_theme();
  theme.dark = style_of(Base::Dark, vividness);
  theme.light = style_of(Base::Light, vividness);
  install(theme);
}

void set_base(Base chosen) {
  Theme& theme = stored_theme();
  theme.base = chosen;
  install(theme);
}

Base base() {
  // Reads without creating a theme; the fallback matches the base that stored_theme starts with.
  const Theme* theme = uikit::current().memory().get<Theme>(theme_slot());
  return theme != nullptr ? theme->base : Base::Dark;
}

}  // namespace brevik::accent
