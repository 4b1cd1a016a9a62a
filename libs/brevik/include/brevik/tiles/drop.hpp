#pragma once
// Where a dragged tile lands: among the tabs of a bar under the pointer, or beside a
// tab container whose content is under the pointer (a new split toward the nearer
// edge), or as its last tab when the pointer is in the middle.

#include "brevik/tiles/layout.hpp"

#include <map>
#include <optional>
#include <variant>

namespace brevik::tiles {

enum class Side { Left, Right, Top, Bottom };

struct IntoTabs {
  TileId tabs;
  std::size_t index;  // among the children other than the dragged tile
  bool operator==(const IntoTabs&) const = default;
};

struct Split {
  TileId tabs;
  Side side;
  bool operator==(const Split&) const = default;
};

using Drop = std::variant<IntoTabs, Split>;

// The rectangles of one frame's tab containers: their bars, the areas below the bars
// and each tab.
struct FrameGeometry {
  std::map<TileId, Rect> bars;
  std::map<TileId, Rect> contents;
  std::map<TileId, Rect> tabs;
};

std::optional<Drop> drop_at(const Layout& layout, const FrameGeometry& geometry, TileId dragged, ImVec2 point);

// The rectangle that shows where the drop lands.
Rect preview_of(const Layout& layout, const FrameGeometry& geometry, TileId dragged, const Drop& drop);

// Moves the tile as the drop says; the dragged tile becomes the active tab there.
void move(Layout& layout, TileId dragged, const Drop& drop);

}  // namespace brevik::tiles
