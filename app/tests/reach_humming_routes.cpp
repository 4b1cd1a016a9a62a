// The rows of the reach table for the humming settings the strip's gear opens: each
// control changed changes its setting, written to the settings file, and "Back to
// defaults" puts all of them back.

#include <functional>
#include <string>

#include "reach_route.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin::test::reach {

namespace {

using settings::Settings;

const Step gear = click("\u2699");

// The setting holds and the settings file was written with it.
Leads saved(std::string_view what, std::function<bool(const Settings&)> test) {
  return holds(what, [test = std::move(test)](Reach& reach) {
    return test(reach.app.settings) && reach.app.saved_settings == reach.app.settings;
  });
}

bool humming_at_defaults(const Settings& now) {
  const Settings defaults;
  return now.hum_glide == defaults.hum_glide && now.hum_change_hold_ms == defaults.hum_change_hold_ms &&
         now.hum_silence_hold_ms == defaults.hum_silence_hold_ms && now.hum_hysteresis == defaults.hum_hysteresis &&
         now.hum_smoothing == defaults.hum_smoothing && now.hum_gate == defaults.hum_gate &&
         now.hum_power == defaults.hum_power && now.hum_clarity == defaults.hum_clarity;
}

void humming_tuned_away(Reach& reach) {
  Settings& now = reach.app.settings;
  now.hum_glide = true;
  now.hum_change_hold_ms = 200;
  now.hum_silence_hold_ms = 300;
  now.hum_hysteresis = 0.4;
  now.hum_smoothing = 6;
  now.hum_gate = 0.05f;
  now.hum_power = 0.5;
  now.hum_clarity = 0.25;
}

// A slider of the menu, its label after it, given a number.
Route slider_route(std::string_view label, std::string_view typed, std::function<bool(const Settings&)> test) {
  return {"humming settings: " + std::string(label), {gear, type_before(label, typed)}, saved(label, std::move(test))};
}

}  // namespace

std::vector<Route> humming_routes() {
  return {
      {"humming settings: Follow the sung pitch",
       {gear, click("Follow the sung pitch")},
       saved("glide on", [](const Settings& now) { return now.hum_glide; })},
      slider_route("change hold ms", "120", [](const Settings& now) { return now.hum_change_hold_ms == 120; }),
      slider_route("silence hold ms", "250", [](const Settings& now) { return now.hum_silence_hold_ms == 250; }),
      slider_route("hysteresis", "0.25", [](const Settings& now) { return now.hum_hysteresis == 0.25; }),
      slider_route("smoothing", "5", [](const Settings& now) { return now.hum_smoothing == 5; }),
      slider_route("gate", "0.0625", [](const Settings& now) { return now.hum_gate == 0.0625f; }),
      slider_route("power", "0.5", [](const Settings& now) { return now.hum_power == 0.5; }),
      slider_route("clarity", "0.75", [](const Settings& now) { return now.hum_clarity == 0.75; }),
      {"humming settings: Back to defaults",
       {gear, click("Back to defaults")},
       saved("every default", humming_at_defaults),
       humming_tuned_away},
  };
}

}  // namespace tavrin::test::reach
