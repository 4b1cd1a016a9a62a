// The synthesis half of the sound inspector: the harmonics, then the envelope, level,
// modulation, slide, arpeggio and randomisation rows, each flowing in a narrow panel.

#include <imgui.h>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::inspector::sound {

namespace {

namespace widgets = brevik::widgets;
namespace controls = brevik::controls;
using ostrel::song::Harmonic;
using ui::widgets::Flow;

constexpr float field_width = 90.0f;
constexpr float envelope_width = 120.0f;

// A drag field of the rows' width, announced to the row first.
bool drag(Flow& row, uikit::WidgetId id, float& value, double speed, controls::Range range,
          std::string_view prefix = {}, std::string_view suffix = {}) {
  // The flow places the item first, and the width set next applies only to the one widget that
  // follows.
  row.next(field_width);
  ImGui::SetNextItemWidth(field_width);
  return controls::drag_value(id, value, {.speed = speed, .range = range,
                                          .format = {.decimals = 3, .prefix = prefix, .suffix = suffix}})
      .changed;
}

// Must be called straight after the widget it describes, since it attaches the text to the last
// item drawn.
void hover_last(std::string_view text) {
  widgets::hover_text(widgets::last_item(), text);
}

// Edits the harmonic in place but only reports a click on its remove button through `removed`,
// because the caller is still looping over the list.
bool harmonic_row(uikit::WidgetId scope, std::size_t index, Harmonic& harmonic,
                  std::span<const std::string> custom_waves, bool& removed) {
  const uikit::WidgetId id = scope.with("harmonic").with(index);
  bool changed = false;
  ImGui::PushID(static_cast<int>(index));
  Flow row;
  if (harmonic.wave.empty()) {
    // Shown as "sine"; it becomes that name only when the user picks an entry.
    std::string shown = "sine";
    // A flag of its own, so that an earlier change can't cause the placeholder "sine" to be
    // stored. Only a real pick copies `shown` into the harmonic.
    bool picked = false;
    waveform_combo(row, scope.with("waveform").with(index), shown, picked, custom_waves);
    if (picked) harmonic.wave = shown;
    changed |= picked;
  } else {
    waveform_combo(row, scope.with("waveform").with(index), harmonic.wave, changed, custom_waves);
  }
  changed |= drag(row, id.with("duty"), harmonic.duty, 0.01, {0.0, 0.99}, "d ");
  hover_last("pulse width (0 = off, overrides the waveform)");
  changed |= drag(row, id.with("multiplier"), harmonic.multiplier, 0.05, {0.05, 16.0}, "\u00d7");
  changed |= drag(row, id.with("weight"), harmonic.weight, 0.01, {0.0, 4.0}, "w ");
  removed = ui::widgets::button(row, "harmonic-remove", "\u00d7").clicked;
  ImGui::PopID();
  return changed;
}

// Draws the rows, then applies a removal, then handles the add button. Each step that alters the
// list also raises the returned flag.
bool harmonics(uikit::WidgetId scope, std::vector<Harmonic>& list, std::span<const std::string> custom_waves) {
  widgets::label("Harmonics");
  bool changed = false;
  std::optional<std::size_t> removal;
  for (std::size_t index = 0; index < list.size(); ++index) {
    bool removed = false;
    changed |= harmonic_row(scope, index, list[index], custom_waves, removed);
    if (removed) removal = index;
  }
  // Done after the loop and before the add button, while the remembered index still names the row
  // that was clicked.
  if (removal) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*removal));
    changed = true;
  }
  if (widgets::button("harmonic-add", "+ Harmonic").clicked) {
    list.push_back({"sine", 1.0f, 0.5f, 0.0f});
    changed = true;
  }
  return changed;
}

// The value is an integer, and the field limits it to between 0 and 64 stairs.
bool steps_row(uikit::WidgetId scope, std::uint32_t& steps) {
  Flow row;
  ui::widgets::label(row, "steps",
                     "Lo-fi wave quantization: each waveform period as N stairs (GB/C64 wave-channel character). "
                     "0 = continuous, full quality.",
                     field_width);
  row.next(field_width);
  ImGui::SetNextItemWidth(field_width);
  return controls::drag_value(scope.with("steps"), steps, {.range = {0.0, 64.0}}).changed;
}

// These fields have no separate label: the name is the prefix inside the field, and the
// explanation is its hover text.
bool randomisation_row(uikit::WidgetId scope, ostrel::song::Sound& sound) {
  Flow row;
  bool changed = drag(row, scope.with("detune"), sound.detune, 0.01, {0.0, 2.0}, "detune ");
  hover_last("Random pitch spread per note in \u00b1semitones (SFX variety, 0 = off)");
  changed |= drag(row, scope.with("vol jitter"), sound.vol_jitter, 0.01, {0.0, 1.0}, "vol jitter ");
  hover_last("Random volume spread per note as a fraction (1 \u00b1 jitter, 0 = off)");
  return changed;
}

// Whether a part of a row that comes and goes with a value is laid out: as the value
// says while the pointer is elsewhere, and as it was when the pointer came while it
// stays over the panel, so that setting a value there moves no row below under the
// pointer. The part shows disabled while it is kept for a value that no longer has it.
bool keeps_its_place(uikit::WidgetId id, bool wanted) {
  // The first call stores the current wish, so a row starts out in its natural state. Later calls
  // get a reference to the stored flag, and assigning to it updates the memory.
  bool& laid_out = uikit::current().memory().get_or_insert(id, wanted);
  // By default ImGui reports a window as not hovered while another widget is active or a popup
  // blocks it. Without these flags the row could change in the middle of a slider drag.
  constexpr ImGuiHoveredFlags over_panel = ImGuiHoveredFlags_ChildWindows |
                                           ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
                                           ImGuiHoveredFlags_AllowWhenBlockedByPopup;
  if (!ImGui::IsWindowHovered(over_panel)) laid_out = wanted;
  return laid_out;
}

}  // namespace

// The three envelope stages use the same button ids, so the stage's scope is pushed to keep them
// apart.
bool curve_editor(Flow& row, uikit::WidgetId scope, ostrel::song::CurveShape& shape) {
  ImGui::PushID(static_cast<int>(scope.value));
  bool changed = toggle(row, "ease-in", "ease in", shape.eases_in);
  changed |= toggle(row, "ease-out", "ease out", shape.eases_out);
  ImGui::PopID();
  return changed;
}

// The slider comes first, so the curve toggles follow the new time in the same frame. Dragging a
// stage from 0.2 to 0 keeps the toggles in place but disabled until the pointer leaves the panel,
// and then they disappear.
bool envelope_row(uikit::WidgetId scope, std::string_view stage, ostrel::song::EnvelopeStage& envelope, float longest) {
  Flow row;
  help_label(row, stage, envelope_width);
  row.next(envelope_width);
  bool changed = controls::slider(scope.with(stage), envelope.seconds,
                                  {.max = longest, .value_text = false, .width = envelope_width})
                     .changed;
  const bool takes_time = envelope.seconds > 0.0f;
  if (keeps_its_place(scope.with(stage).with("curve-shown"), takes_time)) {
    // Lasts until the end of this block, so it covers the curve toggles and nothing after them.
    const controls::Disabled instant(!takes_time);
    changed |= curve_editor(row, scope.with(stage).with("curve"), envelope.shape);
  }
  return changed;
}

// Offsets, their remove buttons and the add button share one flowing row. The rate gets a row of
// its own, drawn only while there is at least one offset.
bool arpeggio_row(uikit::WidgetId scope, ostrel::song::Arpeggio& arpeggio) {
  const uikit::WidgetId id = scope.with("arpeggio");
  Flow row;
  // Announces what really comes next: the "+" button for an empty list, otherwise the first offset
  // field.
  ui::widgets::label(row, "arpeggio", {}, arpeggio.offsets.empty() ? Flow::framed("+") : field_width);
  bool changed = false;
  std::optional<std::size_t> removal;
  for (std::size_t index = 0; index < arpeggio.offsets.size(); ++index) {
    ImGui::PushID(static_cast<int>(index));
    changed |= drag(row, id.with(index), arpeggio.offsets[index], 1.0, {-24.0, 24.0});
    if (ui::widgets::button(row, "offset-remove", "\u00d7").clicked) removal = index;
    ImGui::PopID();
  }
  const widgets::Response add = ui::widgets::button(row, "offset-add", "+");
  widgets::hover_text(add, "add a cycled pitch offset (semitones)");
  if (add.clicked) {
    // The first offset of an arpeggio without a rate sets 12 per second. The test comes before the
    // push, while the list is still empty, and a rate already above 0 is kept.
    if (arpeggio.offsets.empty() && !(arpeggio.rate > 0.0f)) arpeggio.rate = 12.0f;
    arpeggio.offsets.push_back(0.0f);
    changed = true;
  }
  if (removal) {
    // The add above only appends, so the remembered index still points at the clicked offset.
    arpeggio.offsets.erase(arpeggio.offsets.begin() + static_cast<std::ptrdiff_t>(*removal));
    changed = true;
  }
  // Removing the last offset hides the rate but does not clear it, so adding an offset later
  // brings the old rate back.
  if (arpeggio.offsets.empty()) return changed;
  Flow rate_row;
  ui::widgets::label(rate_row, "rate", {}, field_width);
  // The drag must be the left operand: with `changed` first, || would skip the call and the rate
  // field would vanish in any frame with another edit.
  return drag(rate_row, id.with("rate"), arpeggio.rate, 0.5, {0.1, 64.0}, {}, " /s") || changed;
}

// Draws the rows from top to bottom and gathers their edits into one flag with |=, which always
// evaluates the call on its right, so no row is skipped. The rows share one scope and are kept
// apart by their labels, so two rows here must not use the same label.
bool synthesis_section(uikit::WidgetId scope, ostrel::song::Sound& sound, std::span<const std::string> custom_waves) {
  bool changed = harmonics(scope, sound.harmonics, custom_waves);
  ImGui::Separator();
  changed |= slider(scope, "distortion", sound.distortion, 0.0f, 5.0f);
  changed |= slider(scope, "volume", sound.volume, 0.0f, 2.0f);
  // The last argument is the slider's longest time: 1 second for attack, 2 for decay and 4 for
  // release.
  changed |= envelope_row(scope, "attack", sound.attack, 1.0f);
  changed |= envelope_row(scope, "decay", sound.decay, 2.0f);
  changed |= envelope_row(scope, "release", sound.release, 4.0f);
  changed |= slider(scope, "sustain", sound.sustain, 0.0f, 1.0f);
  changed |= slider(scope, "noise", sound.noise, 0.0f, 1.0f);
  changed |= steps_row(scope, sound.steps);
  // The largest depth differs because the units do: vibrato counts semitones, up to 12, while
  // tremolo is a fraction of the volume, up to 1.
  changed |= modulation_row(scope, "vibrato", sound.vibrato, 12.0f, custom_waves);
  changed |= modulation_row(scope, "tremolo", sound.tremolo, 1.0f, custom_waves);
  // Takes the flag by reference instead of returning one, so earlier edits stay recorded.
  slide_row(scope, changed, {sound.slide_amount, sound.slide_time});
  changed |= arpeggio_row(scope, sound.arpeggio);
  changed |= randomisation_row(scope, sound);
  return changed;
}

}  // namespace tavrin::ui::inspector::sound
