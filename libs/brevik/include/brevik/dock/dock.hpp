#pragma once
// A dock of panes identified by keys of the owner's type, on the tiling layout. The
// dock finds panes by key, shows a pane or adds it when missing, places a new tab
// directly after another, cycles through and moves the tabs of one bar, remembers in
// which container a closed pane sat so that it comes back there, and can go back to
// the layout it was built from. Keys need equality and copying; the dock never orders
// or hashes them, and every lookup takes the first pane with an equal key.

#include "brevik/tiles/tree.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace brevik::dock {

using tiles::TileId;

enum class Step { Forward, Back };

// Where a closed or hidden pane stood: the container that held it and, for when
// that container is gone by then (the tidying removes a bar the close emptied, and
// the line around it when one child is left), the tile beside it in that line.
struct Home {
  struct Beside {
    TileId neighbour;
    tiles::Direction direction;
    bool after;  // the home stood after the neighbour in the line
    float share;
    float neighbour_share;

    bool operator==(const Beside&) const = default;
  };

  TileId container;
  std::optional<Beside> beside;

  bool operator==(const Home&) const = default;
};

// For each key whose pane was closed or hidden, where it stood.
template <typename Key>
using Remembered = std::vector<std::pair<Key, Home>>;

// Appends the keys of the panes under `tile`, depth first in child order.
template <typename Key>
void gather(const tiles::Tree<Key>& tree, TileId tile, std::vector<Key>& keys) {
  if (const Key* key = tree.key_of(tile)) {
    keys.push_back(*key);
    return;
  }
  for (const TileId child : tree.layout.children_of(tile)) gather(tree, child, keys);
}

// The tile beside the container in the line that holds it, the one before it when
// there is one; none outside a line of two or more.
std::optional<Home::Beside> beside(const tiles::Layout& layout, TileId container);

// Records where the pane `closing` sits, just before it leaves the layout: one entry
// per key, the latest home replacing earlier ones. A root pane and containers leave
// the list as it is.
template <typename Key>
void remember(Remembered<Key>& remembered, const tiles::Tree<Key>& tree, TileId closing) {
  const auto parent = tree.layout.parent_of(closing);
  const Key* key = tree.key_of(closing);
  if (!parent || key == nullptr) return;
  std::erase_if(remembered, [&](const auto& entry) { return entry.first == *key; });
  remembered.emplace_back(*key, Home{*parent, beside(tree.layout, *parent)});
}

// A new, empty tab container where the home stood beside its neighbour: into the
// neighbour's line when that runs the same way, else in a new line that takes the
// neighbour's place. None when the neighbour is gone.
std::optional<TileId> rebuild_home(tiles::Layout& layout, const Home::Beside& beside);

// Sets the shares of a linear container's children, in list order.
void set_shares(tiles::Layout& layout, TileId linear, std::span<const std::pair<TileId, float>> shares);

template <typename Key>
class Panes;

template <typename Key>
class Dock {
 public:
  tiles::Tree<Key> layout;    // what the user sees and changes
  tiles::Tree<Key> initial;   // the tree the dock was built from, for "Reset layout"
  Remembered<Key> remembered;

  static Dock from_tree(tiles::Tree<Key> tree) {
    Dock dock;
    dock.initial = tree;
    dock.layout = std::move(tree);
    return dock;
  }

  std::vector<Key> keys() const {
    std::vector<Key> found;
    if (layout.layout.root) gather(layout, *layout.layout.root, found);
    return found;
  }

  bool holds(const Key& key) const { return layout.find(key).has_value(); }

  // The keys of the panes on screen (no tab in front of them), in tree order.
  std::vector<Key> shown_keys() const {
    std::vector<Key> shown;
    for (const Key& key : keys()) {
      if (layout.layout.is_shown(*layout.find(key))) shown.push_back(key);
    }
    return shown;
  }

  // Shows the key's pane (every tab on its path becomes active), or adds it: into the
  // container it was last closed from when that still exists, else into a new tab
  // container beside the tile that stood next to that one, else into the first tab
  // container in tile order, else into the root container. With no root, or a single
  // pane as root, the new pane is attached to nothing and is not shown.
  void focus_or_add(Key key) { focus_or_add(std::move(key), std::nullopt); }

  // The same, except that a pane without a home of its own joins the tab container
  // that holds the pane of `kin` (a view of the same kind, which has room for its
  // like) when that pane is in the layout.
  void focus_or_add_beside(Key key, const Key& kin) { focus_or_add(std::move(key), tabs_holding(kin)); }

  // A new tab directly after the reference key's tab, made active; false (and the key
  // dropped) when the reference pane or its tab container is missing.
  bool insert_next_to(Key key, const Key& reference) {
    const auto reference_tile = layout.find(reference);
    const auto tabs = tabs_holding(reference);
    if (!reference_tile || !tabs) return false;
    const std::vector<TileId> children = layout.layout.children_of(*tabs);
    const auto position = static_cast<std::size_t>(std::ranges::find(children, *reference_tile) - children.begin());
    const TileId pane = layout.insert_pane(std::move(key));
    layout.layout.insert_child(*tabs, position + 1, pane);
    layout.layout.make_active(pane);
    return true;
  }

  // The tab container that directly holds the key's pane.
  std::optional<TileId> tabs_holding(const Key& key) const {
    const auto pane = layout.find(key);
    if (!pane) return std::nullopt;
    const auto parent = layout.layout.parent_of(*pane);
    if (!parent || layout.layout.template get_as<tiles::Tabs>(*parent) == nullptr) return std::nullopt;
    return parent;
  }

  // The keys of the panes among a tab container's children, in tab order.
  std::vector<Key> row_of(TileId tabs) const {
    std::vector<Key> row;
    for (const TileId child : layout.layout.children_of(tabs)) {
      if (const Key* key = layout.key_of(child)) row.push_back(*key);
    }
    return row;
  }

  // The neighbouring tab's key in the bar, wrapping at both ends; the dock is unchanged.
  std::optional<Key> step(const Key& key, Step direction) const {
    const auto tabs = tabs_holding(key);
    if (!tabs) return std::nullopt;
    const std::vector<Key> row = row_of(*tabs);
    const auto found = std::ranges::find(row, key);
    if (found == row.end()) return std::nullopt;
    const std::size_t n = row.size();
    const auto i = static_cast<std::size_t>(found - row.begin());
    return row[direction == Step::Forward ? (i + 1) % n : (i + n - 1) % n];
  }

  // Moves the key's tab one place, wrapping around; containers among the children count.
  void shift(const Key& key, Step direction) {
    const auto pane = layout.find(key);
    const auto tabs = tabs_holding(key);
    if (!pane || !tabs) return;
    auto& children = layout.layout.template get_as<tiles::Tabs>(*tabs)->children;
    const std::size_t n = children.size();
    if (n < 2) return;
    const auto i = static_cast<std::size_t>(std::ranges::find(children, *pane) - children.begin());
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    const std::size_t to = direction == Step::Forward ? (i + 1) % n : (i + n - 1) % n;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(to, children.size())), *pane);
  }

  // Takes the key's pane out of the layout, remembering where it sat.
  void hide(const Key& key) {
    const auto pane = layout.find(key);
    if (!pane) return;
    remember(remembered, layout, *pane);
    layout.layout.remove(*pane);
    layout.prune_keys();
  }

  // Back to the first layout, every remembered home forgotten. Tile ids stay unique.
  void reset() {
    const TileId next = layout.layout.next_id();
    layout = initial;
    layout.layout.reserve_ids_from(next);
    remembered.clear();
  }

  // One frame of the dock in `area` (see dock/ui.hpp).
  void ui(const Rect& area, Panes<Key>& panes);

 private:
  std::optional<TileId> take_home(const Key& key) {
    const auto entry = std::ranges::find_if(remembered, [&](const auto& e) { return e.first == key; });
    if (entry == remembered.end()) return std::nullopt;
    const Home home = entry->second;
    if (entry + 1 != remembered.end()) *entry = std::move(remembered.back());
    remembered.pop_back();
    if (layout.layout.is_container(home.container)) return home.container;
    if (!home.beside) return std::nullopt;
    return rebuild_home(layout.layout, *home.beside);
  }

  void focus_or_add(Key key, std::optional<TileId> preferred) {
    if (const auto present = layout.find(key)) {
      layout.layout.make_active(*present);
      return;
    }
    const std::optional<TileId> home = take_home(key);
    const std::optional<TileId> parent = home ? home : preferred ? preferred : fallback_parent();
    if (!parent || !layout.layout.is_container(*parent)) return;
    const TileId pane = layout.insert_pane(std::move(key));
    layout.layout.append_child(*parent, pane);
    layout.layout.make_active(pane);
  }

  std::optional<TileId> fallback_parent() const {
    for (const auto& [tile, kind] : layout.layout.tiles()) {
      if (std::holds_alternative<tiles::Tabs>(kind)) return tile;
    }
    return layout.layout.root;
  }
};

}  // namespace brevik::dock
