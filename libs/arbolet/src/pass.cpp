/*
 * Records what one frame does to a tree: pointer clicks on rows go through `note_click` first, so
 * the tree becomes the one that takes keys, and then reach the selection if there is one.
 */
#include "arbolet/pass.hpp"

#include <algorithm>

#include "arbolet/ids.hpp"
#include "uikit/context.hpp"

namespace arbolet::hierarchy::pass {

void Pass::note_click() {
  row_clicked = true;
  if (selection != nullptr) selection->clicked = true;
  uikit::current().memory().set(active_tree_key(), tree_id);
}

void Pass::select(const Path& path) {
  note_click();
  if (selection != nullptr) selection->click_select(path);
}

void Pass::toggle_select(const Path& path) {
  note_click();
  if (selection != nullptr) selection->click_toggle(path);
}

void Pass::request_range_select(const Path& path) {
  note_click();
  range_request = path;
}

// Selects without `note_click`, so it does not count as a click.
void Pass::drag_select(const Path& path) {
  if (selection != nullptr) selection->click_select(path);
}

// The pointer goes stale when `rows` grows.
const Row* Pass::row_at(const Path& path) const {
  const auto found = std::ranges::find(rows, path, &Row::path);
  return found == rows.end() ? nullptr : &*found;
}

std::vector<Path> Pass::row_paths() const {
  std::vector<Path> paths;
  paths.reserve(rows.size());
  for (const Row& row : rows) paths.push_back(row.path);
  return paths;
}

}  // namespace arbolet::hierarchy::pass
