#include "ostrel/track/player/song_player.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/song_player/engine_renderer.hpp"

#include "song_setup.hpp"
#include "workers.hpp"

namespace ostrel::track::player::song_player {

SongPlayer::SongPlayer() : SongPlayer(engine_renderer()) {}

SongPlayer::SongPlayer(std::shared_ptr<const SongRenderer> renderer)
    : renderer_(std::move(renderer)), workers_(std::make_unique<NextSongWorkers>()) {}

SongPlayer::~SongPlayer() { stop_layer_render(); }

bool SongPlayer::OpenedSong::renders_the_same(const OpenedSong& other) const {
  const bool same_document = document == other.document || document->sections == other.document->sections;
  return song == other.song && tempo == other.tempo && params == other.params && origin == other.origin &&
         same_document && render && !render->progress.stop && !render->failed;
}

PlayResult SongPlayer::play(system::SoundSystem& audio, multisong::SongProgram program) {
  return play_at(audio, std::move(program), 0.0f);
}

PlayResult SongPlayer::play_at(system::SoundSystem& audio, multisong::SongProgram program, float start_beat) {
  PlayStart from;
  from.beat = start_beat;
  return start(audio, std::move(program), from);
}

PlayResult SongPlayer::start(system::SoundSystem& audio, multisong::SongProgram program, const PlayStart& from) {
  reset_playback();
  master_volume_ = std::max(std::isfinite(from.master_volume) ? from.master_volume : 1.0f, 0.0f);
  loop_beats_.reset();
  if (from.loop && from.loop->first < from.loop->second) loop_beats_ = from.loop;
  output_latency_ = audio.output_latency();
  Playback playback;
  playback.song = program.entry;
  playback.origin = std::move(program.origin);
  playback.document = std::make_shared<const multisong::TrackDocument>(std::move(program.document));
  playback_ = std::move(playback);
  Entry entry;
  entry.beat = from.beat;
  entry.time = from.time;
  return enter(audio, playback_->song, entry);
}

PlayResult SongPlayer::enter_song(system::SoundSystem& audio, const std::string& name, float start_beat,
                                  std::optional<float> bpm) {
  Entry entry;
  entry.beat = start_beat;
  entry.bpm = bpm;
  entry.by_jump = true;
  return enter(audio, name, entry);
}

PlayResult SongPlayer::enter(system::SoundSystem& audio, const std::string& name, const Entry& entry) {
  if (!playback_) return {};
  const multisong::TrackSections& document = playback_->document->sections;
  auto setup = set_up_song(document, name, entry.bpm);
  if (!setup) return std::unexpected(setup.error());
  const std::optional<double> start_seconds =
      entry.time ? std::optional(std::max(playback::seconds_of(*entry.time), 0.0)) : std::nullopt;
  const std::uint64_t start_frame =
      start_seconds ? frame_of(*start_seconds) : mixer_build::frame_of_beat(setup->tempo, entry.beat);
  const float start_beat = start_seconds ? setup->tempo.beat_at(static_cast<float>(*start_seconds)) : entry.beat;
  const ParamMap song_params = params_of(*setup->song);
  const ParamMap render_params = effective_params(song_params, param_overrides_);
  auto opened = open_song(name, setup->layers, setup->tempo, render_params);
  if (!opened) return std::unexpected(opened.error());
  mixer_build::MixerBuild build = mixer_build::build_mixer_from(setup->layers, opened->samples, song_params,
                                                                setup->tempo, start_frame, param_overrides_);
  std::vector<std::optional<std::size_t>> layer_slots = build.layer_slots;

  std::optional<Output> output;
  std::optional<playback::Duration> song_end = playback::Duration::zero();
  if (!build.mixer_layers.empty()) {
    SongMix mix = make_song_mix(std::move(build), *setup, {start_frame, std::nullopt}, master_volume_, entry.transition);
    cover_with_loop(*mix.shared, setup->tempo);
    std::optional<playback::Sink> sink = audio.create_sink();
    if (!sink || !sink->append(std::move(mix.mixer))) return std::unexpected(PlayerError::CouldNotCreateSink{});
    song_end = mix.song_end;
    output = Output{std::move(*sink), std::move(mix.shared), std::move(mix.senders)};
  }

  // Opened and connected: only now does the playback move to the new song.
  drop_output();
  if (output) replace_output(std::move(*output));
  adopt_opened(std::move(*opened), start_frame);
  playback_->song = name;
  playback_->fired = spent_jump_ats(*setup->song, start_beat, entry.by_jump);
  if (setup->song->seed) playback_->rng = *setup->song->seed;
  playback_->song_end = song_end;
  layer_slots_ = std::move(layer_slots);
  const song_layers::LayerBindings bindings = song_layers::layer_bindings(setup->layers);
  volume_bindings_ = bindings.volume;
  cutoff_bindings_ = bindings.cutoff;
  pan_bindings_ = bindings.pan;
  tempo_param_ = setup->song->tempo_param;
  tempo_ = setup->tempo;
  song_params_ = song_params;
  return {};
}

void SongPlayer::replace_output(Output output) {
  output_ = std::move(output.sink);
  shared_ = std::move(output.shared);
  senders_ = std::move(output.senders);
}

std::expected<SongPlayer::OpenedSong, PlayerError> SongPlayer::open_song(const std::string& name,
                                                                        const song_layers::LayerRefs& layers,
                                                                        const song::Tempo& tempo,
                                                                        const ParamMap& params) {
  OpenedSong wanted{playback_->document, playback_->origin, name, tempo, params, {}, nullptr, {}};
  if (opened_ && opened_->renders_the_same(wanted)) return *opened_;
  auto opened = renderer_->open_song_layers(layers, {playback_->document->sections, playback_->origin, tempo, params});
  if (!opened) return std::unexpected(std::move(opened.error()));
  wanted.samples = opened->samples;
  wanted.pending = std::move(*opened);
  return wanted;
}

void SongPlayer::adopt_opened(OpenedSong opened, std::uint64_t first_frame) {
  plays_opened_ = true;
  if (!opened.pending.render) {
    if (!opened_ || opened_->render != opened.render) stop_layer_render();
    opened_ = std::move(opened);
    // The layers kept go on rendering, from where this start needs them first.
    if (opened_->render) opened_->render->progress.wanted.store(first_frame, std::memory_order_release);
    return;
  }
  stop_layer_render();
  auto render = std::make_shared<LayerRender>();
  render->progress.wanted.store(first_frame, std::memory_order_relaxed);
  opened.render = render;
  // The work reads the document, which it keeps for as long as it runs.
  auto work = [render, document = opened.document, work = std::move(opened.pending.render)] {
    if (auto rendered = work(render->progress); !rendered) {
      render->error = std::move(rendered.error());
      render->failed.store(true, std::memory_order_release);
    }
  };
  opened.pending = {};
  opened_ = std::move(opened);
  // Without a thread of its own the song is rendered here and now, as it always could be.
  if (!workers_->start(work)) work();
}

void SongPlayer::stop_layer_render() {
  if (opened_ && opened_->render) opened_->render->progress.stop = true;
  opened_.reset();
}

const SongPlayer::LayerRender* SongPlayer::playing_render() const {
  return plays_opened_ && opened_ ? opened_->render.get() : nullptr;
}

bool SongPlayer::waits_for_render() const { return shared_ && shared_->waits_for_render(); }

std::optional<std::uint64_t> SongPlayer::rendering_until() const {
  const LayerRender* render = playing_render();
  if (!render || render->progress.finished.load(std::memory_order_acquire) ||
      render->failed.load(std::memory_order_acquire)) {
    return std::nullopt;
  }
  return render->progress.frames.load(std::memory_order_acquire);
}

void SongPlayer::drop_output() {
  plays_opened_ = false;
  if (output_) output_->stop();
  output_.reset();
  senders_.reset();
  next_song_.reset();
  cued_jump_.reset();
  shared_.reset();
}

void SongPlayer::reset_playback() {
  drop_output();
  layer_slots_.clear();
  playback_.reset();
}

void SongPlayer::stop() {
  reset_playback();
  stop_layer_render();
}

void SongPlayer::pause() {
  if (output_) output_->pause();
}

void SongPlayer::resume() {
  if (output_) output_->resume();
}

bool SongPlayer::is_paused() const { return output_ && output_->is_paused(); }

bool SongPlayer::is_playing() const { return output_ && output_->len() > 0; }

void SongPlayer::seek(playback::Duration time) {
  if (!output_) return;
  const playback::Duration at = std::max(time, playback::Duration::zero());
  output_->seek(at);
  if (plays_opened_ && opened_ && opened_->render) {
    opened_->render->progress.wanted.store(frame_of(playback::seconds_of(at)), std::memory_order_release);
  }
}

playback::Duration SongPlayer::now() const { return shared_ ? shared_->position() : playback::Duration::zero(); }

playback::Duration SongPlayer::position() const {
  if (!shared_) return playback::Duration::zero();
  const double mixed = static_cast<double>(shared_->position_frames());
  const double buffered = playback::seconds_of(output_latency_) * sample_rate;
  double heard = std::max(mixed - buffered, 0.0);
  // Just after a wrap the device still plays the frames before the region's end.
  if (const auto wrapped = shared_->wrapped_in();
      wrapped && mixed >= static_cast<double>(wrapped->start) && mixed - buffered < static_cast<double>(wrapped->start)) {
    heard = static_cast<double>(wrapped->end) - (static_cast<double>(wrapped->start) - (mixed - buffered));
  }
  return playback::duration_of_seconds(heard / sample_rate);
}

std::optional<float> SongPlayer::current_mix_beat() const {
  if (!playback_) return std::nullopt;
  return tempo_.beat_at(static_cast<float>(playback::seconds_of(now())));
}

void SongPlayer::set_loop_region(std::optional<BeatRegion> beats) {
  if (beats && !(beats->first < beats->second)) beats.reset();
  loop_beats_ = beats;
  if (shared_) cover_with_loop(*shared_, tempo_);
}

void SongPlayer::cover_with_loop(mixer::SharedMix& shared, const song::Tempo& tempo) const {
  if (!loop_beats_) {
    shared.set_loop_override(std::nullopt);
    return;
  }
  shared.set_loop_override(mixer::LoopRegion{mixer_build::frame_of_beat(tempo, loop_beats_->first),
                                             mixer_build::frame_of_beat(tempo, loop_beats_->second)});
}

void SongPlayer::lay_stinger_at(std::vector<float> samples, float beat) {
  queue_stinger(std::move(samples), mixer_build::frame_of_beat(tempo_, beat));
}

std::optional<float> SongPlayer::current_song_beat() const {
  if (!playback_) return std::nullopt;
  return tempo_.beat_at(static_cast<float>(playback::seconds_of(position())));
}

void SongPlayer::set_master_volume(float volume) {
  master_volume_ = std::max(std::isfinite(volume) ? volume : 1.0f, 0.0f);
  if (shared_) shared_->set_master_volume(master_volume_);
}

void SongPlayer::set_layer_volume(std::size_t song_layer, float volume) {
  if (song_layer >= layer_slots_.size() || !shared_ || !layer_slots_[song_layer]) return;
  shared_->set_layer_volume(*layer_slots_[song_layer], std::max(volume, 0.0f));
}

void SongPlayer::set_speed(float speed) {
  if (output_) output_->set_speed(speed);
}

// The meters keep what the mixer last published; while the sink is paused or has run
// out nothing is mixed, so nothing sounds and the levels are none.
bool SongPlayer::sounding() const { return shared_ && is_playing() && !is_paused(); }

std::vector<mixer::Levels> SongPlayer::layer_levels() const {
  if (!sounding()) return {};
  std::vector<mixer::Levels> levels;
  for (const auto& slot : layer_slots_) levels.push_back(slot ? shared_->layer_levels(*slot) : mixer::Levels{});
  return levels;
}

mixer::Levels SongPlayer::master_levels() const { return sounding() ? shared_->master_levels() : mixer::Levels{}; }

const multisong::Song* SongPlayer::current_song() const {
  if (!playback_) return nullptr;
  return multisong::resolve_song(playback_->document->sections, playback_->song);
}

}  // namespace ostrel::track::player::song_player
