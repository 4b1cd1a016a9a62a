#pragma once
// What one frame of the editor carries from step to step.

#include "kestrune/text_editor.hpp"

#include <optional>
#include <utility>

namespace kestrune {

struct TextEditor::Frame {
  uikit::WidgetId id;
  bool focused = false;
  bool typed = false;
  std::size_t caret_at_start = 0;
  // A selection set by a key command, the bar or a pending request: (anchor, caret).
  std::optional<std::pair<std::size_t, std::size_t>> selection;
  bool selection_set = false;  // this frame, from outside the text area
  bool rewritten = false;      // one of the editor's own commands rewrote the text
  std::optional<int> page;     // +1 down, -1 up
  bool page_extends = false;
};

}  // namespace kestrune
