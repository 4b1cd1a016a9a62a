#pragma once
// A drag value: a framed number the user drags sideways to change (`speed` per pixel
// from where the press began), or types into after Ctrl+click or a double click. The
// rules of every number control hold (brevik/controls/number.hpp).

#include <cstdint>

#include "brevik/controls/number.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls {

struct DragOptions {
  double speed = 1.0;     // value per pixel of pointer travel
  Range range = {};       // none, one side or both
  NumberFormat format = {};  // whole numbers are shown without decimals whatever it says
  float width = -1.0f;    // above 0: exactly this wide; else Dear ImGui's item width
};

// `id` names the document and the item the value belongs to.
Edit drag_value(uikit::WidgetId id, float& value, const DragOptions& options = {});
Edit drag_value(uikit::WidgetId id, int& value, const DragOptions& options = {});
Edit drag_value(uikit::WidgetId id, std::uint32_t& value, const DragOptions& options = {});

}  // namespace brevik::controls
