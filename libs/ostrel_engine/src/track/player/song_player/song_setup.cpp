/*
 * Takes a song from its name in the document to a mixer ready to play. set_up_song resolves the
 * song, its layers, its length and one tempo; make_song_mix then uses that tempo to turn beats
 * into frames, and either loops the mixer on itself or has it hand over at the end. SongSetup
 * holds plain pointers to the song and its layers, so the document must outlive it.
 */
#include "song_setup.hpp"

#include <algorithm>

#include "ostrel/song/playable_tempo.hpp"
#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/frames.hpp"

namespace ostrel::track::player::song_player {

namespace {

// The beat a song loops back to inside its mixer, when it does.
std::optional<float> loop_start_beat(const multisong::Song& song, const std::string& name, float length) {
  // With several jumps, the choice among them has to wait until the song's end, so the mixer can't
  // loop by itself.
  if (song.jumps.size() != 1) return std::nullopt;
  const multisong::Jump& jump = song.jumps.front();
  const bool keeps_tempo = std::holds_alternative<multisong::JumpTempo::Keep>(jump.tempo.rule);
  // The negated comparison refuses a NaN skip as well as one at or past the end: with length 16, a
  // skip of 16 would leave an empty region. A negative skip passes and is clamped to 0 below.
  if (jump.condition || !keeps_tempo || !(jump.skip < length) || jump.target != name) return std::nullopt;
  return std::max(jump.skip, 0.0f);
}

playback::Duration duration_of_frames(std::uint64_t frames) {
  return playback::duration_of_seconds(static_cast<double>(frames) / sample_rate);
}

}  // namespace

std::expected<SongSetup, PlayerError> set_up_song(const multisong::TrackSections& document, const std::string& name,
                                                  std::optional<float> bpm) {
  const multisong::Song* song = multisong::resolve_song(document, name);
  if (!song) return std::unexpected(PlayerError::UnknownSong{name});
  auto layers = song_layers::resolve_layers(document, song->layers);
  if (!layers) return std::unexpected(layers.error());
  const float length = song_layers::song_length(document, *song, *layers);
  // A given bpm replaces the song's own, but the song's ramp still applies.
  const song::Tempo tempo = song::playable_tempo(bpm.value_or(song->bpm), song->ramp, length);
  return SongSetup{name, song, std::move(*layers), length, tempo};
}

ParamMap params_of(const multisong::Song& song) { return ParamMap(song.params.begin(), song.params.end()); }

std::vector<bool> spent_jump_ats(const multisong::Song& song, float entry_beat, bool by_jump) {
  std::vector<bool> spent;
  for (const multisong::JumpAt& jump_at : song.jumps_at) {
    const std::optional<float> beat = jump_at.at.beat_in(song.markers);
    // Entering at beat 8 marks a jump-at on 4 as spent, leaves one on 12 armed, and marks one on 8
    // only when entered by a jump. A jump-at without a beat still gets a false flag, which keeps
    // the flags in step with jumps_at.
    spent.push_back(beat && (*beat < entry_beat || (by_jump && *beat == entry_beat)));
  }
  return spent;
}

SongMix make_song_mix(mixer_build::MixerBuild build, const SongSetup& setup, MixEntry entry, float master_volume,
                      std::vector<float> transition, std::optional<mixer::LoopRegion> loop_override) {
  const std::uint64_t end_frame = mixer_build::frame_of_beat(setup.tempo, setup.length);
  const std::uint64_t start_frame = entry.start_frame;
  mixer::MixStart start;
  start.start_frame = start_frame;
  start.cue_frame = entry.cue_frame;
  std::optional<playback::Duration> song_end;
  if (const auto loop_beat = loop_start_beat(*setup.song, setup.name, setup.length)) {
    start.loop_region = mixer::LoopRegion{mixer_build::frame_of_beat(setup.tempo, *loop_beat), end_frame};
  } else {
    start.handover_frame = end_frame;
    // Taken from the same frame as the handover, so the player's clock and the mixer agree on the
    // end. It stays empty for a looping song, for which update then never decides on a next song.
    song_end = duration_of_frames(end_frame);
  }
  auto shared = mixer::SharedMix::create(build.volumes, build.pans, build.cutoffs, master_volume);
  shared->set_loop_override(loop_override);
  // Set before the mixer sounds, so that it never ends before the decision on what
  // follows has reached it.
  shared->set_expects_follower(!start.loop_region);
  auto [senders, receivers] = mixer::mix_channels();
  if (!transition.empty()) {
    // Sent before the mixer is built, so the stinger is already waiting when the mixer first reads
    // its receivers.
    senders.stingers.send(std::make_unique<mixer::PendingStinger>(std::move(transition), start_frame));
  }
  auto mix = std::make_unique<mixer::MasterMix>(std::move(build.mixer_layers), shared, start, std::move(receivers));
  return SongMix{std::move(mix), std::move(shared), std::move(senders), song_end};
}

std::vector<std::optional<std::uint64_t>> loop_start_frames(const SongSetup& setup) {
  std::vector<std::optional<std::uint64_t>> starts;
  // Layers without a loop start keep an empty entry, because attach looks these up by layer index.
  for (const multisong::Layer* layer : setup.layers) starts.push_back(mixer_build::loop_start_frame(*layer, setup.tempo));
  return starts;
}

std::expected<std::vector<float>, PlayerError> render_transition_with(
    const SongRenderer& renderer, const std::optional<multisong::JumpTransition>& transition,
    const RenderContext& context) {
  // No transition is a success with no samples, for which make_song_mix queues no stinger.
  if (!transition) return std::vector<float>{};
  multisong::Layer layer{std::string()};
  song::MotifInstance instance;
  instance.motif = transition->motif;
  instance.sound = transition->sound;
  layer.motifs.push_back(std::move(instance));
  return renderer.render_layer(layer, context);
}

}  // namespace ostrel::track::player::song_player
