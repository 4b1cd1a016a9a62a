/*
 * Stores a tree of tiles as a flat map from id to tile: containers name their children by id, and
 * a root id marks the top. Parents are not stored, so parent_of searches for them, and the walks
 * toward the root in make_active and is_shown rest on it. Owning and linking are separate: an
 * inserted tile joins the tree only once a container or the root names it, and drop_unreachable
 * erases what the root does not reach. Detaching or replacing a child also updates the active tab
 * or the shares of its container.
 */
#include "brevik/tiles/layout.hpp"

#include <algorithm>

#include "tamsel/overloaded.hpp"

namespace brevik::tiles {

namespace {

// The ordered child list of a tab or linear container; none for panes and grids.
std::vector<TileId>* child_list(Tile& tile) {
  if (auto* tabs = std::get_if<Tabs>(&tile)) return &tabs->children;
  if (auto* linear = std::get_if<Linear>(&tile)) return &linear->children;
  return nullptr;
}

// A tab container whose active child left: the neighbour that took its place is shown.
void repair_active(Tabs& tabs, std::size_t removed_at) {
  if (tabs.children.empty()) {
    tabs.active.reset();
    return;
  }
  // Losing a child other than the active one leaves the choice as it was.
  if (tabs.active && std::ranges::find(tabs.children, *tabs.active) != tabs.children.end()) return;
  // With A, B, C and B removed at 1, index 1 is now C. With C removed at 2, the index is capped to
  // 1 and B is shown.
  tabs.active = tabs.children[std::min(removed_at, tabs.children.size() - 1)];
}

}  // namespace

float Linear::share_of(TileId child) const {
  const auto found = shares.find(child);
  // A child with no stored share weighs 1, so a new line divides evenly without any entries.
  return found == shares.end() ? 1.0f : found->second;
}

TileId Layout::insert(Tile tile) {
  // The counter only grows, so the id of an erased tile is not handed out again and a stale id
  // finds nothing.
  const TileId id = next_id_++;
  tiles_.emplace(id, std::move(tile));
  return id;
}

TileId Layout::insert_tabs(std::vector<TileId> children) {
  Tabs tabs;
  // The first child must be read before the list is moved from on the next line.
  if (!children.empty()) tabs.active = children.front();
  tabs.children = std::move(children);
  return insert(std::move(tabs));
}

TileId Layout::insert_linear(Direction direction, std::vector<TileId> children) {
  return insert(Linear{direction, std::move(children), {}});
}

TileId Layout::insert_grid(std::vector<TileId> children) {
  Grid grid;
  for (const TileId child : children) grid.slots.emplace_back(child);
  return insert(std::move(grid));
}

const Tile* Layout::get(TileId id) const {
  const auto found = tiles_.find(id);
  return found == tiles_.end() ? nullptr : &found->second;
}

Tile* Layout::get(TileId id) {
  const auto found = tiles_.find(id);
  return found == tiles_.end() ? nullptr : &found->second;
}

bool Layout::is_pane(TileId id) const { return get_as<Pane>(id) != nullptr; }

// An unknown id is neither a pane nor a container, hence the separate test for presence.
bool Layout::is_container(TileId id) const { return contains(id) && !is_pane(id); }

// Searches the children of every tile, so each step upward costs a pass over the whole map. The
// root, a detached tile and an unknown id all give none. The first match is returned, which relies
// on a tile having one parent.
std::optional<TileId> Layout::parent_of(TileId id) const {
  for (const auto& [candidate, tile] : tiles_) {
    const std::vector<TileId> children = children_of(candidate);
    if (std::ranges::find(children, id) != children.end()) return candidate;
  }
  return std::nullopt;
}

// Returns a copy, so a caller can change the layout while it goes through the list. Empty grid
// slots are left out, so a position here is not a slot number.
std::vector<TileId> Layout::children_of(TileId id) const {
  const Tile* tile = get(id);
  if (tile == nullptr) return {};
  return std::visit(tamsel::Overloaded{
                        [](const Pane&) { return std::vector<TileId>{}; },
                        [](const Tabs& tabs) { return tabs.children; },
                        [](const Linear& linear) { return linear.children; },
                        [](const Grid& grid) {
                          std::vector<TileId> occupied;
                          for (const auto& slot : grid.slots) {
                            if (slot) occupied.push_back(*slot);
                          }
                          return occupied;
                        },
                    },
                    *tile);
}

void Layout::append_child(TileId container, TileId child) {
  // The largest index is capped to the list's size in insert_child, which puts the child last.
  insert_child(container, static_cast<std::size_t>(-1), child);
}

// Only links the child: it is not taken out of an earlier parent, so callers detach it first. A
// missing container or a pane as container leaves everything unchanged.
void Layout::insert_child(TileId container, std::size_t index, TileId child) {
  Tile* tile = get(container);
  if (tile == nullptr) return;
  if (auto* grid = std::get_if<Grid>(tile)) {
    // A grid ignores the index: the first empty slot is filled before the grid grows.
    const auto empty = std::ranges::find_if(grid->slots, [](const auto& slot) { return !slot.has_value(); });
    if (empty != grid->slots.end()) {
      *empty = child;
    } else {
      grid->slots.emplace_back(child);
    }
    return;
  }
  std::vector<TileId>* children = child_list(*tile);
  if (children == nullptr) return;
  const std::size_t at = std::min(index, children->size());
  children->insert(children->begin() + static_cast<std::ptrdiff_t>(at), child);
}

// Unlinks the child but keeps its tile in the map, so it can be inserted elsewhere. False means
// that nothing was changed.
bool Layout::detach(TileId container, TileId child) {
  Tile* tile = get(container);
  if (tile == nullptr) return false;
  if (auto* grid = std::get_if<Grid>(tile)) {
    const auto found = std::ranges::find(grid->slots, std::optional<TileId>{child});
    if (found == grid->slots.end()) return false;
    // The slot stays, empty, so the other tiles of the grid keep their cells.
    found->reset();
    return true;
  }
  std::vector<TileId>* children = child_list(*tile);
  if (children == nullptr) return false;
  const auto found = std::ranges::find(*children, child);
  if (found == children->end()) return false;
  // Taken before the erase, which invalidates the iterator; repair_active needs the old position.
  const auto position = static_cast<std::size_t>(found - children->begin());
  children->erase(found);
  if (auto* tabs = std::get_if<Tabs>(tile)) repair_active(*tabs, position);
  if (auto* linear = std::get_if<Linear>(tile)) linear->shares.erase(child);
  return true;
}

void Layout::remove(TileId id) {
  if (!contains(id)) return;
  if (const auto parent = parent_of(id)) {
    detach(*parent, id);
  } else if (root == id) {
    root.reset();
  }
  std::vector<TileId> doomed;
  // The whole subtree is listed before anything is erased, because the walk reads the children
  // from tiles still in the map.
  collect_reachable(id, doomed);
  for (const TileId tile : doomed) tiles_.erase(tile);
}

// Puts another tile in the same place, taking over the active mark or the share of the old one.
// Both tiles stay in the map, and the replacement is not unlinked from any other place.
void Layout::replace(TileId id, TileId replacement) {
  if (root == id) {
    root = replacement;
    return;
  }
  const auto parent = parent_of(id);
  if (!parent) return;
  Tile& tile = *get(*parent);
  if (auto* grid = std::get_if<Grid>(&tile)) {
    std::ranges::replace(grid->slots, std::optional<TileId>{id}, std::optional<TileId>{replacement});
    return;
  }
  // The parent was found through its children and is no grid, so it has a child list and the
  // pointer is not null.
  std::ranges::replace(*child_list(tile), id, replacement);
  if (auto* tabs = std::get_if<Tabs>(&tile); tabs != nullptr && tabs->active == id) tabs->active = replacement;
  if (auto* linear = std::get_if<Linear>(&tile)) {
    // Read before the erase, after which share_of would answer 1.
    const float share = linear->share_of(id);
    linear->shares.erase(id);
    linear->shares[replacement] = share;
  }
}

void Layout::set_share(TileId linear_id, TileId child, float share) {
  if (auto* linear = get_as<Linear>(linear_id)) linear->shares[child] = share;
}

void Layout::make_active(TileId id) {
  if (!root) return;
  // The path from the tile up to the root, then each tab container on it shows the
  // child the path goes through.
  std::vector<TileId> path{id};
  while (path.back() != *root) {
    const auto parent = parent_of(path.back());
    if (!parent) return;  // not attached under the root
    path.push_back(*parent);
  }
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (auto* tabs = get_as<Tabs>(path[at])) tabs->active = path[at - 1];
  }
}

bool Layout::is_shown(TileId id) const {
  if (!root || !contains(id)) return false;
  for (TileId at = id; at != *root;) {
    const auto parent = parent_of(at);
    if (!parent) return false;  // not attached under the root
    // Only tabs hide children; lines and grids show all of theirs, so they let the walk go on.
    if (const auto* tabs = get_as<Tabs>(*parent); tabs != nullptr && tabs->active != at) return false;
    at = *parent;
  }
  return true;
}

void Layout::collect_reachable(TileId id, std::vector<TileId>& reached) const {
  // A tile already listed is not entered again, which also ends the recursion if children form a
  // loop.
  if (!contains(id) || std::ranges::find(reached, id) != reached.end()) return;
  reached.push_back(id);
  for (const TileId child : children_of(id)) collect_reachable(child, reached);
}

void Layout::drop_unreachable() {
  std::vector<TileId> reached;
  if (root) collect_reachable(*root, reached);
  std::erase_if(tiles_, [&](const auto& entry) { return std::ranges::find(reached, entry.first) == reached.end(); });
  // A root id without a tile reached nothing, so the map is empty by now and the root is cleared
  // to match.
  if (root && !contains(*root)) root.reset();
}

// Raises the counter but does not lower it: with 5 as the next id, a call with 10 gives 10 and a
// call with 3 leaves 5.
void Layout::reserve_ids_from(TileId next) { next_id_ = std::max(next_id_, next); }

std::optional<Rect> Layout::rect_of(TileId id) const {
  const auto found = rects_.find(id);
  if (found == rects_.end()) return std::nullopt;
  return found->second;
}

}  // namespace brevik::tiles
