#pragma once
// A slider: a track from a minimum to a maximum with a handle the user presses or
// drags (linear or logarithmic), whole-number steps for whole values, the value shown
// on the track or not, and optionally a number field beside it. Ctrl+click or a double
// click on the track types a number. The rules of every number control hold
// (brevik/controls/number.hpp); a value outside the range is shown as it is, with the
// handle resting at the end of the track.

#include "brevik/controls/number.hpp"
#include "uikit/widget_id.hpp"

#include <string_view>

namespace brevik::controls {

enum class SliderScale { Linear, Logarithmic };

struct SliderOptions {
  double min = 0.0;
  double max = 1.0;
  // A logarithmic track gives each factor of ten the same travel. Over a range below
  // 0 it mirrors that; over a range that touches or crosses 0 it gives each factor of
  // ten of the distance from 0 the same travel down to the last shown digit
  // (10^-decimals; 1 for whole numbers), and turns linear within that step of 0.
  SliderScale scale = SliderScale::Linear;
  bool value_text = true;    // the value drawn on the track
  bool value_field = false;  // a number field beside the track
  // Live values: a number typed into the slider or its field is taken even outside
  // the range (a finite one only); pressing or dragging the track stays within it.
  bool keep_typed_outside = false;
  NumberFormat format = {};  // whole numbers are shown without decimals whatever it says
  float width = -1.0f;       // of the track; above 0 exactly this wide, else the item width
  float field_width = 64.0f;
  std::string_view label = {};  // shown after the control
};

// Where a value sits on the track, from 0 (minimum) to 1 (maximum), clamped to the
// track's ends; a value that is no number sits at the start.
double slider_fraction(double value, const SliderOptions& options);
// The value at a place on the track (0 to 1).
double slider_value(double fraction, const SliderOptions& options);

Edit slider(uikit::WidgetId id, float& value, const SliderOptions& options);
// A click on a slider's track moved its value; for the double-click time after it, a
// second press may still make it a double click, which takes that move back. A host
// that records edits as undo steps waits while this holds.
bool slider_click_may_become_double();
Edit slider(uikit::WidgetId id, int& value, const SliderOptions& options);

}  // namespace brevik::controls
