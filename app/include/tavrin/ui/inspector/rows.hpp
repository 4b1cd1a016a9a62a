#pragma once
// The small rows the property editors share: a field label with its fixed help
// text, an optional value, a labelled drag field or slider, the sound editor's slide
// and modulation rows and the waveform drop-down. Each edits the value it is handed
// in place and reports whether the user changed it; the caller publishes. Every id
// is the caller's scope (the document and the item) followed by the row's label, so
// two items never share a field. The rows flow (tavrin/ui/widgets/flow.hpp): in a
// narrow panel a control that does not fit goes on in the next line; a piece of a
// caller's row takes the caller's flow.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brevik/controls/number.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/song/sound.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::inspector {

// The fixed hover text of a field label; empty for a label that has none. The match
// is exact and case-sensitive.
std::string_view help_text(std::string_view label);

// The label, with its help text while hovered.
brevik::widgets::Response help_label(std::string_view label);
// The same as a piece of a row, kept with the control it names, `following` wide.
brevik::widgets::Response help_label(ui::widgets::Flow& row, std::string_view label, float following);

// Nothing while the value is absent; else the label, a drag field without a range and
// a "×" that removes the value.
bool optional_field(uikit::WidgetId scope, std::string_view label, std::optional<float>& value, float speed);

// The label and a drag field, `width` wide when above 0 (else Dear ImGui's item width),
// as a row of their own or as a piece of the caller's row.
bool drag_row(uikit::WidgetId scope, std::string_view label, float& value, float speed,
              const brevik::controls::Range& range, float width = -1.0f);
bool drag_row(ui::widgets::Flow& row, uikit::WidgetId scope, std::string_view label, float& value, float speed,
              const brevik::controls::Range& range, float width = -1.0f);

bool slider(uikit::WidgetId scope, std::string_view label, float& value, float min, float max);

// A sound's slide: its time, and its amount while the time is above 0.
struct Slide {
  float& amount;
  float& time;
};
void slide_row(uikit::WidgetId scope, bool& changed, Slide slide);

// Depth, and while the depth is above 0 the rate and the waveform. A rate of 0 is
// set to 5 Hz when the user raises the depth from 0, so the wobble is heard at once.
bool modulation_row(uikit::WidgetId scope, std::string_view label, ostrel::song::Modulation& modulation,
                    float largest_depth, std::span<const std::string> custom_waves);

// The six built-in waveforms, then the custom waves in the order given.
std::vector<std::string> waveform_entries(std::span<const std::string> custom_waves);

// Picking any entry stores its name, also the current one.
void waveform_combo(ui::widgets::Flow& row, uikit::WidgetId id, std::string& waveform, bool& changed,
                    std::span<const std::string> custom_waves);

// The amber line over an item a document imports, wrapped to the panel: "imported
// from {} — read-only; edit it in the original file".
void imported_notice(std::string_view origin);

// A button that shows the flag lit; a click flips it. True when clicked.
bool toggle(std::string_view id, std::string_view label, bool& flag, std::string_view hover = {});
// The same as a piece of a row.
bool toggle(ui::widgets::Flow& row, std::string_view id, std::string_view label, bool& flag,
            std::string_view hover = {});

}  // namespace tavrin::ui::inspector
