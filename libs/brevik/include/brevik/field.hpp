#pragma once
// The one-line text field every view of the editor uses, with the rules that keep
// typed text where it belongs:
//
// - Characters it cannot hold: this Dear ImGui build edits 16-bit characters and
//   would turn a character above U+FFFF (an emoji in a title or lyric) into U+FFFD on
//   the next keystroke. A field whose text holds one is shown read-only with a short
//   hint, and a typed or pasted character that arrives as U+FFFD is refused.
// - Identity: a field's id names the document and the item it edits (for instance
//   `WidgetId::of("note-lyric-input").with(document_id).with(layer).with(note)`), so
//   two items never share an edit in progress.
// - Release: the frame calls `release_on_change` once, before drawing any field, with
//   an id of what is being edited (document, song, selection); when it changed, the
//   active field is let go, so typed text never lands in another item.
// - Drawing never edits: the text changes only when the user types into the field.

#include "uikit/widget_id.hpp"

#include <string>
#include <string_view>

namespace brevik::field {

inline constexpr std::string_view read_only_hint =
    "Read-only here: this text holds a character the field cannot edit";

struct Field {
  uikit::WidgetId id = {};     // the document and the item the field edits
  std::string* text = nullptr; // the caller's text, edited in place
  std::string_view hint = {};  // shown while the text is empty
  float width = -1.0f;         // the desired width; below 0, all the room left in the row
  bool request_focus = false;  // take the keyboard focus in this frame
  bool keep_focus = false;     // take it back whenever it is elsewhere
  bool tab_leaves = false;     // Tab ends the edit (instead of moving to the next field)
};

struct Response {
  bool changed = false;     // the user changed the text this frame
  bool lost_focus = false;  // the field gave up the keyboard focus this frame
  bool has_focus = false;
  bool read_only = false;
};

// True when every character of the text fits the field's 16-bit editing.
bool editable(std::string_view text);

Response text_field(const Field& field);

// Lets go of the active text field when `editing` differs from the last frame's.
void release_on_change(uikit::WidgetId editing);

}  // namespace brevik::field
