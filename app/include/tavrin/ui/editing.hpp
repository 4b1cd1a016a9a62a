#pragma once
// What the text fields of a frame edit: the live document, its current song and the
// selection. The frame lets go of the active field whenever this changes, so text
// typed into one item never lands in another.

#include "tavrin/app/app.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui {

uikit::WidgetId editing_id(const App& app);

// A one-line field of the toolkit or a text area of the editor holds the keys.
bool text_has_focus();

}  // namespace tavrin::ui
