#pragma once
// The live song player: plays a song program through the sound system and follows it
// from song to song. Starting a song builds the real-time mixer over its layers and
// appends it to a fresh sink at once. The engine's layers are streamed: opened and
// rendered on threads of the player's, a short look-ahead in front of what the mixer
// plays, into chunks of a pool shared by all its songs that come back once played;
// the mixer waits in silence at any frame not rendered yet. What the render holds is
// bounded by what sounds, whatever the song's length or its number of layers. The
// song playing serves a new start of itself over the same document (a seek, a loop
// that starts again, a jump into the song itself) at once. From then on the audio
// thread pulls the mix and the player only writes controls into the shared mix
// state, reads meters and the position back, and sends mixers and stingers over the
// mixer's channels. Each frame `update` applies the param bindings, cues the
// jump-ats ahead of their beats and, near the song's end, decides what follows; the
// mixer switches to what comes next at its exact frame, and if that has not been
// rendered by then, it switches all the same and waits there. Every call belongs to
// the user-interface thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/playback/sink.hpp"
#include "ostrel/playback/source.hpp"
#include "ostrel/song/binding.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/mixer/master_mix.hpp"
#include "ostrel/track/mixer/shared.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"
#include "ostrel/track/player/song_player/next_song.hpp"
#include "ostrel/track/player/song_player/playback.hpp"
#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

class NextSongWorkers;
class ChunkPool;
struct OpenedSong;
struct StreamProgress;
struct SongSetup;

// The frames a streamed song is rendered ahead of the mixer playing it: about 1.5 s,
// so that the mix is fed however the render's threads are held up.
inline constexpr std::uint64_t look_ahead_frames = std::uint64_t{1} << 16;

// Beats from..to of the song playing.
using BeatRegion = std::pair<float, float>;

// Where and how loud a playback starts, settled before its first sample sounds.
struct PlayStart {
  float beat = 0.0f;
  // Repeated by the mixer, exactly to the frame, from the first sample on.
  std::optional<BeatRegion> loop;
  // When set, playback starts at this time of the song instead of at the beat.
  std::optional<playback::Duration> time;
  float master_volume = 1.0f;
};

using PlayResult = std::expected<void, PlayerError>;

class SongPlayer {
 public:
  // Renders with the engine's renderer.
  SongPlayer();
  explicit SongPlayer(std::shared_ptr<const SongRenderer> renderer);
  SongPlayer(const SongPlayer&) = delete;
  SongPlayer& operator=(const SongPlayer&) = delete;
  // Stops the renders and waits for their threads.
  ~SongPlayer();

  // A new playback from the program's entry song at beat 0, at master volume 1.
  PlayResult play(system::SoundSystem& audio, multisong::SongProgram program);
  PlayResult play_at(system::SoundSystem& audio, multisong::SongProgram program, float start_beat);
  // A new playback whose start and master volume hold from its first sample.
  PlayResult start(system::SoundSystem& audio, multisong::SongProgram program, const PlayStart& from);

  // Replaces the song playing (and its output) with another of the playing document,
  // from a beat, at its own tempo or the given bpm. Nothing changes, and the old
  // output keeps sounding, unless the song and its layers resolve and the sink
  // succeeds; a layer that cannot be opened stops the playback at the next `update`.
  PlayResult enter_song(system::SoundSystem& audio, const std::string& name, float start_beat,
                        std::optional<float> bpm);

  // One step of adaptive playback; call it every frame. A song whose layers could
  // not be opened, or whose render ran out of memory, stops here with that error.
  PlayResult update(system::SoundSystem& audio);

  // Renders the transition and lays it over the running mix from now on.
  PlayResult fire_transition(const multisong::JumpTransition& transition);
  // Takes the current song's jump at that index at once, its condition untested.
  PlayResult trigger_jump(system::SoundSystem& audio, std::size_t index);

  // Ends the playback and lets the layers kept go.
  void stop();
  void pause();
  void resume();
  bool is_paused() const;
  // While a sink still holds the mixer (it has not run out).
  bool is_playing() const;
  void seek(playback::Duration time);

  // Whether the mix stands silent where a layer has not been rendered yet.
  bool waits_for_render() const;
  // The frames the mix playing has stood silent so, since it began.
  std::uint64_t render_misses() const;
  // While the render of the song playing has not filled its look-ahead: the mixer
  // frame up to which every layer is rendered. None once it has (it then renders
  // only as the mix moves on), for a song rendered whole, or once its render has
  // failed.
  std::optional<std::uint64_t> rendering_until() const;

  // The audible position: the mixer's, less what the device buffers ahead.
  playback::Duration position() const;
  std::optional<float> current_song_beat() const;
  // The beat the mixer has reached, ahead of the sound by what the device buffers.
  std::optional<float> current_mix_beat() const;

  // A region of beats the mixer repeats exactly to the frame, over whatever song it
  // plays, from its next frame on; none, or one that ends at or before its start,
  // ends the repeat. While a region repeats, no song end is decided.
  void set_loop_region(std::optional<BeatRegion> beats);
  // Sounds the rendered buffer (44100 Hz stereo, at its final gain) from the mixer
  // frame of that beat of the song playing; at once when the mixer has passed it.
  void lay_stinger_at(std::vector<float> samples, float beat);

  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }
  void set_layer_volume(std::size_t song_layer, float volume);
  void set_speed(float speed);

  // Per song layer, in song layer order; empty while nothing sounds (stopped, paused
  // or run out), when the master's levels are (0, 0).
  std::vector<mixer::Levels> layer_levels() const;
  mixer::Levels master_levels() const;

  const std::optional<Playback>& playback() const { return playback_; }
  const std::optional<NextSong>& next_song() const { return next_song_; }
  const std::optional<CuedJump>& cued_jump() const { return cued_jump_; }
  const song::Tempo& tempo() const { return tempo_; }
  // The live param values; the editor writes them directly, and they outlive songs.
  ParamMap& param_overrides() { return param_overrides_; }

 private:
  struct Entry {
    float beat = 0.0f;
    // Overrides the beat when set.
    std::optional<playback::Duration> time;
    std::optional<float> bpm;
    bool by_jump = false;
    // Queued on the new mix at its first frame.
    std::vector<float> transition;
  };
  struct Output {
    playback::Sink sink;
    std::shared_ptr<mixer::SharedMix> shared;
    mixer::MixSenders senders;
  };

  // A song's layers as one mixer takes them, and, when they are streamed, the song
  // that streams them.
  struct MixerSamples {
    mixer_build::SharedLayerSamples samples;
    std::shared_ptr<OpenedSong> opened;
  };

  PlayResult begin(system::SoundSystem& audio, multisong::SongProgram program, const PlayStart& from);
  // The song playing, when it streams the target too, or a new stream of it when
  // the renderer streams; none for a renderer that renders whole.
  std::shared_ptr<OpenedSong> stream_of(const SongSetup& setup, const ParamMap& params);
  std::expected<MixerSamples, PlayerError> samples_of(const SongSetup& setup, const ParamMap& params);
  std::shared_ptr<const StreamProgress> attach(const MixerSamples& samples, const SongSetup& setup,
                                               const std::shared_ptr<mixer::SharedMix>& shared) const;
  void adopt_stream(std::shared_ptr<OpenedSong> opened, std::shared_ptr<const StreamProgress> progress);
  void stop_layer_render();
  void reset_playback();
  const OpenedSong* playing_stream() const;
  PlayResult enter(system::SoundSystem& audio, const std::string& name, const Entry& entry);
  void replace_output(Output output);
  void drop_output();
  void apply_bindings();
  std::optional<PlayResult> fire_jump_ats(system::SoundSystem& audio);
  std::optional<PlayResult> follow_jump_ats(system::SoundSystem& audio);
  std::optional<PlayResult> follow_cued_jump(system::SoundSystem& audio);
  std::optional<PlayResult> collect_cued_render();
  void cue_next_jump_at();
  bool cue_holds(const CuedJump& cued);
  std::uint32_t plays_so_far() const;
  void decide_next_song();
  NextSong::Rendering render_ahead(JumpPlan plan);
  void start_next_song_thread(JumpPlan plan);
  std::optional<PlayResult> collect_render();
  void prepare_follower(RenderedNext rendered, JumpPlan plan, std::shared_ptr<OpenedSong> streamed);
  // A follower cued for a frame of the running mixer, and whether it takes over
  // there as things stand.
  struct FollowerCue {
    std::uint64_t frame = 0;
    bool armed = true;
  };
  // The target's mixer, sent to the running one; none when it cannot be made or sent.
  std::optional<NextSong::Prepared> build_follower(RenderedNext rendered, JumpPlan& plan,
                                                   std::optional<FollowerCue> cue,
                                                   std::shared_ptr<OpenedSong> streamed);
  // A prepared follower whose streamed layers could not be opened: withdrawn from
  // the mixer, with the error.
  std::optional<PlayerError> withdraw_if_failed(NextSong::Prepared& prepared);
  void cover_with_loop(mixer::SharedMix& shared, const song::Tempo& tempo) const;
  // The region of the editor's loop in frames of the tempo.
  std::optional<mixer::LoopRegion> loop_frames(const song::Tempo& tempo) const;
  PlayResult act_at_end(system::SoundSystem& audio, NextSong next);
  void finish_jump(NextSong::Prepared prepared, bool by_jump_at);
  PlayResult take_jump(system::SoundSystem& audio, const JumpPlan& plan);
  std::expected<std::vector<float>, PlayerError> render_transition(
      const std::optional<multisong::JumpTransition>& transition) const;
  void queue_stinger(std::vector<float> samples, std::uint64_t start_frame);
  playback::Duration now() const;
  const multisong::Song* current_song() const;
  bool sounding() const;

  std::shared_ptr<const SongRenderer> renderer_;
  std::unique_ptr<NextSongWorkers> workers_;
  std::shared_ptr<ChunkPool> pool_;
  // The song last streamed, and how far its render is ahead of the mixer playing.
  std::shared_ptr<OpenedSong> opened_;
  std::shared_ptr<const StreamProgress> playing_progress_;
  // Whether the song playing is the one opened last (not a follower handed over to).
  bool plays_opened_ = false;

  std::optional<mixer::MixSenders> senders_;
  std::optional<NextSong> next_song_;
  std::optional<CuedJump> cued_jump_;
  std::optional<BeatRegion> loop_beats_;
  std::vector<std::optional<std::size_t>> layer_slots_;
  std::vector<std::optional<song::VolumeBinding>> volume_bindings_;
  std::vector<std::optional<song::CutoffBinding>> cutoff_bindings_;
  std::vector<std::optional<song::PanBinding>> pan_bindings_;
  std::optional<multisong::TempoParam> tempo_param_;
  std::optional<Playback> playback_;
  playback::Duration output_latency_{};
  std::optional<playback::Sink> output_;
  std::shared_ptr<mixer::SharedMix> shared_;
  ParamMap song_params_;
  ParamMap param_overrides_;
  float master_volume_ = 1.0f;
  song::Tempo tempo_{120.0f, 1.0f, 1.1920929e-7f};
};

}  // namespace ostrel::track::player::song_player
