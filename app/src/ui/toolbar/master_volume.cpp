/*
 * Converts between the engine's linear gain and a slider percentage that is even in decibels, and
 * draws the slider that edits the master volume through both conversions.
 */
#include "tavrin/ui/toolbar/master_volume.hpp"

#include <algorithm>
#include <cmath>

#include "brevik/controls/slider.hpp"

namespace tavrin::ui::toolbar {

namespace {

constexpr float range_db = 40.0f;

}  // namespace

float volume_percent(float gain) {
  if (!(gain > 0.0f)) return 0.0f;  // NaN included
  // Gain 1.0 is 0 dB and gives 100 %; gain 0.1 is -20 dB, so -20 / 40 + 1 = 0.5 gives 50 %. Gains
  // of 0.01 and below end at 0.
  const float fraction = 20.0f * std::log10(gain) / range_db + 1.0f;
  return std::clamp(fraction, 0.0f, 1.0f) * 100.0f;
}

std::optional<float> percent_gain(float percent) {
  // A NaN would pass "e ≤ 0 gives silence" and reach the engine, which plays a
  // non-finite gain at full volume.
  if (std::isnan(percent)) return std::nullopt;
  const float fraction = std::clamp(percent / 100.0f, 0.0f, 1.0f);
  if (fraction <= 0.0f) return 0.0f;
  return std::pow(10.0f, (fraction - 1.0f) * range_db / 20.0f);
}

void master_volume_slider(App& app, float width) {
  int percent = static_cast<int>(std::lround(volume_percent(app.master_volume)));
  const brevik::controls::SliderOptions options{.min = 0.0, .max = 100.0, .format = {.decimals = 0, .suffix = " %"},
                                                .width = width};
  // The gain is written back only on a change, so drawing alone never rounds it to a whole
  // percent.
  if (!brevik::controls::slider(uikit::WidgetId::of("master-volume"), percent, options).changed) return;
  const std::optional<float> gain = percent_gain(static_cast<float>(percent));
  if (!gain) return;
  app.master_volume = *gain;
  app.player.set_master_volume(*gain);
}

}  // namespace tavrin::ui::toolbar
