/*
 * Sizes, colours and draws the tabs of the dock and reports what the user did to them. `measure`
 * gathers the room in each tab container, `tab_width` turns that and the width rule into a width,
 * and `draw_tab` cuts the title to a fixed width, handles the pointer and paints. The width and
 * the cut count the same margins and close room, so a change to one must be made in the other. The
 * trailing width read here comes from the widget memory, under the key that `trailing` builds.
 */
#include "brevik/dock/tab.hpp"

#include <algorithm>

#include "brevik/accent/accent.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/overloaded.hpp"
#include "tamsel/saturate.hpp"
#include "uikit/context.hpp"

namespace brevik::dock {

namespace {

constexpr float close_box = 12.0f;
// Text of normal size reads at 4.5:1 against its background; the smoothing of a
// title's thin strokes, which rarely fall on whole pixels, takes up to an eighth of
// that away on screen, which the margin gives back.
constexpr float readable_contrast = 6.0f;
constexpr std::string_view ellipsis = "\u2026";

ImU32 packed(const ImVec4& colour) { return ImGui::ColorConvertFloat4ToU32(colour); }

accent::Rgba rgba_of(ImU32 colour) { return accent::Rgba::unpacked(colour); }

// Passes both ends of the view, so the text needs no terminating null.
float text_width(std::string_view shown) { return ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x; }

// The title cut to fit the width, ended with an ellipsis where it was cut.
std::string fitted(const std::string& title, float width) {
  if (text_width(title) <= width) return title;
  const std::size_t characters = std::max<std::size_t>(1, title.size());
  // The byte count is an upper bound on the characters. The decrement in the condition makes "abc"
  // try 2, 1 and then 0 characters, and at 0 the bare ellipsis is returned even if it is too wide.
  // The minimum of 1 lets an empty title reach that case too.
  for (std::size_t keep = characters; keep-- > 0;) {
    std::string cut = std::string(text::first_chars(title, keep)) + std::string(ellipsis);
    if (text_width(cut) <= width || keep == 0) return cut;
  }
  return std::string(ellipsis);
}

void paint_tab(const std::string& shown, const Rect& rect, const tiles::TabState& state, const TabColours& colours,
               const std::optional<Rect>& close, bool close_hovered) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const Rect body = rect.shrunk(0.5f);
  const float rounding = ImGui::GetStyle().FrameRounding;
  list.AddRectFilled(body.min, body.max, colours.background, rounding, ImDrawFlags_RoundCornersTop);
  if (state.active) {
    // The outline goes down before the line in the background colour, which then paints over its
    // lower edge.
    list.AddRect(body.min, body.max, ImGui::GetColorU32(ImGuiCol_FrameBgActive), rounding, ImDrawFlags_RoundCornersTop,
                 1.0f);
    // Joins the tab to the pane below.
    list.AddLine({rect.min.x, rect.max.y}, {rect.max.x, rect.max.y}, colours.background, 2.0f);
  }
  const Rect inner = rect.shrunk(tab_margin);
  const float text_height = ImGui::GetTextLineHeight();
  list.AddText({inner.min.x, inner.centre().y - text_height / 2.0f}, colours.text, shown.data(),
               shown.data() + shown.size());
  if (!close) return;
  // The cross is inset by 2 when idle and by 1 under the pointer, so it grows on hover.
  const float grow = close_hovered ? 1.0f : 0.0f;
  const Rect cross = close->shrunk(2.0f - grow);
  list.AddLine(cross.min, cross.max, colours.text, 1.0f);
  list.AddLine({cross.max.x, cross.min.y}, {cross.min.x, cross.max.y}, colours.text, 1.0f);
}

}  // namespace

// One entry per child of each tab container, all children of a container sharing its available
// width and count. The width stays empty while the layout has no rectangle for the container.
std::vector<Measured> measure(const tiles::Layout& layout) {
  std::vector<Measured> measured;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  auto& memory = uikit::current().memory();
  for (const auto& [tile, kind] : layout.tiles()) {
    const auto* tabs = std::get_if<tiles::Tabs>(&kind);
    if (tabs == nullptr) continue;
    const float* trailing_width = memory.get<float>(trailing(tile));
    // Room kept free of tabs: with a spacing of 8 and a stored trailing width of 60 it is 16 + 24
    // + 60 = 100, so a container 500 wide leaves 400. Without a stored width the last term is 0,
    // and a container narrower than the reserve leaves 0 rather than a negative width.
    const float reserve = 2.0f * spacing + 24.0f + (trailing_width != nullptr ? *trailing_width : 0.0f);
    std::optional<float> available;
    if (const auto rect = layout.rect_of(tile)) available = std::max(rect->width() - reserve, 0.0f);
    for (const TileId child : tabs->children) measured.push_back({child, available, tabs->children.size()});
  }
  return measured;
}

std::optional<float> rule_width(const TabWidth& rule, const std::vector<Measured>& measured, TileId tile) {
  const auto found = std::ranges::find(measured, tile, &Measured::tile);
  // A tile that was not measured counts as a lone tab of unknown room: a fixed rule still gives
  // its width, a shared one gives none.
  const Measured entry = found != measured.end() ? *found : Measured{tile, std::nullopt, 1};
  return rule.of(entry.available, entry.count, ImGui::GetStyle().ItemSpacing.x);
}

float tab_width(std::string_view title, bool closable, const TabWidth& rule, const std::vector<Measured>& measured,
                TileId tile) {
  // A width from the rule wins over the title's own; only without one do the text, both margins
  // and the close room add up to the width.
  if (const auto width = rule_width(rule, measured, tile)) return *width;
  return text_width(text::displayable(title)) + 2.0f * tab_margin + (closable ? close_room : 0.0f);
}

TabColours tab_colours(bool is_pane, int domain, bool active) {
  const ImU32 panel = packed(ImGui::GetStyleColorVec4(ImGuiCol_WindowBg));
  if (!is_pane) return {panel, packed(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled))};
  const bool light = accent::is_light();
  const accent::Rgba stroke = accent::accent(domain, 1.0f, light);
  if (active) return {accent::tinted(domain, 1.0f, light).packed(), stroke.packed()};
  // Faded towards the panel, but never below the contrast that text needs to read.
  accent::Rgba faded = accent::readable_on(accent::blend(stroke, rgba_of(panel), 0.45f), rgba_of(panel), readable_contrast);
  // The faded colour keeps the alpha of the full stroke, whatever the blend and the contrast step
  // made of it.
  faded.a = stroke.a;
  // A background of 0 is fully transparent, so the panel shows through; that is why the contrast
  // above is measured against the panel.
  return {0, faded.packed()};
}

TabOutcome draw_tab(std::string_view title, const Rect& rect, unsigned int interaction_id, const tiles::TabState& state,
                    const TabColours& colours, std::optional<float> fixed_width) {
  std::string shown = text::displayable(title);
  // Only a fixed width cuts the title. What is left after the margins and the close room is held
  // at 0 or more, and at 0 a title with any width shrinks to the ellipsis.
  if (fixed_width) shown = fitted(shown, std::max(*fixed_width - 2.0f * tab_margin - (state.closable ? close_room : 0.0f), 0.0f));
  TabOutcome outcome;
  std::optional<Rect> close;
  bool close_hovered = false;
  if (state.closable) {
    // Submitted before the tab, so the box wins the hover over the tab beneath it.
    const Rect inner = rect.shrunk(tab_margin);
    const float top = inner.centre().y - close_box / 2.0f;
    close = Rect{{inner.max.x - close_box, top}, {inner.max.x, top + close_box}};
    // The box derives its id from the tab's, so the two are told apart as separate items.
    const widgets::Response box = widgets::interact(*close, uikit::WidgetId{interaction_id}.with("tab_close").value);
    close_hovered = box.hovered;
    outcome.close = box.clicked;
  }
  const widgets::Response tab = widgets::interact(rect, interaction_id);
  if (tab.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // Set after the hand, so the arrow wins while the pointer is over the close box.
  if (close_hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow);
  // Only the painting is skipped for a dragged or invisible tab; the interactions above have
  // already run, so a drag goes on being reported.
  if (ImGui::IsRectVisible(rect.min, rect.max) && !state.dragged) {
    paint_tab(shown, rect, state, colours, close, close_hovered);
  }
  outcome.clicked = tab.clicked;
  outcome.dragged = tab.dragged;
  // A middle click closes as well, but only a closable tab, and the click on the box is kept.
  outcome.close = outcome.close || (state.closable && tab.middle_clicked);
  return outcome;
}

std::string container_title(const tiles::Layout& layout, TileId tile) {
  const tiles::Tile* found = layout.get(tile);
  if (found == nullptr) return "MISSING TILE";
  // The visit needs a lambda for each kind of tile, so a new kind does not compile until it has a
  // title here. A pane gives an empty one.
  return std::visit(tamsel::Overloaded{
                        [](const tiles::Pane&) { return std::string{}; },
                        [](const tiles::Tabs&) { return std::string{"Tabs"}; },
                        [](const tiles::Linear& line) {
                          return std::string{line.direction == tiles::Direction::Horizontal ? "Horizontal" : "Vertical"};
                        },
                        [](const tiles::Grid&) { return std::string{"Grid"}; },
                    },
                    *found);
}

tiles::Stroke preview_stroke() { return {1.0f, ImGui::GetColorU32(ImGuiCol_Header)}; }

ImU32 preview_fill() {
  const accent::Rgba selection = rgba_of(packed(ImGui::GetStyleColorVec4(ImGuiCol_Header)));
  const auto faded = [](std::uint8_t channel) {
    // Scales all four channels, alpha included, to 30 percent, with 0.5 added for rounding: 200
    // becomes 60.5 before the conversion to a byte.
    return tamsel::saturate_cast<std::uint8_t>(std::clamp(static_cast<float>(channel) * 0.3f + 0.5f, 0.0f, 255.0f));
  };
  return accent::Rgba{faded(selection.r), faded(selection.g), faded(selection.b), faded(selection.a)}.packed();
}

}  // namespace brevik::dock
