#pragma once
// A number field: a one-line text box that shows a value and takes a typed number
// when the user commits it (Enter or loss of focus). The rules of every number
// control hold (brevik/controls/number.hpp); leaving the field untouched changes
// nothing, even when the shown text rounds the value.

#include "brevik/controls/number.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls {

struct NumberFieldOptions {
  Range range = {};
  NumberFormat format = {};  // whole numbers are shown without decimals whatever it says
  float width = -1.0f;       // above 0 exactly this wide; else the item width
};

Edit number_field(uikit::WidgetId id, float& value, const NumberFieldOptions& options = {});
Edit number_field(uikit::WidgetId id, int& value, const NumberFieldOptions& options = {});

}  // namespace brevik::controls
