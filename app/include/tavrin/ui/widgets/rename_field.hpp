#pragma once
// A labelled row that edits an item's name in place and reports the new name only
// when the user confirms it with Enter. The edit in progress is kept under the id
// until the field loses focus; leaving it any other way (Escape, Tab, a click
// elsewhere) drops the edit and the current name shows again.
//
// The id is the caller's: it names the document, the item and its current name (for
// instance `WidgetId::of("wave_rename").with(document).with(name)`), so an item whose
// name changed starts a fresh field and two items never share an edit.

#include "uikit/widget_id.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::ui::widgets {

// Takes the frame's Enter (either key) when it was pressed: true then.
bool enter_pressed();

// The name as typed (it may be empty, hold spaces or equal the current name; the
// rename operation judges it), once, in the frame Enter ended the edit.
std::optional<std::string> rename_field(std::string_view label, uikit::WidgetId id, std::string_view current_name);

}  // namespace tavrin::ui::widgets
