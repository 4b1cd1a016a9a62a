/*
 * Holds the selected rows of a tree as one primary path and a list of others, along with a
 * keyboard cursor and the anchor from which ranges run. The methods raise the changed flag when
 * the selection differs and leave lowering it to the caller. Range selection looks up the anchor
 * and the target among the rows in display order, then passes the rows between them on as the
 * others.
 */
#include "arbolet/selection.hpp"

#include <algorithm>
#include <utility>

namespace arbolet::selection {

void Selection::click_select(const Path& path) {
  // Compared before anything is assigned, so selecting the only selected row again reports no
  // change, although cursor and anchor are still reset.
  if (primary != path || !others.empty()) changed = true;
  primary = path;
  others.clear();
  cursor.reset();
  anchor = path;
}

void Selection::select(const Path& path) {
  click_select(path);
  reveal = true;
}

void Selection::click_toggle(const Path& path) {
  changed = true;
  cursor = path;
  if (primary == path) {
    if (others.empty()) {
      primary.reset();
    } else {
      // The last of the others takes over: with primary {1} and others {2} and {5}, toggling {1}
      // leaves {5} as primary and {2} beside it.
      primary = std::move(others.back());
      others.pop_back();
    }
  } else if (const auto found = std::ranges::find(others, path); found != others.end()) {
    others.erase(found);
  } else {
    if (primary) others.push_back(std::move(*primary));
    primary = path;
  }
  anchor = path;
}

// The anchor stays where it is, so later ranges turn around the same row.
void Selection::click_range(const Path& target, std::vector<Path> others_in_range) {
  if (primary != target || others != others_in_range) changed = true;
  cursor.reset();
  primary = target;
  others = std::move(others_in_range);
}

void Selection::select_all(std::span<const Path> paths) {
  const Selection before = *this;
  if (paths.empty()) {
    primary.reset();
    anchor.reset();
    others.clear();
  } else {
    primary = paths.front();
    anchor = paths.front();
    others.assign(paths.begin() + 1, paths.end());
  }
  cursor.reset();
  reveal = true;
  // A new anchor alone is not a change.
  if (before.primary != primary || before.others != others || before.cursor != cursor) changed = true;
}

void Selection::move_cursor(const Path& path) {
  cursor = path;
  reveal = true;
}

void Selection::clear() {
  if (primary || !others.empty()) changed = true;
  primary.reset();
  others.clear();
  cursor.reset();
  anchor.reset();
  reveal = false;
}

bool Selection::is_selected(const Path& path) const {
  return primary == path || std::ranges::find(others, path) != others.end();
}

std::vector<Path> Selection::selected_paths() const {
  std::vector<Path> paths;
  if (primary) paths.push_back(*primary);
  paths.insert(paths.end(), others.begin(), others.end());
  return paths;
}

void select_range(Selection& selection, std::span<const Path> rows, const Path& target) {
  const std::optional<Path> start = selection.anchor ? selection.anchor : selection.primary;
  const auto target_row = std::ranges::find(rows, target);
  const auto start_row = start ? std::ranges::find(rows, *start) : rows.end();
  // A row inside a closed folder is not among the rows. The fallback then selects the target alone
  // and makes it the new anchor.
  if (target_row == rows.end() || start_row == rows.end()) {
    selection.click_select(target);
    return;
  }
  // Ordering the two ends lets a range run upwards as well. Both ends are real rows, so the loop
  // may include the last one.
  const auto [first, last] = std::minmax(target_row, start_row);
  std::vector<Path> others;
  for (auto row = first; row <= last; ++row) {
    if (*row != target) others.push_back(*row);
  }
  selection.click_range(target, std::move(others));
}

}  // namespace arbolet::selection
