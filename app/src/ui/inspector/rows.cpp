/*
 * Draws the labelled controls that the inspector panels are built from, frame by frame. A control
 * edits the caller's value in place and reports an edit through a bool, either returned or raised
 * in a `changed` reference that is never cleared here, so callers can gather many rows into one
 * flag. Rows are laid out by a Flow, which is told the width of an item before that item is drawn.
 * Functions that take a Flow continue the caller's row, while the others that use one start their
 * own.
 */
#include "tavrin/ui/inspector/rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/slider.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::inspector {

namespace {

namespace controls = brevik::controls;
using ui::widgets::Flow;

constexpr float optional_field_width = 80.0f;
constexpr float modulation_field_width = 90.0f;
constexpr float slide_field_width = 90.0f;
constexpr float waveform_combo_width = 100.0f;

// Keyed by the exact label text drawn in the row, so changing a label's spelling or case drops its
// hover text without any error.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> help_texts{{
    {"pitch", "Pitch in semitones relative to A4 (0 = 440 Hz, +12 = one octave up, \u221212 = down)."},
    {"start", "The beat where this note starts."},
    {"duration", "How long the note lasts, in beats."},
    {"volume", "Volume multiplier: 1 = unchanged, 0 = silent, 2 = twice as loud."},
    {"transpose", "Semitones added to every note of this motif placement."},
    {"attack", "Fade-in time at the note's start, in seconds (0 = instant)."},
    {"decay", "Fade time toward the note's end, in seconds."},
    {"sustain", "Level held between the attack and decay phases (1 = full volume)."},
    {"release", "Tail that keeps ringing past the note's end, in seconds (piano/pad-like)."},
    {"noise", "White noise mixed in with the tone (0 = none) \u2014 for percussion or breath."},
    {"distortion", "Waveshaping drive \u2014 higher values add grit and extra harmonics."},
    {"vibrato", "Pitch wobble: depth in semitones, rate in Hz."},
    {"tremolo", "Volume wobble: depth (0..1) and rate in Hz."},
}};

// The order fixes the combo indexes: "sine" is 0, "hill" is 5, and a document's own waves follow
// from 6.
constexpr std::array<std::string_view, 6> built_in_waveforms{"sine",     "triangle",    "hard_square",
                                                              "saw",      "soft_square", "hill"};

controls::DragOptions drag_options(float speed, const controls::Range& range, std::string_view prefix = {}) {
  return {.speed = speed, .range = range, .format = {.decimals = 3, .prefix = prefix}};
}

}  // namespace

// A linear search over the first half of each pair. An unknown label gives an empty view, which
// help_label takes to mean that there is nothing to show on hover.
std::string_view help_text(std::string_view label) {
  const auto found = std::ranges::find(help_texts, label, &std::pair<std::string_view, std::string_view>::first);
  return found != help_texts.end() ? found->second : std::string_view{};
}

// The response is read straight after the label is drawn, because last_item refers to whatever was
// drawn last.
brevik::widgets::Response help_label(std::string_view label) {
  brevik::widgets::label(label);
  const brevik::widgets::Response response = brevik::widgets::last_item();
  if (const std::string_view text = help_text(label); !text.empty()) brevik::widgets::hover_text(response, text);
  return response;
}

// `following` is the width of the control that comes after the label, so the flow knows both
// widths before either is placed.
brevik::widgets::Response help_label(Flow& row, std::string_view label, float following) {
  row.next_with(Flow::plain(label), following);
  return help_label(label);
}

// Draws nothing for an absent value, so a row exists only while its override does. Returns true
// both for an edited number and for a removed override.
bool optional_field(uikit::WidgetId scope, std::string_view label, std::optional<float>& value, float speed) {
  if (!value) return false;
  Flow row;
  help_label(row, label, optional_field_width);
  const uikit::WidgetId id = scope.with(label);
  // The button's id "remove" is the same in each such row, and the pushed id keeps the rows apart.
  ImGui::PushID(static_cast<int>(id.value));
  row.next(optional_field_width);
  ImGui::SetNextItemWidth(optional_field_width);
  bool changed = controls::drag_value(id, *value, drag_options(speed, {})).changed;
  const brevik::widgets::Response remove = ui::widgets::button(row, "remove", "\u00d7");
  brevik::widgets::hover_text(remove, "remove override");
  ImGui::PopID();
  // Reset comes last because the drag field above writes through *value. If both happen in one
  // frame, the removal wins.
  if (remove.clicked) {
    value.reset();
    changed = true;
  }
  return changed;
}

bool drag_row(uikit::WidgetId scope, std::string_view label, float& value, float speed,
              const controls::Range& range, float width) {
  Flow row;
  return drag_row(row, scope, label, value, speed, range, width);
}

// The same width goes to the label, the flow and the control, so the space announced matches the
// space drawn.
bool drag_row(Flow& row, uikit::WidgetId scope, std::string_view label, float& value, float speed,
              const controls::Range& range, float width) {
  help_label(row, label, Flow::sized(width));
  controls::DragOptions options = drag_options(speed, range);
  options.width = width;
  row.next(Flow::sized(width));
  return controls::drag_value(scope.with(label), value, options).changed;
}

bool slider(uikit::WidgetId scope, std::string_view label, float& value, float min, float max) {
  Flow row;
  help_label(row, label, Flow::sized(-1.0f));
  row.next(Flow::sized(-1.0f));
  return controls::slider(scope.with(label), value, {.min = min, .max = max}).changed;
}

// Draws the time first, and the amount only while the time is above 0. Setting the time to 0 hides
// the amount without clearing it.
void slide_row(uikit::WidgetId scope, bool& changed, Slide slide) {
  const uikit::WidgetId id = scope.with("slide");
  Flow row;
  ui::widgets::label(row, "slide", {}, slide_field_width);
  row.next(slide_field_width);
  ImGui::SetNextItemWidth(slide_field_width);
  changed |= controls::drag_value(id.with("time"), slide.time, drag_options(0.01f, {0.0, 2.0}, "time ")).changed;
  // Written as a negated comparison so that a NaN time also stops here.
  if (!(slide.time > 0.0f)) return;
  row.next(slide_field_width);
  ImGui::SetNextItemWidth(slide_field_width);
  changed |=
      controls::drag_value(id.with("amount"), slide.amount, drag_options(0.1f, {-24.0, 24.0}, "amount ")).changed;
}

// The label is part of the id, which lets vibrato and tremolo share a scope. The rate and waveform
// are drawn only for a depth above 0, and lowering the depth to 0 leaves both stored.
bool modulation_row(uikit::WidgetId scope, std::string_view label, ostrel::song::Modulation& modulation,
                    float largest_depth, std::span<const std::string> custom_waves) {
  const uikit::WidgetId id = scope.with("modulation").with(label);
  Flow row;
  help_label(row, label, modulation_field_width);
  row.next(modulation_field_width);
  ImGui::SetNextItemWidth(modulation_field_width);
  bool changed = controls::drag_value(id.with("depth"), modulation.depth,
                                      drag_options(0.01f, {0.0, double(largest_depth)}, "depth "))
                     .changed;
  // This exit comes before the rate default, so a drag that ends at 0 never touches the rate.
  // Dragging from 0 to 0.01 with a rate of 0 passes it, sets the rate to 5 and shows that rate in
  // the same frame.
  if (!(modulation.depth > 0.0f)) return changed;
  // Only the user's raise of the depth sets a silent rate; a document's rate of 0
  // is shown as it is.
  if (changed && modulation.rate == 0.0f) modulation.rate = 5.0f;
  row.next(modulation_field_width);
  ImGui::SetNextItemWidth(modulation_field_width);
  changed |=
      controls::drag_value(id.with("rate"), modulation.rate, drag_options(0.1f, {0.1, 20.0}, "rate ")).changed;
  waveform_combo(row, id.with("waveform"), modulation.shape, changed, custom_waves);
  return changed;
}

// Returns a fresh list with the built-in names first, so custom wave i sits at index 6 + i.
std::vector<std::string> waveform_entries(std::span<const std::string> custom_waves) {
  std::vector<std::string> entries(built_in_waveforms.begin(), built_in_waveforms.end());
  entries.insert(entries.end(), custom_waves.begin(), custom_waves.end());
  return entries;
}

// An empty name is shown as "sine" but is searched for as it is, so no entry is marked as selected
// and the string stays empty until the user picks one. A name that is not in the list is likewise
// shown as text with nothing selected.
void waveform_combo(Flow& row, uikit::WidgetId id, std::string& waveform, bool& changed,
                    std::span<const std::string> custom_waves) {
  const std::vector<std::string> entries = waveform_entries(custom_waves);
  const std::string shown = waveform.empty() ? std::string("sine") : waveform;
  const auto current = std::ranges::find(entries, waveform);
  controls::ComboOptions options{.width = waveform_combo_width};
  if (current != entries.end()) options.selected = static_cast<std::size_t>(current - entries.begin());
  row.next(waveform_combo_width);
  if (const auto picked = controls::combo(id, shown, entries, options)) {
    // The picked index counts into `entries`, so the list given to the combo and the list read
    // here must be the same one.
    waveform = entries[*picked];
    changed = true;
  }
}

void imported_notice(std::string_view origin) {
  ui::widgets::wrapped_label("imported from " + std::string(origin) + " \u2014 read-only; edit it in the original file",
                             IM_COL32(220, 180, 80, 255));
}

// The button is drawn with the flag as it stood before the click, so the new state shows from the
// next frame. The result means both clicked and changed, since each click flips the flag.
bool toggle(std::string_view id, std::string_view label, bool& flag, std::string_view hover) {
  const brevik::widgets::Response response = brevik::widgets::button(id, label, {.selected = flag});
  if (!hover.empty()) brevik::widgets::hover_text(response, hover);
  if (response.clicked) flag = !flag;
  return response.clicked;
}

bool toggle(Flow& row, std::string_view id, std::string_view label, bool& flag, std::string_view hover) {
  row.next(Flow::framed(label));
  return toggle(id, label, flag, hover);
}

}  // namespace tavrin::ui::inspector
