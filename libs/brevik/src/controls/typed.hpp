#pragma once
// The machinery the number controls share: the C++ type behind a value, the text box
// a number is typed into, and the typing mode that Ctrl+click or a double click opens
// over a drag value or slider.

#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "brevik/controls/number.hpp"
#include "brevik/widgets.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls::detail {

// Whole or not, single precision or not, and the limits of the caller's type: a value
// is fitted into them before it is written back, so the conversion is always defined
// and a change is judged on the value the caller will hold.
struct Kind {
  bool whole = false;
  bool single = false;
  double lowest = 0.0;
  double highest = 0.0;
};

template <typename T>
Kind kind_of() {
  return {std::is_integral_v<T>, std::is_same_v<T, float>, static_cast<double>(std::numeric_limits<T>::lowest()),
          static_cast<double>(std::numeric_limits<T>::max())};
}

// Rounded to a whole number or to single precision as the kind says, and within the
// kind's limits.
double fitted(double value, Kind kind);

// Runs a control on the value as a double and writes the result back only when the
// user changed it (the control fitted it to the type).
template <typename T>
Edit edit_as(T& value, const std::function<Edit(double&)>& control) {
  double number = static_cast<double>(value);
  const Edit edit = control(number);
  if (edit.changed) value = static_cast<T>(number);
  return edit;
}

// The committed number of a typed text, fitted to the range and the kind; `value`
// takes it and the edit reports a change when it differs.
void apply_typed(double& value, std::optional<double> typed, const Range& range, Kind kind, Edit& edit);

struct TextOutcome {
  bool editing = false;  // the box has the keyboard focus
  bool ended = false;    // the box gave up the focus in this frame
  std::optional<double> number;  // a new, valid number the user committed
};

// A one-line text box of `width` at the cursor over a number. Idle, it shows
// `idle_text`; once the user edits it, its text lives in the widget memory under
// `id` until the box loses the focus. A commit that leaves the text as it started,
// or one cancelled by Escape, gives no number.
TextOutcome number_text(uikit::WidgetId id, std::string_view idle_text, float width, bool take_focus);

// Ctrl+click or a double click asks a drag value or slider for typing.
bool wants_typing(const widgets::Response& response);
void start_typing(uikit::WidgetId id);

// While the control under `id` is in typing mode: draws the text box in its place
// (starting from the value's exact text) and returns that frame's edit; none when
// the control is not being typed into.
std::optional<Edit> typed_edit(uikit::WidgetId id, double& value, float width, const Range& range, Kind kind);

// The width of a control: `wanted` when above 0, else Dear ImGui's item width.
float item_width(float wanted);

}  // namespace brevik::controls::detail
