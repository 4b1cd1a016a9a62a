#pragma once
// The steps of making a song ready to sound that entering it, preparing it as the
// next song and adopting it share.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/playback/source.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/track/mixer/master_mix.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/mixer_build.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"
#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

// A song with its layers resolved, its length in beats and the tempo of all its
// beat and frame conversions.
struct SongSetup {
  std::string name;
  const multisong::Song* song = nullptr;
  song_layers::LayerRefs layers;
  float length = 0.0f;
  song::Tempo tempo;
};

// "unknown song '{}'", or the error of resolving its layers.
std::expected<SongSetup, PlayerError> set_up_song(const multisong::TrackSections& document, const std::string& name,
                                                  std::optional<float> bpm);

// The song's params at their defaults.
ParamMap params_of(const multisong::Song& song);

// One flag per jump-at of the song: set for those playback has already passed when it
// enters at the beat, and, when it enters by a jump, for those exactly at it (else a
// jump-at into its own song at its own beat would fire again and again).
std::vector<bool> spent_jump_ats(const multisong::Song& song, float entry_beat, bool by_jump);

// A song's built mixer, not yet playing, with what the player keeps of it.
struct SongMix {
  std::unique_ptr<mixer::MasterMix> mixer;
  std::shared_ptr<mixer::SharedMix> shared;
  mixer::MixSenders senders;
  // On the mixer clock; none when the song loops inside its mixer.
  std::optional<playback::Duration> song_end;
};

// Where a song's mixer starts, and, for one that is to take over from the mixer
// playing at a frame of that mixer, that frame.
struct MixEntry {
  std::uint64_t start_frame = 0;
  std::optional<std::uint64_t> cue_frame;
};

// The mixer over the built layers (at least one), looping inside itself when the
// song's only jump is an unconditional return to itself, else waiting at its end
// frame for what follows; repeating the region laid over it from its first frame.
// A transition is queued at the start frame.
SongMix make_song_mix(mixer_build::MixerBuild build, const SongSetup& setup, MixEntry entry, float master_volume,
                      std::vector<float> transition, std::optional<mixer::LoopRegion> loop_override);

// The frame each layer wraps to, per song layer.
std::vector<std::optional<std::uint64_t>> loop_start_frames(const SongSetup& setup);

// The transition motif played with its sound on a layer of its own, at the tempo and
// params given; nothing for no transition.
std::expected<std::vector<float>, PlayerError> render_transition_with(
    const SongRenderer& renderer, const std::optional<multisong::JumpTransition>& transition,
    const RenderContext& context);

}  // namespace ostrel::track::player::song_player
