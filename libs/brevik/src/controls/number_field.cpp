/*
 * Edits a number in a text box by showing the value as idle text, then applying the number the box
 * reports within the given range. The float and int overloads share one path that works on a
 * double.
 */
#include "brevik/controls/number_field.hpp"

#include "typed.hpp"

namespace brevik::controls {

namespace {

Edit field_number(uikit::WidgetId id, double& value, const NumberFieldOptions& options, detail::Kind kind) {
  NumberFormat format = options.format;
  // A whole number is shown without decimals whatever the caller's format says: 5 reads "5", not
  // "5.00".
  if (kind.whole) format.decimals = 0;
  // The prefix and suffix stay out of the box: the user types the number alone.
  const std::string idle = shown(value, {format.decimals, {}, {}});
  const detail::TextOutcome outcome = detail::number_text(id, idle, detail::item_width(options.width), false);
  Edit edit{.ended = outcome.ended, .active = outcome.editing};
  detail::apply_typed(value, outcome.number, options.range, kind, edit);
  return edit;
}

template <typename T>
Edit field_as(uikit::WidgetId id, T& value, const NumberFieldOptions& options) {
  // The kind comes from T, as the double alone no longer tells an int from a float.
  return detail::edit_as(value, [&](double& number) { return field_number(id, number, options, detail::kind_of<T>()); });
}

}  // namespace

Edit number_field(uikit::WidgetId id, float& value, const NumberFieldOptions& options) {
  return field_as(id, value, options);
}

Edit number_field(uikit::WidgetId id, int& value, const NumberFieldOptions& options) {
  return field_as(id, value, options);
}

}  // namespace brevik::controls
