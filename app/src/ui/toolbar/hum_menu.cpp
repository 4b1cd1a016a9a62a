/*
 * Draws the menu that tunes humming and writes the user's changes straight into the app's
 * settings. hum_tuning_menu lays out a checkbox, two sets of sliders and a reset button, and is
 * drawn anew on each call. Each slider goes through slider_row, which converts between the
 * setting's type and the slider's, with its range from over.
 */
#include <imgui.h>

#include <cstdint>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/settings/spans.hpp"
#include "tavrin/ui/toolbar/strip.hpp"
#include "hover_item.hpp"

namespace tavrin::ui::toolbar {

namespace {

namespace widgets = brevik::widgets;
using brevik::controls::SliderOptions;

// Each slider's id is derived from this one and its label, so two sliders here must not share a
// label.
const uikit::WidgetId menu_id = uikit::WidgetId::of("hum-tuning");

// A slider over a setting of another number type: the setting is written only when
// the user moved the slider.
template <typename Control, typename Setting>
void slider_row(std::string_view label, Setting& setting, SliderOptions options, std::string_view help) {
  // The conversion can lose something: a setting of 2.5 shown as an int reads 2, and writing that
  // back unasked would change it.
  Control shown = static_cast<Control>(setting);
  options.label = label;
  options.width = 160.0f;
  if (brevik::controls::slider(menu_id.with(label), shown, options).changed) setting = static_cast<Setting>(shown);
  // Reads the rectangle of the last item drawn, so no other item may come between this and the
  // slider.
  hover_item(help);
}

// The options of a slider over a setting's whole span.
template <typename Number>
SliderOptions over(settings::Span<Number> span, SliderOptions options = {}) {
  // Only the range is replaced; other options, such as the decimals, pass through.
  options.min = static_cast<double>(span.low);
  options.max = static_cast<double>(span.high);
  return options;
}

// Copies the humming fields one by one, because the settings hold other things too, such as
// folders. A new humming setting needs its line here to be reset.
void reset_humming(settings::Settings& now) {
  const settings::Settings defaults;
  now.hum_glide = defaults.hum_glide;
  now.hum_change_hold_ms = defaults.hum_change_hold_ms;
  now.hum_silence_hold_ms = defaults.hum_silence_hold_ms;
  now.hum_hysteresis = defaults.hum_hysteresis;
  now.hum_smoothing = defaults.hum_smoothing;
  now.hum_gate = defaults.hum_gate;
  now.hum_power = defaults.hum_power;
  now.hum_clarity = defaults.hum_clarity;
}

void held_pitches(settings::Settings& hum) {
  widgets::label("Held pitches versus fast movement");
  {
    // The guard lasts until the closing brace, so only this slider is greyed out. Gliding records
    // one note that follows the voice, so there is no change of note to hold back.
    const brevik::controls::Disabled gliding(hum.hum_glide);
    slider_row<int>("change hold ms", hum.hum_change_hold_ms, over(settings::hum_change_hold_span),
                    "How long a new pitch has to hold before it becomes a note \u2014 higher steadies held notes and "
                    "delays fast ones");
  }
  slider_row<int>("silence hold ms", hum.hum_silence_hold_ms, over(settings::hum_silence_hold_span),
                  "How long silence has to last before the running note ends");
  {
    // A second guard, because the silence slider between the two stays usable while gliding.
    const brevik::controls::Disabled gliding(hum.hum_glide);
    slider_row<float>("hysteresis", hum.hum_hysteresis, over(settings::hum_hysteresis_span, {.format = {.decimals = 2}}),
                      "Extra semitone band around the running note before it flips to the neighbour");
  }
  slider_row<int>("smoothing", hum.hum_smoothing, over(settings::hum_smoothing_span),
                  "How many detections are median-filtered into the pitch that is used");
}

void voice_threshold(settings::Settings& hum) {
  widgets::label("What counts as a voice at all");
  slider_row<float>("gate", hum.hum_gate, over(settings::hum_gate_span, {.format = {.decimals = 3}}),
                    "Loudness below which the input is treated as silence");
  slider_row<float>("power", hum.hum_power, over(settings::hum_power_span, {.format = {.decimals = 2}}),
                    "Detector's power threshold \u2014 higher ignores weaker input");
  slider_row<float>("clarity", hum.hum_clarity, over(settings::hum_clarity_span, {.format = {.decimals = 2}}),
                    "Detector's clarity threshold \u2014 higher ignores noisier input");
}

}  // namespace

void hum_tuning_menu(App& app) {
  settings::Settings& hum = app.settings;
  const widgets::Response glide = widgets::checkbox("hum-glide", "Follow the sung pitch", hum.hum_glide);
  widgets::hover_text(glide, "Record one note whose pitch curve follows the voice, instead of a new note per semitone");
  // The checkbox only reports the click, so the flip happens here, before held_pitches reads the
  // value.
  if (glide.clicked) hum.hum_glide = !hum.hum_glide;
  ImGui::Separator();
  held_pitches(hum);
  ImGui::Separator();
  voice_threshold(hum);
  ImGui::Separator();
  // Comes after the sliders, so they show the defaults from the next call on. The checkbox above
  // is reset as well.
  if (widgets::button("hum-defaults", "Back to defaults").clicked) reset_humming(hum);
}

}  // namespace tavrin::ui::toolbar
