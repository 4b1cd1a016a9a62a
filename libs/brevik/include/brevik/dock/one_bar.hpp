#pragma once
// Docks that are always one tab bar (the documents, the songs of a document): their
// keys follow a wanted list while tabs keep the places the user dragged them to.

#include "brevik/dock/dock.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brevik::dock {

// The keys of `keys` that also occur in `among`, in the order of `keys`.
template <typename Key>
std::vector<Key> one_bar(std::span<const Key> keys, std::span<const Key> among) {
  std::vector<Key> kept;
  for (const Key& key : keys) {
    if (std::ranges::find(among, key) != among.end()) kept.push_back(key);
  }
  return kept;
}

// A tree whose root is one tab container of the keys, the first one active.
template <typename Key>
tiles::Tree<Key> bar_of(uikit::WidgetId id, std::span<const Key> keys) {
  tiles::Tree<Key> tree{id, {}, {}};
  std::vector<TileId> panes;
  for (const Key& key : keys) panes.push_back(tree.insert_pane(key));
  tree.layout.root = tree.layout.insert_tabs(std::move(panes));
  return tree;
}

// Holds the dock to one bar of the wanted keys: present keys keep their order, new
// ones join at the end, vanished ones drop out. The dock is rebuilt (its layout memory
// dropped) only when its keys changed or its root is no longer one bar of panes.
template <typename Key>
void keep_one_bar(std::optional<Dock<Key>>& dock, uikit::WidgetId id, std::span<const Key> wanted) {
  if (!dock) dock = Dock<Key>::from_tree(bar_of(id, wanted));
  const std::vector<Key> current = dock->keys();
  std::vector<Key> order = one_bar(std::span<const Key>(current), wanted);
  for (const Key& key : wanted) {
    if (std::ranges::find(order, key) == order.end()) order.push_back(key);
  }
  const tiles::Layout& layout = dock->layout.layout;
  const tiles::Tabs* root = layout.root ? layout.get_as<tiles::Tabs>(*layout.root) : nullptr;
  const bool one_bar_of_panes =
      root != nullptr && std::ranges::all_of(root->children, [&](TileId child) { return layout.is_pane(child); });
  if (order == current && one_bar_of_panes) return;
  dock = Dock<Key>::from_tree(bar_of(id, std::span<const Key>(order)));
}

// One open document as the document dock sees it.
struct OpenDocument {
  std::uint64_t id = 0;
  bool import = false;  // opened in the background as an import of another document
};

// The ids the document dock shows for the indexes [first, end): an import document
// only while it is the live one; the live index gives the live document's id, and an
// index past the list gives 0.
std::vector<std::uint64_t> shown_documents(std::span<const OpenDocument> documents, std::size_t first,
                                           std::size_t end, std::size_t live_index, std::uint64_t live_id);

}  // namespace brevik::dock
