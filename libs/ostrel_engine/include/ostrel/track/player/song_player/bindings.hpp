#pragma once
// Song params as the live player reads them: the lookup through the live values and
// the song's defaults, and the formulas that bind a layer's volume, pan and cutoff,
// and a song's tempo, to a param.

#include <map>
#include <string>

#include "ostrel/song/binding.hpp"
#include "ostrel/track/multisong/song.hpp"

namespace ostrel::track::player::song_player {

using ParamMap = std::map<std::string, float>;

// The value under the name in the first map, else in the second, else 0; a value
// that is not finite counts as 0.
float param_value(const std::string& name, const ParamMap& first, const ParamMap& second);

// The song's params with every live value laid over them, the params the song does
// not declare included: what a render uses.
ParamMap effective_params(const ParamMap& song_params, const ParamMap& overrides);

// max(value × scale, 0).
float eval_volume_binding(const song::VolumeBinding& binding, const ParamMap& first, const ParamMap& second);
// pan0 + (pan1 − pan0) × the value held within 0..1 (not held within -1..1 here).
float eval_pan_binding(const song::PanBinding& binding, const ParamMap& first, const ParamMap& second);
// hz0 + (hz1 − hz0) × the value held within 0..1, at least 1 Hz.
float eval_cutoff_binding(const song::CutoffBinding& binding, const ParamMap& first, const ParamMap& second);
// max(value × scale, 0): the output speed of a song whose tempo is bound to a param;
// 1 (the song's own tempo) while neither map has the param.
float eval_tempo_speed(const multisong::TempoParam& binding, const ParamMap& first, const ParamMap& second);

}  // namespace ostrel::track::player::song_player
