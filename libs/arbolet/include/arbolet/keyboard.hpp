#pragma once
// The tree's keyboard: one table of chords, tried in order, the first press found
// taken out of the frame's input; and the type-ahead buffer.

#include <optional>
#include <string>

#include "uikit/frame_input.hpp"

namespace arbolet::keyboard {

enum class Step { Up, Down, PageUp, PageDown, Home, End };

struct Action {
  enum class Kind {
    Move,
    Extend,
    Cursor,
    Collapse,
    Expand,
    Indent,
    Outdent,
    Rename,
    Remove,
    SelectAll,
    Toggle,
    Activate,
    SwapUp,
    SwapDown
  };

  Kind kind = Kind::Move;
  Step step = Step::Up;  // used by Move, Extend and Cursor

  // The first chord of the table pressed this frame, consumed; none when none was.
  // A chord matches when its key was pressed with every Alt and Shift it names held
  // (others may be held too) and the command key (Ctrl) held exactly when it names it.
  static std::optional<Action> pressed(uikit::FrameInput& input);

  bool operator==(const Action&) const = default;
};

// The text typed for type-ahead and the input clock of its last keystroke.
struct Typed {
  std::string text;  // lower case
  double at = 0.0;

  bool operator==(const Typed&) const = default;
};

// How long a pause may be before typing starts a new search.
inline constexpr double typed_continuation_seconds = 1.0;

}  // namespace arbolet::keyboard
