/*
 * Looks names up in the section lists of a track, with one function for each kind of section, and
 * returns pointers instead of values. Most functions pass on what the list's lookup gives; those
 * for waves and subtitles step inside the entry found and point at the vector it holds.
 */
#include "ostrel/track/multisong/resolve.hpp"

namespace ostrel::track::multisong {

const Song* resolve_song(const TrackSections& sections, std::string_view name) { return sections.songs.get(name); }

// The target is looked up among the songs alone; a transition on the jump plays no part here.
const Song* resolve_jump(const TrackSections& sections, const Jump& jump) { return resolve_song(sections, jump.target); }

const Layer* resolve_layer(const TrackSections& sections, std::string_view name) { return sections.layers.get(name); }

const song::Sound* resolve_sound(const TrackSections& sections, std::string_view name) {
  return sections.sounds.get(name);
}

const song::Sample* resolve_sample(const TrackSections& sections, std::string_view name) {
  return sections.samples.get(name);
}

const song::Tuning* resolve_tuning(const TrackSections& sections, std::string_view name) {
  return sections.tunings.get(name);
}

const song::Scale* resolve_scale(const TrackSections& sections, std::string_view name) {
  return sections.scales.get(name);
}

const std::vector<song::WavePoint>* resolve_wave(const TrackSections& sections, std::string_view name) {
  const Wave* wave = sections.waves.get(name);
  // Null means there is no such wave, while a wave without points gives a pointer to an empty
  // vector. Callers must keep the two apart.
  return wave ? &wave->points : nullptr;
}

const std::vector<Subtitle>* resolve_subtitles(const TrackSections& sections, std::string_view song_name) {
  const SubtitleTrack* track = sections.subtitles.get(song_name);
  return track ? &track->subtitles : nullptr;
}

const Motif* resolve_motif(const TrackSections& sections, std::string_view name) { return sections.motifs.get(name); }

const snapshot::Snapshot* resolve_snapshot(const TrackSections& sections, std::string_view name) {
  return sections.snapshots.get(name);
}

const ReverbPreset* resolve_reverb_preset(const TrackSections& sections, std::string_view name) {
  return sections.reverb.get(name);
}

}  // namespace ostrel::track::multisong
