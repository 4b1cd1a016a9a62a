#pragma once
// What the shell's number controls (drag value, slider, number field) share: the
// result of a frame's edit, ranges, the typed-number rule and how a number is shown.
//
// The rules every number control keeps:
// - Drawing never edits: a value outside the control's range is shown as it is and
//   stays so until the user changes it; only what the user changes is clamped.
// - A typed number (Ctrl+click or double-click on a drag or slider, or the text of a
//   number field) is taken only when the whole text is a finite number, and is then
//   clamped to the range; NaN, inf, an empty text or text that is no number leaves
//   the value as it was.
// - Each control reports whether the user changed the value in this frame and
//   whether the edit ended (release, Enter, loss of focus), so a caller can commit
//   once per gesture.

#include <optional>
#include <string>
#include <string_view>

namespace brevik::controls {

struct Edit {
  bool changed = false;  // the user changed the value in this frame
  bool ended = false;    // the user's edit ended in this frame (released, committed or left)
  bool active = false;   // an edit is under way (held or being typed into)
};

// The values a control lets the user choose; a bound that is absent leaves that side
// open.
struct Range {
  std::optional<double> min;
  std::optional<double> max;

  double clamp(double value) const;
};

// How a number is shown: `decimals` digits after the point (none for whole numbers),
// between a prefix and a suffix ("×", " bpm").
struct NumberFormat {
  int decimals = 3;
  std::string_view prefix = {};
  std::string_view suffix = {};
};

// The number a user typed: the whole text, white space around it allowed, read as a
// finite decimal number (a leading '+' is allowed); none for anything else.
std::optional<double> parse_typed(std::string_view text);

// The value as a control shows it.
std::string shown(double value, const NumberFormat& format);

// The shortest text that reads back as exactly this value: what a typed edit starts
// from, so committing it untouched gives the same number.
std::string exact_text(double value);
std::string exact_text(float value);

}  // namespace brevik::controls
