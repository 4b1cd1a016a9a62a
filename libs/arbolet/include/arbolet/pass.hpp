#pragma once
// The state of one drawing of a tree: the rows shown, the changes gathered, and what
// the rows' clicks asked for.

#include <optional>
#include <string>
#include <vector>

#include "arbolet/change.hpp"
#include "arbolet/hierarchy.hpp"
#include "arbolet/path.hpp"
#include "arbolet/selection.hpp"

namespace arbolet::hierarchy::pass {

// A row shown in this pass: only rows whose ancestors are all open count for
// navigation, ranges and type-ahead.
struct Row {
  Path path;
  std::string label_lower;  // filled only when type-ahead is on
  std::size_t children = 0;
  bool open = true;  // leaves count as open
  bool folder = false;
  bool fixed = false;
};

struct Pass {
  std::vector<Row> rows;
  std::vector<Change> changes;
  std::optional<Path> range_request;
  const Callbacks* callbacks = nullptr;
  WidgetId tree_id;
  selection::Selection* selection = nullptr;
  bool rows_suppressed = false;
  bool rename_cancelled = false;
  bool row_clicked = false;
  bool drop_claimed = false;  // one drop target per frame takes the pointer

  // What a click does; each also makes this tree the one the keyboard acts on.
  void select(const Path& path);
  void toggle_select(const Path& path);
  // The range is applied once every row is drawn.
  void request_range_select(const Path& path);
  // Selects the dragged row without the click's signals.
  void drag_select(const Path& path);

  const Row* row_at(const Path& path) const;
  std::vector<Path> row_paths() const;

 private:
  void note_click();
};

}  // namespace arbolet::hierarchy::pass
