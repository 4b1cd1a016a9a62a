/*
 * Works out where a dragged tile would land, shows the place and carries out the move. drop_at
 * turns a point and the frame's geometry into a Drop, preview_of turns that Drop into a rectangle
 * to draw, and move applies it to the layout. A tab index counts the other tabs only, with the
 * dragged one left out, and all three functions rely on that.
 */
#include "brevik/tiles/drop.hpp"

#include <algorithm>
#include <limits>

#include "tamsel/overloaded.hpp"

namespace brevik::tiles {

namespace {

// Nearer than this fraction of the content to an edge, the drop splits toward it.
constexpr float edge_fraction = 0.25f;
constexpr float marker_width = 3.0f;

// Climbs from the tile through its parents, and a tile counts as within itself. drop_at uses this
// to refuse places inside the dragged tile, which would otherwise end up beneath itself.
bool within(const Layout& layout, TileId tile, TileId ancestor) {
  std::optional<TileId> at = tile;
  while (at) {
    if (*at == ancestor) return true;
    at = layout.parent_of(*at);
  }
  return false;
}

std::vector<TileId> others(const Layout& layout, TileId tabs, TileId dragged) {
  std::vector<TileId> children = layout.children_of(tabs);
  std::erase(children, dragged);
  return children;
}

// How many of the other tabs come before the point, in reading order of the rows.
std::size_t index_at(const Layout& layout, const FrameGeometry& geometry, TileId tabs, TileId dragged, ImVec2 point) {
  std::size_t before = 0;
  for (const TileId child : others(layout, tabs, dragged)) {
    const auto rect = geometry.tabs.find(child);
    if (rect == geometry.tabs.end()) continue;
    const Rect& tab = rect->second;
    const bool earlier_row = tab.max.y < point.y;
    const bool same_row = point.y >= tab.min.y && point.y <= tab.max.y;
    // Tabs in rows above all count; in the point's own row only those whose centre lies to its
    // left do. With three tabs in the first row, a point past the first tab of the second row
    // gives 4.
    if (earlier_row || (same_row && tab.centre().x < point.x)) ++before;
  }
  return before;
}

std::optional<Drop> in_content(const Layout& layout, TileId tabs, const Rect& content, TileId dragged, ImVec2 point) {
  // The floor of 1 keeps a collapsed area from causing a division by zero.
  const float fx = (point.x - content.min.x) / std::max(content.width(), 1.0f);
  const float fy = (point.y - content.min.y) / std::max(content.height(), 1.0f);
  const std::pair<float, Side> edges[] = {
      {fx, Side::Left}, {1.0f - fx, Side::Right}, {fy, Side::Top}, {1.0f - fy, Side::Bottom}};
  // The distances are fractions of the area. A point at (0.1, 0.4) is nearest to the left at 0.1
  // and splits there; at (0.5, 0.5) the nearest is 0.5, so the tile joins the tabs at the end. On
  // a tie the first entry wins, in the order left, right, top, bottom.
  const auto nearest = std::ranges::min_element(edges, {}, &std::pair<float, Side>::first);
  if (nearest->first >= edge_fraction) return IntoTabs{tabs, others(layout, tabs, dragged).size()};
  // Splitting a bar that holds nothing but the dragged tile would leave it where it is.
  if (others(layout, tabs, dragged).empty()) return std::nullopt;
  return Split{tabs, nearest->second};
}

}  // namespace

std::optional<Drop> drop_at(const Layout& layout, const FrameGeometry& geometry, TileId dragged, ImVec2 point) {
  // Bars come before content areas, so a point on a bar picks a place among its tabs even where a
  // content area also covers it.
  for (const auto& [tabs, bar] : geometry.bars) {
    if (bar.contains(point) && layout.contains(tabs) && !within(layout, tabs, dragged)) {
      return IntoTabs{tabs, index_at(layout, geometry, tabs, dragged, point)};
    }
  }
  // Content areas nest; the innermost one under the point counts.
  std::optional<std::pair<TileId, Rect>> innermost;
  float smallest = std::numeric_limits<float>::max();
  for (const auto& [tabs, content] : geometry.contents) {
    const float area = content.width() * content.height();
    // Requiring a strictly smaller area leaves the smallest match at the end, whatever order the
    // map gives.
    if (content.contains(point) && layout.contains(tabs) && !within(layout, tabs, dragged) && area < smallest) {
      innermost = {tabs, content};
      smallest = area;
    }
  }
  if (!innermost) return std::nullopt;
  return in_content(layout, innermost->first, innermost->second, dragged, point);
}

Rect preview_of(const Layout& layout, const FrameGeometry& geometry, TileId dragged, const Drop& drop) {
  return std::visit(
      tamsel::Overloaded{
          [&](const IntoTabs& into) {
            const auto bar = geometry.bars.find(into.tabs);
            if (bar == geometry.bars.end()) return Rect{};
            // A marker where the tab will stand: before the tab now at that place, else
            // after the last tab, else at the start of the bar.
            std::vector<Rect> tabs;
            for (const TileId child : others(layout, into.tabs, dragged)) {
              if (const auto rect = geometry.tabs.find(child); rect != geometry.tabs.end()) tabs.push_back(rect->second);
            }
            float x = bar->second.min.x;
            Rect row = bar->second;
            if (into.index < tabs.size()) {
              row = tabs[into.index];
              x = row.min.x;
            } else if (!tabs.empty()) {
              row = tabs.back();
              x = row.max.x;
            }
            // The marker is centred on the boundary: x = 100 gives 98.5 to 101.5.
            return Rect{{x - marker_width / 2.0f, row.min.y}, {x + marker_width / 2.0f, row.max.y}};
          },
          [&](const Split& split) {
            const auto found = geometry.contents.find(split.tabs);
            if (found == geometry.contents.end()) return Rect{};
            // A copy, cut down to the half on the side where the tile would go.
            Rect half = found->second;
            const ImVec2 centre = half.centre();
            switch (split.side) {
              case Side::Left: half.max.x = centre.x; break;
              case Side::Right: half.min.x = centre.x; break;
              case Side::Top: half.max.y = centre.y; break;
              case Side::Bottom: half.min.y = centre.y; break;
            }
            return half;
          },
      },
      drop);
}

void move(Layout& layout, TileId dragged, const Drop& drop) {
  const auto parent = layout.parent_of(dragged);
  if (!parent) return;  // the root has no tab to drag
  if (const auto* split = std::get_if<Split>(&drop)) {
    // The tile is alone in the bar it would be split from, and detaching it would leave that bar
    // empty. in_content already avoids this case, but move accepts any Drop.
    if (parent == split->tabs && layout.children_of(split->tabs).size() == 1) return;
  }
  // Detaching comes first because the index leaves the dragged tile out. In A, B, C, dropping A
  // between B and C has index 1; with A gone, inserting at 1 gives B, A, C.
  layout.detach(*parent, dragged);
  std::visit(tamsel::Overloaded{
                 [&](const IntoTabs& into) {
                   layout.insert_child(into.tabs, into.index, dragged);
                   if (auto* tabs = layout.get_as<Tabs>(into.tabs)) tabs->active = dragged;
                 },
                 [&](const Split& split) {
                   const TileId holder = layout.insert_tabs({dragged});
                   const bool across = split.side == Side::Left || split.side == Side::Right;
                   const TileId line = layout.insert_linear(across ? Direction::Horizontal : Direction::Vertical, {});
                   // The line takes the place of the old tabs while they still stand there; only
                   // afterwards do they become its child.
                   layout.replace(split.tabs, line);
                   // Children are appended in reading order, so a drop on the left or top puts the
                   // new holder ahead of the old tabs.
                   const bool first = split.side == Side::Left || split.side == Side::Top;
                   layout.append_child(line, first ? holder : split.tabs);
                   layout.append_child(line, first ? split.tabs : holder);
                 },
             },
             drop);
}

}  // namespace brevik::tiles
