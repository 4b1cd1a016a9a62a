/*
 * Builds the keys for widget state, from a tree id and a path for a row or from a fixed name for
 * what all trees share, so row state belongs to a position, not to a node.
 */
#include "arbolet/ids.hpp"

namespace arbolet {

// The path's length goes in before its indices: {0, 1} adds 2, 0, 1.
WidgetId node_id(WidgetId tree, const Path& path) {
  WidgetId pair = WidgetId::of("arbolet-node").with(static_cast<std::uint64_t>(path.size()));
  for (const std::size_t index : path) pair = pair.with(static_cast<std::uint64_t>(index));
  return tree.with(pair);
}

WidgetId row_interaction_id(WidgetId node) { return node.with("row-drag"); }

WidgetId row_key(WidgetId node) { return node.with("arbolet-row"); }

WidgetId rename_id(WidgetId tree, const Path& path) { return node_id(tree, path).with("rename"); }

WidgetId rename_request_key(WidgetId rename_field) { return rename_field.with("arbolet-rename-request"); }

WidgetId rename_buffer_key(WidgetId node) { return node.with("arbolet-rename-buffer"); }

WidgetId typed_key(WidgetId tree) { return tree.with("arbolet-typed"); }

WidgetId active_tree_key() { return WidgetId::of("arbolet-active-tree"); }

WidgetId armed_key() { return WidgetId::of("arbolet-armed-removal"); }

WidgetId drag_key() { return WidgetId::of("arbolet-drag"); }

}  // namespace arbolet
