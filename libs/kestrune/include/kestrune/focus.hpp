#pragma once
// Keyboard focus of the editor's text areas, by widget id, kept in the widget
// memory: Dear ImGui's active item changes with every click and drag, while a text
// area keeps the keys until the user works elsewhere.

#include "uikit/widget_id.hpp"

namespace kestrune::focus {

bool has(uikit::WidgetId id);
// True while any text area of this library holds the keys.
bool any();
void take(uikit::WidgetId id);
void release(uikit::WidgetId id);
// Asks for the focus; the text area takes it the next time it is drawn.
void request(uikit::WidgetId id);
// Called by a text area each frame it is drawn: takes a pending request and keeps
// its focus alive (a text area not drawn for a frame loses it).
void drawn(uikit::WidgetId id);

}  // namespace kestrune::focus
