#pragma once
// The keyboard focus of the note lyric field, which Enter hands the keys to and Tab
// walks from note to note. The field is a one-line toolkit field whose focus only
// shows while it is drawn, so it keeps a record here under its id: whether it held
// the keys when last drawn, and a request to take them the next time it is.

#include <string_view>

#include "uikit/widget_id.hpp"

namespace tavrin::ui::lyric_focus {

// Every lyric field has this id, so the shortcuts find it whichever note it shows.
inline constexpr std::string_view field_id = "note-lyric-input";

uikit::WidgetId id();

// The shortcuts: the field takes the keys the next time it is drawn.
void request();

// The field, before drawing: true once after a request (its focus request flag).
bool take_request();
// The field, after drawing: whether it has the keys now.
void note(bool has_focus);

// The field held the keys when drawn in this frame or the one before; the raw input
// of a frame arrives before the field is drawn again.
bool held();

}  // namespace tavrin::ui::lyric_focus
