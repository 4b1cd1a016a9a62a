#pragma once
// The ids under which a tree keeps its state between frames, all derived from the
// tree id and a node's path, so that a host never stores ids itself.

#include "arbolet/path.hpp"
#include "uikit/widget_id.hpp"

namespace arbolet {

using uikit::WidgetId;

// The tree id with ("arbolet-node", path): the node's open state.
WidgetId node_id(WidgetId tree, const Path& path);
// The row's click-and-drag area, whose last response `row_response` reads.
WidgetId row_interaction_id(WidgetId node);
// The rectangle the row covered when last drawn.
WidgetId row_key(WidgetId node);
// The row's rename field.
WidgetId rename_id(WidgetId tree, const Path& path);
// The flag that opens the rename field on the row's next drawing.
WidgetId rename_request_key(WidgetId rename_field);
// The text typed in the rename field.
WidgetId rename_buffer_key(WidgetId node);
// The type-ahead buffer of a tree.
WidgetId typed_key(WidgetId tree);
// The tree whose row took the last selection click: the one the keyboard acts on.
WidgetId active_tree_key();
// The one armed removal button of the program.
WidgetId armed_key();
// The row being dragged, at most one in the program.
WidgetId drag_key();

}  // namespace arbolet
