#pragma once
// A layout whose panes hold keys of one type, with the id under which the toolkit's
// per-frame memory keeps the tree's state (dragging, tab bars).

#include "brevik/tiles/layout.hpp"
#include "uikit/widget_id.hpp"

#include <map>
#include <optional>
#include <utility>

namespace brevik::tiles {

template <typename Key>
struct Tree {
  uikit::WidgetId id;
  Layout layout;
  std::map<TileId, Key> keys;  // the key of every pane

  TileId insert_pane(Key key) {
    const TileId tile = layout.insert_pane();
    keys.emplace(tile, std::move(key));
    return tile;
  }

  // The key of a pane tile; none for containers and unknown ids.
  const Key* key_of(TileId tile) const {
    if (!layout.is_pane(tile)) return nullptr;
    const auto found = keys.find(tile);
    return found == keys.end() ? nullptr : &found->second;
  }

  // The first pane (in tile order) whose key equals `key`.
  std::optional<TileId> find(const Key& key) const {
    for (const auto& [tile, candidate] : keys) {
      if (candidate == key && layout.is_pane(tile)) return tile;
    }
    return std::nullopt;
  }

  // Forgets the keys of panes the layout no longer holds.
  void prune_keys() {
    std::erase_if(keys, [&](const auto& entry) { return !layout.is_pane(entry.first); });
  }

  bool operator==(const Tree& other) const {
    return id == other.id && layout == other.layout && keys == other.keys;
  }
};

}  // namespace brevik::tiles
