/*
 * Maps a fixed table of symbol characters to icons and draws those icons from lines, arcs and
 * filled shapes instead of font glyphs. Painting fits a centred square into the given rectangle
 * and wraps it in a Canvas, whose unit coordinates the shape helpers share. paint_glyph joins
 * lookup and drawing: a symbol from the table is painted as a shape, and other text is centred in
 * the rectangle with the font.
 */
#include "brevik/icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "brevik/text.hpp"

namespace brevik::icons {

namespace {

// Both lookups search this in order. No entry is the start of another, so the order does not
// affect which one matches.
constexpr std::array<std::pair<std::string_view, Icon>, 14> glyphs = {{
    {"\U0001F5C0", Icon::Folder},
    {"\U0001F4C2", Icon::Open},
    {"\U0001F5D6", Icon::Tabs},
    {"\U0001F5D7", Icon::View},
    {"\U0001F50E", Icon::Search},
    {"\u26ED", Icon::Settings},
    {"\U0001F4BE", Icon::Save},
    {"\u27F2", Icon::Undo},
    {"\u27F3", Icon::Redo},
    {"\u2716", Icon::Close},
    {"\u23F6", Icon::Hide},
    {"\u23F8", Icon::Pause},
    {"\u23FA", Icon::Record},
    {"\U0001F3A4", Icon::Microphone},
}};

// Drawing in a unit square: (0, 0) top left, (1, 1) bottom right.
struct Canvas {
  // Borrowed, so a Canvas must not outlive the draw list it wraps.
  ImDrawList& list;
  ImVec2 origin;
  float size;
  ImU32 colour;

  ImVec2 at(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
  // Grows with the icon but stays at least one pixel wide: size 20 gives 1.8, while size 10 would
  // give 0.9 and is raised to 1.
  float stroke() const { return std::max(1.0f, size * 0.09f); }

  void line(float x0, float y0, float x1, float y1, float width_factor = 1.0f) const {
    list.AddLine(at(x0, y0), at(x1, y1), colour, stroke() * width_factor);
  }
  void rect(float x0, float y0, float x1, float y1) const {
    list.AddRect(at(x0, y0), at(x1, y1), colour, size * 0.06f, 0, stroke());
  }
  void fill(float x0, float y0, float x1, float y1) const { list.AddRectFilled(at(x0, y0), at(x1, y1), colour); }
  void polyline(std::initializer_list<ImVec2> points, bool closed) const {
    std::vector<ImVec2> placed;
    for (const ImVec2 point : points) placed.push_back(at(point.x, point.y));
    list.AddPolyline(placed.data(), static_cast<int>(placed.size()), colour,
                     closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke());
  }
  // An open circle arc from `from` to `to` (radians, clockwise on screen) with an
  // arrowhead at its end.
  void arrow_arc(float from, float to) const {
    const ImVec2 centre = at(0.5f, 0.55f);
    const float radius = size * 0.3f;
    list.PathArcTo(centre, radius, from, to, 16);
    list.PathStroke(colour, ImDrawFlags_None, stroke());
    const ImVec2 tip{centre.x + radius * std::cos(to), centre.y + radius * std::sin(to)};
    const float direction = to > from ? 1.0f : -1.0f;
    // The direction of travel at the tip is a quarter turn from the radius, ahead of it for
    // growing angles and behind it for shrinking ones.
    const float tangent = to + direction * std::numbers::pi_v<float> / 2.0f;
    const float head = size * 0.2f;
    for (const float spread : {0.5f, -0.5f}) {
      // Half a turn points back along the path, and 0.5 radians to either side opens the arrowhead
      // to about 57 degrees.
      const float angle = tangent + std::numbers::pi_v<float> + spread;
      list.AddLine(tip, {tip.x + head * std::cos(angle), tip.y + head * std::sin(angle)}, colour, stroke());
    }
  }
};

void paint_folder(const Canvas& c, bool open) {
  c.polyline({{0.1f, 0.25f}, {0.4f, 0.25f}, {0.48f, 0.35f}, {0.9f, 0.35f}, {0.9f, 0.8f}, {0.1f, 0.8f}}, true);
  // The front flap stays an open line because its ends already lie on the bottom corners of the
  // outline, (0.1, 0.8) and (0.9, 0.8).
  if (open) c.polyline({{0.1f, 0.8f}, {0.25f, 0.5f}, {0.98f, 0.5f}, {0.9f, 0.8f}}, false);
}

void paint_gear(const Canvas& c) {
  const ImVec2 centre = c.at(0.5f, 0.5f);
  c.list.AddCircle(centre, c.size * 0.22f, c.colour, 16, c.stroke());
  // Eight thick spokes, 45 degrees apart, start at 0.26 of the size, just outside the ring of
  // radius 0.22.
  for (int tooth = 0; tooth < 8; ++tooth) {
    const float angle = static_cast<float>(tooth) * std::numbers::pi_v<float> / 4.0f;
    const float inner = c.size * 0.26f;
    const float outer = c.size * 0.42f;
    c.list.AddLine({centre.x + inner * std::cos(angle), centre.y + inner * std::sin(angle)},
                   {centre.x + outer * std::cos(angle), centre.y + outer * std::sin(angle)}, c.colour,
                   c.stroke() * 1.6f);
  }
}

void paint_floppy(const Canvas& c) {
  c.polyline({{0.15f, 0.15f}, {0.72f, 0.15f}, {0.85f, 0.28f}, {0.85f, 0.85f}, {0.15f, 0.85f}}, true);
  c.fill(0.3f, 0.15f, 0.62f, 0.38f);
  c.rect(0.28f, 0.55f, 0.72f, 0.85f);
}

void paint_microphone(const Canvas& c) {
  c.list.AddRectFilled(c.at(0.38f, 0.1f), c.at(0.62f, 0.58f), c.colour, c.size * 0.12f);
  // With y growing downwards, the angles 0 to pi trace the lower half of the circle. Its lowest
  // point is 0.45 + 0.22 = 0.67, which is where the stem below begins.
  c.list.PathArcTo(c.at(0.5f, 0.45f), c.size * 0.22f, 0.0f, std::numbers::pi_v<float>, 12);
  c.list.PathStroke(c.colour, ImDrawFlags_None, c.stroke());
  c.line(0.5f, 0.67f, 0.5f, 0.86f);
  c.line(0.34f, 0.88f, 0.66f, 0.88f);
}

}  // namespace

std::optional<Leading> leading_icon(std::string_view label) {
  for (const auto& [text, icon] : glyphs) {
    // The length returned is in bytes, not characters: 4 for the folder symbol, 3 for the settings
    // symbol.
    if (label.starts_with(text)) return Leading{icon, text.size()};
  }
  return std::nullopt;
}

std::optional<Icon> of_glyph(std::string_view glyph) {
  for (const auto& [text, icon] : glyphs) {
    // The whole text has to match here, so a symbol followed by anything else finds no icon.
    if (text == glyph) return icon;
  }
  return std::nullopt;
}

void paint(ImDrawList& list, const Rect& rect, Icon icon, ImU32 colour) {
  // The shorter side sets the scale, so icons are not stretched: a rectangle of 40 by 20 gives a
  // square of 20 that starts 10 in from the left.
  const float size = std::min(rect.width(), rect.height());
  const ImVec2 centre = rect.centre();
  const Canvas c{list, {centre.x - size / 2.0f, centre.y - size / 2.0f}, size, colour};
  const float pi = std::numbers::pi_v<float>;
  switch (icon) {
    case Icon::Folder: paint_folder(c, false); break;
    case Icon::Open: paint_folder(c, true); break;
    case Icon::Tabs:
      c.rect(0.12f, 0.2f, 0.88f, 0.8f);
      c.line(0.12f, 0.36f, 0.88f, 0.36f);
      break;
    case Icon::View:
      c.rect(0.3f, 0.15f, 0.88f, 0.6f);
      c.rect(0.12f, 0.4f, 0.7f, 0.85f);
      break;
    case Icon::Search:
      c.list.AddCircle(c.at(0.42f, 0.42f), size * 0.24f, colour, 16, c.stroke());
      c.line(0.6f, 0.6f, 0.86f, 0.86f, 1.6f);
      break;
    case Icon::Settings: paint_gear(c); break;
    case Icon::Save: paint_floppy(c); break;
    // Falling angles run anticlockwise on screen, from the upper right over the top to the left.
    // Redo is the mirror image, each angle a becoming pi - a, so 0.9 pi turns into 0.1 pi.
    case Icon::Undo: c.arrow_arc(1.75f * pi, 0.9f * pi); break;
    case Icon::Redo: c.arrow_arc(-0.75f * pi, 0.1f * pi); break;
    case Icon::Close:
      c.line(0.22f, 0.22f, 0.78f, 0.78f, 1.6f);
      c.line(0.78f, 0.22f, 0.22f, 0.78f, 1.6f);
      break;
    case Icon::Hide:
      list.AddTriangleFilled(c.at(0.5f, 0.28f), c.at(0.82f, 0.72f), c.at(0.18f, 0.72f), colour);
      break;
    case Icon::Pause:
      c.fill(0.28f, 0.22f, 0.42f, 0.78f);
      c.fill(0.58f, 0.22f, 0.72f, 0.78f);
      break;
    case Icon::Record: list.AddCircleFilled(c.at(0.5f, 0.5f), size * 0.3f, colour, 16); break;
    case Icon::Microphone: paint_microphone(c); break;
  }
}

void paint_glyph(ImDrawList& list, const Rect& rect, std::string_view glyph, ImU32 colour) {
  if (const auto icon = of_glyph(glyph)) {
    // The inset is 15 percent of the height but at least 2: a height of 20 gives 3, a height of 10
    // gives 2 rather than 1.5.
    paint(list, rect.shrunk(std::max(2.0f, rect.height() * 0.15f)), *icon, colour);
    return;
  }
  // Characters are replaced before measuring, so the size used for centring belongs to the same
  // text that is drawn.
  const std::string shown = text::displayable(glyph);
  const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  const ImVec2 centre = rect.centre();
  list.AddText({centre.x - size.x / 2.0f, centre.y - size.y / 2.0f}, colour, shown.data(), shown.data() + shown.size());
}

}  // namespace brevik::icons
