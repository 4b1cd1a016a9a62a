#pragma once
// The editor's text area: a multi-line field over UTF-8 text, laid out by its
// caller, with its caret range kept in the widget memory under its id. It takes the
// keys it acts on out of the frame's input: typing, Backspace and Delete, arrows,
// Home and End, Enter, select all and the clipboard; the pointer places the caret
// and selects. Every byte it did not change stays as it was.

#include "kestrune/cursor_range.hpp"
#include "kestrune/galley.hpp"

#include "uikit/widget_id.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::field {

struct FieldOptions {
  uikit::WidgetId id;
  float width = 0.0f;       // at least this wide
  float min_height = 0.0f;  // at least this high
  std::function<draw::LayoutJob(std::string_view)> layouter;
};

struct FieldResponse {
  ImRect rect;
  bool hovered = false;
  bool clicked = false;      // pressed on the text this frame
  bool alt_clicked = false;  // pressed with Alt held
  bool has_focus = false;
  bool gained_focus = false;
  bool lost_focus = false;
  bool changed = false;      // the field edited the text
};

struct FieldResult {
  FieldResponse response;
  std::unique_ptr<draw::Galley> galley;  // lays out the text as the field left it
  draw::TextOutput output;
};

std::optional<CursorRange> stored_cursor(uikit::WidgetId id);
void store_cursor(uikit::WidgetId id, CursorRange range);

FieldResult text_field(std::string& text, const FieldOptions& options);

}  // namespace kestrune::field
