#pragma once
// Lookups of a document's items by name: the first item whose name equals
// the given one byte for byte, or null.

#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::track::multisong {

const Song* resolve_song(const TrackSections& sections, std::string_view name);
// The song the jump continues with.
const Song* resolve_jump(const TrackSections& sections, const Jump& jump);
const Layer* resolve_layer(const TrackSections& sections, std::string_view name);
const song::Sound* resolve_sound(const TrackSections& sections, std::string_view name);
const song::Sample* resolve_sample(const TrackSections& sections, std::string_view name);
const song::Tuning* resolve_tuning(const TrackSections& sections, std::string_view name);
const song::Scale* resolve_scale(const TrackSections& sections, std::string_view name);
// The wave's points.
const std::vector<song::WavePoint>* resolve_wave(const TrackSections& sections, std::string_view name);
// The subtitles of the track named after the song.
const std::vector<Subtitle>* resolve_subtitles(const TrackSections& sections, std::string_view song_name);
const Motif* resolve_motif(const TrackSections& sections, std::string_view name);
const snapshot::Snapshot* resolve_snapshot(const TrackSections& sections, std::string_view name);
const ReverbPreset* resolve_reverb_preset(const TrackSections& sections, std::string_view name);

}  // namespace ostrel::track::multisong
