#pragma once
// Tidying a layout after the user or the program changed it: empty containers go,
// containers of one child give way to it, panes get a tab bar of their own, and a
// line inside a line of the same direction joins its parent.

#include "brevik/tiles/layout.hpp"

namespace brevik::tiles {

struct SimplificationOptions {
  bool prune_empty_tabs = false;
  bool prune_empty_containers = false;       // linear containers and grids
  bool prune_single_child_tabs = false;
  bool prune_single_child_containers = false;
  bool all_panes_must_have_tabs = false;     // a tab container around a single pane is kept
  bool join_nested_linear_containers = false;
};

// Applies the switched-on rules from the root down, then drops unreachable tiles.
void simplify(Layout& layout, const SimplificationOptions& options);

}  // namespace brevik::tiles
