/*
 * Works out control values from named params: a binding looks its param up in two maps, the first
 * winning over the second, and turns the value into a volume, pan, cutoff or tempo speed. A param
 * in neither map reads as 0, except that it leaves the tempo speed at 1.
 */
#include "ostrel/track/player/song_player/bindings.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::track::player::song_player {

namespace {

float held_unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A product of finite values can still overflow; what overflows is no number for a
// control either.
float finite_or_zero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// A value in the first map that is not finite reads as 0; it does not fall through to the second.
float param_value(const std::string& name, const ParamMap& first, const ParamMap& second) {
  if (const auto found = first.find(name); found != first.end()) return finite_or_zero(found->second);
  if (const auto found = second.find(name); found != second.end()) return finite_or_zero(found->second);
  return 0.0f;
}

ParamMap effective_params(const ParamMap& song_params, const ParamMap& overrides) {
  ParamMap params = song_params;
  for (const auto& [name, value] : overrides) params.insert_or_assign(name, value);
  return params;
}

float eval_volume_binding(const song::VolumeBinding& binding, const ParamMap& first, const ParamMap& second) {
  return std::max(finite_or_zero(param_value(binding.param, first, second) * binding.scale), 0.0f);
}

float eval_pan_binding(const song::PanBinding& binding, const ParamMap& first, const ParamMap& second) {
  const float t = held_unit(param_value(binding.param, first, second));
  // From pan0 -1 to pan1 1, a value of 0.75 gives -1 + 2 * 0.75 = 0.5.
  return finite_or_zero(binding.pan0 + (binding.pan1 - binding.pan0) * t);
}

float eval_cutoff_binding(const song::CutoffBinding& binding, const ParamMap& first, const ParamMap& second) {
  const float t = held_unit(param_value(binding.param, first, second));
  const float hz = binding.hz0 + (binding.hz1 - binding.hz0) * t;
  // NaN is tested first because std::max would return it here. From 200 to 1000, a value of 0.25
  // gives 400.
  return std::isnan(hz) ? 1.0f : std::max(hz, 1.0f);
}

float eval_tempo_speed(const multisong::TempoParam& binding, const ParamMap& first, const ParamMap& second) {
  // A binding to a param nobody sets (renamed or deleted) would stand playback still.
  if (!first.contains(binding.param) && !second.contains(binding.param)) return 1.0f;
  // A param that is set to 0 or below does stop playback, with speed 0.
  return std::max(finite_or_zero(param_value(binding.param, first, second) * binding.scale), 0.0f);
}

}  // namespace ostrel::track::player::song_player
