#pragma once
// The rows of a tree that are selected, owned by the host and lent to the tree for
// each pass: a primary row, further rows in the order they were added, a keyboard
// cursor that can stand apart from the primary, the anchor of Shift ranges, and
// one-shot signals between the tree and its host.

#include <optional>
#include <span>
#include <vector>

#include "arbolet/path.hpp"

namespace arbolet::selection {

struct Selection {
  std::vector<Path> others;    // never holds the primary
  std::optional<Path> primary;
  std::optional<Path> cursor;  // none: the cursor is at the primary
  std::optional<Path> anchor;
  bool reveal = false;     // the next drawing scrolls the first selected row into view
  bool activated = false;  // Enter, or a double click when renaming is off; the host clears it
  bool clicked = false;    // a click selected; the host clears it
  bool changed = false;    // set by the operations below, never cleared by them

  // The primary and no others, the anchor there, the cursor dropped.
  void click_select(const Path& path);
  // As `click_select`, and the row is scrolled into view.
  void select(const Path& path);
  // Adds the row, or takes it out (the primary hands over to the last of the others).
  void click_toggle(const Path& path);
  // The target as primary and the list as the others; the anchor stays.
  void click_range(const Path& target, std::vector<Path> others_in_range);
  // The first path primary and anchor, the rest the others.
  void select_all(std::span<const Path> paths);
  // Moves the keyboard cursor alone.
  void move_cursor(const Path& path);
  // Drops every path; `activated` and `clicked` stay.
  void clear();

  bool is_selected(const Path& path) const;
  // The primary first, then the others.
  std::vector<Path> selected_paths() const;
  // The row keyboard actions start from: the cursor, else the primary.
  const std::optional<Path>& focus() const { return cursor ? cursor : primary; }

  bool operator==(const Selection&) const = default;
};

// Selects from the anchor (else the primary) to the target over the rows shown in this
// pass, in display order; the target alone when there is no start or either row is
// not shown.
void select_range(Selection& selection, std::span<const Path> rows, const Path& target);

}  // namespace arbolet::selection
