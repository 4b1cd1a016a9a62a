/*
 * Converts mix snapshots between the model's map and a plain list, and starts the fade that
 * applies one. Storing a list replaces every snapshot in the model, while applying one only sets
 * up param_fade from current to target values.
 */
#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"

namespace tavrin {

std::vector<MixSnapshot> App::mix_snapshots() const {
  std::vector<MixSnapshot> list;
  for (const auto& [name, values] : model().snapshots) list.push_back({name, values});
  return list;
}

void App::set_mix_snapshots(const std::vector<MixSnapshot>& list) {
  std::map<std::string, edit_song::ParamValues> snapshots;
  // When the list repeats a name, the later entry wins.
  for (const MixSnapshot& snapshot : list) snapshots.insert_or_assign(snapshot.name, snapshot.values);
  model().snapshots = std::move(snapshots);
  reserialize();
}

// A live value takes precedence over the declared one, so a fade starts from the present setting.
float App::current_param_value(const std::string& param) const {
  if (const auto live = param_values.find(param); live != param_values.end()) return live->second;
  if (const auto declared = model().params.find(param); declared != model().params.end()) return declared->second;
  return 0.0f;
}

void App::apply_mix_snapshot(const MixSnapshot& snapshot) {
  std::vector<ParamFade::Target> targets;
  for (const auto& [param, value] : snapshot.values) {
    if (model().params.contains(param)) targets.push_back({param, current_param_value(param), value});
  }
  if (targets.empty()) {
    set_status("Snapshot '" + snapshot.name + "' matches no existing params");
    return;
  }
  // NaN needs its own test, since std::max(NaN, 0.0f) returns NaN. Negative times become 0.
  const float seconds = std::isnan(fade_seconds) ? 0.0f : std::max(fade_seconds, 0.0f);
  param_fade = ParamFade{std::move(targets), clock(), seconds};
}

}  // namespace tavrin
