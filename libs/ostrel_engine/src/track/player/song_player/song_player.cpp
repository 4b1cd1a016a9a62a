/*
 * Plays one song at a time through a sink. Starts and jumps by name both go through enter, which
 * sets up the song, has its layers streamed or rendered whole, builds a mixer and appends it to a
 * new sink before the old output is dropped. From then on the running mixer is reached through
 * shared_ and senders_, and the sink through output_. Beats become mixer frames by way of tempo_.
 * The streamed song in opened_ can outlast the output, so that a later start of the same song can
 * take fresh lanes from it.
 */
#include "ostrel/track/player/song_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/song_player/engine_renderer.hpp"

#include "chunk_pool.hpp"
#include "opened_song.hpp"
#include "song_setup.hpp"
#include "workers.hpp"

namespace ostrel::track::player::song_player {

SongPlayer::SongPlayer() : SongPlayer(engine_renderer()) {}

SongPlayer::SongPlayer(std::shared_ptr<const SongRenderer> renderer)
    : renderer_(std::move(renderer)),
      workers_(std::make_unique<NextSongWorkers>()),
      pool_(std::make_shared<ChunkPool>()) {}

// Every stream is let go of first, which stops it, so that the threads joined here
// end at once.
SongPlayer::~SongPlayer() { stop(); }

PlayResult SongPlayer::play(system::SoundSystem& audio, multisong::SongProgram program) {
  return play_at(audio, std::move(program), 0.0f);
}

PlayResult SongPlayer::play_at(system::SoundSystem& audio, multisong::SongProgram program, float start_beat) {
  PlayStart from;
  from.beat = start_beat;
  return start(audio, std::move(program), from);
}

// Ends the old playback but leaves opened_ alone, so starting the same song again can reuse its
// running render. Since the old output goes first, a start that fails leaves nothing playing.
PlayResult SongPlayer::start(system::SoundSystem& audio, multisong::SongProgram program, const PlayStart& from) {
  reset_playback();
  // NaN or infinity becomes 1, and a negative volume becomes 0.
  master_volume_ = std::max(std::isfinite(from.master_volume) ? from.master_volume : 1.0f, 0.0f);
  loop_beats_.reset();
  if (from.loop && from.loop->first < from.loop->second) loop_beats_ = from.loop;
  output_latency_ = audio.output_latency();
  Playback playback;
  playback.song = program.entry;
  playback.origin = std::move(program.origin);
  // Shared and const from here on, since render threads go on reading the document after this
  // playback is gone.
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

// Everything that can fail is done on locals first, so an error leaves the current output and
// playback as they were. The name is read again after drop_output and so must not refer into
// next_song_ or cued_jump_. Without a playback it does nothing and reports success.
PlayResult SongPlayer::enter(system::SoundSystem& audio, const std::string& name, const Entry& entry) {
  if (!playback_) return {};
  const multisong::TrackSections& document = playback_->document->sections;
  auto setup = set_up_song(document, name, entry.bpm);
  if (!setup) return std::unexpected(setup.error());
  // A time, when given, wins over the beat, and one before zero counts as zero. The beat is then
  // worked out from it, because the jumps already passed are judged in beats.
  const std::optional<double> start_seconds =
      entry.time ? std::optional(std::max(playback::seconds_of(*entry.time), 0.0)) : std::nullopt;
  const std::uint64_t start_frame =
      start_seconds ? frame_of(*start_seconds) : mixer_build::frame_of_beat(setup->tempo, entry.beat);
  const float start_beat = start_seconds ? setup->tempo.beat_at(static_cast<float>(*start_seconds)) : entry.beat;
  const ParamMap song_params = params_of(*setup->song);
  // A whole or streamed render gets the overrides merged in, while the mixer build takes the
  // song's own parameters and the overrides apart.
  const ParamMap render_params = effective_params(song_params, param_overrides_);
  auto samples = samples_of(*setup, render_params);
  if (!samples) return std::unexpected(samples.error());
  mixer_build::MixerBuild build = mixer_build::build_mixer_from(setup->layers, samples->samples, song_params,
                                                                setup->tempo, start_frame, param_overrides_);
  std::vector<std::optional<std::size_t>> layer_slots = build.layer_slots;

  std::optional<Output> output;
  // Stays zero for a song that yields no mixer layers, which also gets no sink.
  std::optional<playback::Duration> song_end = playback::Duration::zero();
  std::shared_ptr<const StreamProgress> progress;
  if (!build.mixer_layers.empty()) {
    SongMix mix = make_song_mix(std::move(build), *setup, {start_frame, std::nullopt}, master_volume_, entry.transition,
                                loop_frames(setup->tempo));
    std::optional<playback::Sink> sink = audio.create_sink();
    if (!sink) return std::unexpected(PlayerError::CouldNotCreateSink{});
    // Attached while this function still holds the mixer, so the lanes are connected before the
    // sink can play from them.
    progress = attach(*samples, *setup, mix.shared);
    if (!sink->append(std::move(mix.mixer))) return std::unexpected(PlayerError::CouldNotCreateSink{});
    song_end = mix.song_end;
    output = Output{std::move(*sink), std::move(mix.shared), std::move(mix.senders)};
  }

  // Opened and connected: only now does the playback move to the new song.
  drop_output();
  if (output) replace_output(std::move(*output));
  // Has to follow drop_output, which clears both the flag and the progress set here.
  adopt_stream(std::move(samples->opened), std::move(progress));
  playback_->song = name;
  playback_->fired = spent_jump_ats(*setup->song, start_beat, entry.by_jump);
  // A seeded song repeats the same random draws each time it is entered; without a seed the
  // generator carries on from where it was.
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

// Returns the song already open when it matches, else opens a new one; null means the renderer
// doesn't stream it. The result isn't stored in opened_ here: adopt_stream does that once the song
// plays, and a song nobody keeps is stopped by its destructor.
std::shared_ptr<OpenedSong> SongPlayer::stream_of(const SongSetup& setup, const ParamMap& params) {
  const std::shared_ptr<const multisong::TrackDocument>& document = playback_->document;
  if (opened_ && opened_->serves(document, playback_->origin, setup.name, setup.tempo, params)) return opened_;
  auto layers = renderer_->stream_song_layers(setup.layers, {document->sections, playback_->origin, setup.tempo, params});
  if (!layers) return nullptr;
  // The thread is given the stream, the failure record and the document, but not this object:
  // holding it would keep the destructor that stops the stream from ever running.
  auto opened = std::make_shared<OpenedSong>();
  opened->document = document;
  opened->origin = playback_->origin;
  opened->song = setup.name;
  opened->tempo = setup.tempo;
  opened->params = params;
  opened->streamed = std::make_shared<StreamedSong>(std::move(*layers), pool_);
  // The work reads the document, which it keeps for as long as it runs; it runs
  // until the song is let go of.
  const bool started = workers_->start([streamed = opened->streamed, failure = opened->failure, document] {
    if (auto ran = streamed->run(); !ran) {
      // The error is written before the flag. The release store pairs with the acquire load in
      // has_failed, so whoever sees the flag can read the error.
      failure->error = std::move(ran.error());
      failure->failed.store(true, std::memory_order_release);
    }
  });
  // Reported the same way as a render that fails later, so null keeps its one meaning, and callers
  // learn of it through has_failed.
  if (!started) {
    opened->failure->error = PlayerError::OutOfMemory{};
    opened->failure->failed.store(true, std::memory_order_release);
  }
  return opened;
}

// Each call takes a fresh set of lanes, even from a song already open, so two mixers never read
// the same set. The lanes are taken before `opened` is moved into the result.
std::expected<SongPlayer::MixerSamples, PlayerError> SongPlayer::samples_of(const SongSetup& setup,
                                                                         const ParamMap& params) {
  if (auto opened = stream_of(setup, params)) {
    mixer_build::SharedLayerSamples lanes = opened->streamed->new_lanes();
    return MixerSamples{std::move(lanes), std::move(opened)};
  }
  // Rendered on the calling thread, which waits here until the whole song is done.
  auto buffers = renderer_->render_song_layers(setup.layers,
                                               {playback_->document->sections, playback_->origin, setup.tempo, params});
  if (!buffers) return std::unexpected(std::move(buffers.error()));
  return MixerSamples{mixer_build::shared_samples(std::move(*buffers)), nullptr};
}

// Null for a song rendered whole, which has no progress to follow.
std::shared_ptr<const StreamProgress> SongPlayer::attach(const MixerSamples& samples, const SongSetup& setup,
                                                         const std::shared_ptr<mixer::SharedMix>& shared) const {
  if (!samples.opened) return nullptr;
  return samples.opened->streamed->attach(samples.samples, loop_start_frames(setup), shared);
}

// The song now playing streams from this; another that streamed before stops.
void SongPlayer::adopt_stream(std::shared_ptr<OpenedSong> opened, std::shared_ptr<const StreamProgress> progress) {
  // Kept apart from opened_, which stays as it is when a song rendered whole takes over; the flag
  // then keeps playing_stream from naming a stream that isn't heard.
  plays_opened_ = opened != nullptr;
  if (opened) opened_ = std::move(opened);
  playing_progress_ = std::move(progress);
}

// Only this player's hold is released: a next song that shares the stream keeps it running until
// it lets go too.
void SongPlayer::stop_layer_render() {
  opened_.reset();
  playing_progress_.reset();
}

const OpenedSong* SongPlayer::playing_stream() const { return plays_opened_ ? opened_.get() : nullptr; }

bool SongPlayer::waits_for_render() const { return shared_ && shared_->waits_for_render(); }

std::uint64_t SongPlayer::render_misses() const { return shared_ ? shared_->render_misses() : 0; }

// The mixer frame up to which the playing stream is rendered, or none when there is no stream, it
// has failed, or all it needs is filled. The render publishes how far ahead it was at some count
// of played frames, and what has been played since is taken off.
std::optional<std::uint64_t> SongPlayer::rendering_until() const {
  const OpenedSong* stream = playing_stream();
  if (!stream || stream->has_failed() || !playing_progress_ || !shared_) return std::nullopt;
  const StreamProgress& progress = *playing_progress_;
  // Loaded first and with acquire, so that the relaxed loads below see at least what was written
  // before this flag.
  const bool filled = progress.filled.load(std::memory_order_acquire);
  const std::uint64_t position = shared_->position_frames();
  // The figures belong to an earlier plan of the mixer, so nothing is counted as ready beyond the
  // position.
  if (progress.epoch.load(std::memory_order_relaxed) != shared_->plan().epoch) return position;
  const std::uint64_t played_since = shared_->played_frames() - progress.played.load(std::memory_order_relaxed);
  if (filled && played_since == 0) return std::nullopt;
  const std::uint64_t measured = progress.ahead.load(std::memory_order_relaxed);
  // With 48000 frames ahead when measured at 10000 played, and 16000 played now, 42000 are left;
  // at position 5000 the answer is 47000.
  const std::uint64_t ahead = measured > played_since ? measured - played_since : 0;
  // Capped so that a very large lead ends at the highest frame instead of wrapping round.
  return position + std::min(ahead, std::numeric_limits<std::uint64_t>::max() - position);
}

// The sink is stopped before the senders and shared state of its mixer are released. A prepared
// next song and a cued jump go as well, since they were made for this mixer. The stream in opened_
// is kept.
void SongPlayer::drop_output() {
  plays_opened_ = false;
  playing_progress_.reset();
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

// Unlike reset_playback, this also lets go of the stream, and its render ends once no one else
// holds it.
void SongPlayer::stop() {
  reset_playback();
  stop_layer_render();
}

void SongPlayer::pause() {
  if (output_) output_->pause();
}

void SongPlayer::resume() {
  if (output_) output_->resume();
  if (plays_opened_ && opened_) opened_->streamed->wake();
}

bool SongPlayer::is_paused() const { return output_ && output_->is_paused(); }

// A paused sink with something left to play still counts as playing; sounding also checks for the
// pause.
bool SongPlayer::is_playing() const { return output_ && output_->len() > 0; }

void SongPlayer::seek(playback::Duration time) {
  if (!output_) return;
  const playback::Duration at = std::max(time, playback::Duration::zero());
  output_->seek(at);
  // The render follows the mixer there as soon as the mixer has moved.
  if (plays_opened_ && opened_) opened_->streamed->wake();
}

// The place the mixer has reached, which runs ahead of what is heard by the output latency;
// position takes that off.
playback::Duration SongPlayer::now() const { return shared_ ? shared_->position() : playback::Duration::zero(); }

// What the listener hears now: the mixer's frame less the frames still buffered by the device,
// held at zero until the first of them come out.
playback::Duration SongPlayer::position() const {
  if (!shared_) return playback::Duration::zero();
  const double mixed = static_cast<double>(shared_->position_frames());
  const double buffered = playback::seconds_of(output_latency_) * sample_rate;
  double heard = std::max(mixed - buffered, 0.0);
  // Just after a wrap the device still plays the frames before the region's end.
  if (const auto wrapped = shared_->wrapped_in();
      wrapped && mixed >= static_cast<double>(wrapped->start) && mixed - buffered < static_cast<double>(wrapped->start)) {
    // With a region from 1000 to 5000, 1200 mixed and 500 buffered, the plain difference of 700
    // lies 300 before the start, so the frame heard is 4700.
    heard = static_cast<double>(wrapped->end) - (static_cast<double>(wrapped->start) - (mixed - buffered));
  }
  return playback::duration_of_seconds(heard / sample_rate);
}

// The beat being mixed, for work that must be ahead of the sound; current_song_beat gives the beat
// being heard.
std::optional<float> SongPlayer::current_mix_beat() const {
  if (!playback_) return std::nullopt;
  return tempo_.beat_at(static_cast<float>(playback::seconds_of(now())));
}

// An empty or reversed region, or one with a NaN end, clears the loop. It is kept in beats, so
// each later mixer gets it in frames of its own tempo.
void SongPlayer::set_loop_region(std::optional<BeatRegion> beats) {
  if (beats && !(beats->first < beats->second)) beats.reset();
  loop_beats_ = beats;
  if (shared_) cover_with_loop(*shared_, tempo_);
}

void SongPlayer::cover_with_loop(mixer::SharedMix& shared, const song::Tempo& tempo) const {
  shared.set_loop_override(loop_frames(tempo));
}

std::optional<mixer::LoopRegion> SongPlayer::loop_frames(const song::Tempo& tempo) const {
  if (!loop_beats_) return std::nullopt;
  return mixer::LoopRegion{mixer_build::frame_of_beat(tempo, loop_beats_->first),
                           mixer_build::frame_of_beat(tempo, loop_beats_->second)};
}

// The beat is a place in the song, converted as a start beat is, not a distance from now.
void SongPlayer::lay_stinger_at(std::vector<float> samples, float beat) {
  queue_stinger(std::move(samples), mixer_build::frame_of_beat(tempo_, beat));
}

std::optional<float> SongPlayer::current_song_beat() const {
  if (!playback_) return std::nullopt;
  return tempo_.beat_at(static_cast<float>(playback::seconds_of(position())));
}

// Remembered even while nothing plays, as every mixer built later starts with it.
void SongPlayer::set_master_volume(float volume) {
  master_volume_ = std::max(std::isfinite(volume) ? volume : 1.0f, 0.0f);
  if (shared_) shared_->set_master_volume(master_volume_);
}

// Layers are numbered as in the song, and the slots map them to the mixer's numbers. With slots 0,
// none and 1, layer 2 sets mixer layer 1, and layer 1 is ignored.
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

// One entry for each song layer in the song's order, with default levels for a layer that has no
// slot, so indexes match those of set_layer_volume. Empty while nothing sounds.
std::vector<mixer::Levels> SongPlayer::layer_levels() const {
  if (!sounding()) return {};
  std::vector<mixer::Levels> levels;
  for (const auto& slot : layer_slots_) levels.push_back(slot ? shared_->layer_levels(*slot) : mixer::Levels{});
  return levels;
}

mixer::Levels SongPlayer::master_levels() const { return sounding() ? shared_->master_levels() : mixer::Levels{}; }

// Points into the document that playback_ holds, so don't keep it past the next start or stop.
const multisong::Song* SongPlayer::current_song() const {
  if (!playback_) return nullptr;
  return multisong::resolve_song(playback_->document->sections, playback_->song);
}

}  // namespace ostrel::track::player::song_player
