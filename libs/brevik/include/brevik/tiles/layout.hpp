#pragma once
// The tiling layout: a tree of tiles under ids issued on insertion and never reused.
// A tile is a pane (its content is named by whoever owns the layout) or a container:
// tabs showing one child at a time, a horizontal or vertical line of children sized
// by shares, or a grid of slots. The layout also keeps the rectangle of every tile it
// laid out in the last frame.

#include "brevik/rect.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace brevik::tiles {

using TileId = std::uint64_t;

enum class Direction { Horizontal, Vertical };

struct Pane {
  bool operator==(const Pane&) const = default;
};

struct Tabs {
  std::vector<TileId> children;
  std::optional<TileId> active;

  bool operator==(const Tabs&) const = default;
};

struct Linear {
  Direction direction = Direction::Horizontal;
  std::vector<TileId> children;
  std::map<TileId, float> shares;  // a child without an entry has the share 1

  float share_of(TileId child) const;
  bool operator==(const Linear&) const = default;
};

struct Grid {
  std::vector<std::optional<TileId>> slots;

  bool operator==(const Grid&) const = default;
};

using Tile = std::variant<Pane, Tabs, Linear, Grid>;

class Layout {
 public:
  // Inserts a detached tile under a fresh id.
  TileId insert(Tile tile);
  TileId insert_pane() { return insert(Pane{}); }
  // A tab container whose first child is active.
  TileId insert_tabs(std::vector<TileId> children);
  TileId insert_linear(Direction direction, std::vector<TileId> children);
  TileId insert_grid(std::vector<TileId> children);

  const Tile* get(TileId id) const;
  Tile* get(TileId id);
  bool contains(TileId id) const { return get(id) != nullptr; }
  bool is_pane(TileId id) const;
  bool is_container(TileId id) const;
  template <typename Kind>
  Kind* get_as(TileId id) {
    Tile* tile = get(id);
    return tile != nullptr ? std::get_if<Kind>(tile) : nullptr;
  }
  template <typename Kind>
  const Kind* get_as(TileId id) const {
    const Tile* tile = get(id);
    return tile != nullptr ? std::get_if<Kind>(tile) : nullptr;
  }

  std::optional<TileId> root;

  // The container that lists the tile among its children; a tile has one at most.
  std::optional<TileId> parent_of(TileId id) const;
  // A container's children in order (a grid's occupied slots); none for a pane.
  std::vector<TileId> children_of(TileId id) const;

  // Adds a child at the end (a grid fills its first empty slot, else a new one).
  void append_child(TileId container, TileId child);
  // Adds a child before position `index` (clamped to the end).
  void insert_child(TileId container, std::size_t index, TileId child);
  // Takes the child out of the container's children; the tile itself stays.
  bool detach(TileId container, TileId child);
  // Takes the tile out of its parent (or the root) and removes it and everything under it.
  void remove(TileId id);
  // Puts `replacement` in the place of `id` in its parent, or as the root.
  void replace(TileId id, TileId replacement);

  // A linear container's share of one of its children.
  void set_share(TileId linear, TileId child, float share);
  // Every tab container from the root down to the tile makes the child on the path active.
  void make_active(TileId id);
  // Whether the tile is on screen: reached from the root, and every tab container on
  // the way shows the child on that path.
  bool is_shown(TileId id) const;
  // Removes the tiles the root does not reach.
  void drop_unreachable();

  const std::map<TileId, Tile>& tiles() const { return tiles_; }
  // Ids issued from now on are at least `next` (so an id is never issued twice even
  // when an older copy of the layout is put back).
  void reserve_ids_from(TileId next);
  TileId next_id() const { return next_id_; }

  // The rectangles of the tiles laid out in the last frame.
  std::optional<Rect> rect_of(TileId id) const;
  void clear_rects() { rects_.clear(); }
  void set_rect(TileId id, const Rect& rect) { rects_[id] = rect; }

  // The structure (root and tiles); the last frame's rectangles do not count.
  bool operator==(const Layout& other) const { return root == other.root && tiles_ == other.tiles_; }

 private:
  void collect_reachable(TileId id, std::vector<TileId>& reached) const;

  std::map<TileId, Tile> tiles_;
  std::map<TileId, Rect> rects_;
  TileId next_id_ = 1;
};

}  // namespace brevik::tiles
