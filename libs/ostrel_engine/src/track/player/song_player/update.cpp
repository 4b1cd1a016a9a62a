// The per-frame step of adaptive playback: live bindings, jump-ats, the decision on
// what follows the song, and acting on it at the song's end.

#include <chrono>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "opened_song.hpp"
#include "song_setup.hpp"
#include "workers.hpp"

namespace ostrel::track::player::song_player {

namespace {

// The decision and the next song's render start this long before the song's end.
constexpr playback::Duration lead_time = std::chrono::milliseconds(500);

}  // namespace

PlayResult SongPlayer::update(system::SoundSystem& audio) {
  audio.collect();
  workers_->reap();
  if (const OpenedSong* stream = playing_stream(); stream && stream->has_failed()) {
    PlayerError error = stream->error();
    stop();
    return std::unexpected(std::move(error));
  }
  apply_bindings();
  if (!playback_) return {};
  if (auto entered = follow_jump_ats(audio)) return *entered;
  // A region that repeats never reaches the song's end.
  if (!playback_->song_end || loop_beats_) return {};
  const playback::Duration current = now();
  if (!next_song_ && current + lead_time >= *playback_->song_end) decide_next_song();
  const bool at_end = current >= *playback_->song_end;
  PlayResult result;
  if (next_song_ && std::holds_alternative<NextSong::Rendering>(next_song_->state)) {
    // Never waited for: while the render runs the mixer plays on, then silence.
    if (auto collected = collect_render()) result = *collected;
  }
  if (auto* prepared = next_song_ ? std::get_if<NextSong::Prepared>(&next_song_->state) : nullptr;
      prepared && !at_end) {
    if (std::optional<PlayerError> failed = withdraw_if_failed(*prepared)) {
      // The next song's layers could not be opened: the current one plays out.
      playback_->song_end.reset();
      if (shared_) shared_->set_expects_follower(false);
      next_song_.reset();
      return std::unexpected(std::move(*failed));
    }
  }
  if (at_end && next_song_ && !std::holds_alternative<NextSong::Rendering>(next_song_->state)) {
    NextSong next = std::move(*next_song_);
    next_song_.reset();
    if (auto acted = act_at_end(audio, std::move(next)); !acted) return acted;
  }
  return result;
}

void SongPlayer::apply_bindings() {
  const auto mixer_index = [&](std::size_t layer) -> std::optional<std::size_t> {
    if (!shared_ || layer >= layer_slots_.size() || !layer_slots_[layer]) return std::nullopt;
    if (*layer_slots_[layer] >= shared_->layer_count()) return std::nullopt;
    return layer_slots_[layer];
  };
  for (std::size_t i = 0; i < volume_bindings_.size(); ++i) {
    if (!volume_bindings_[i]) continue;
    const float volume = eval_volume_binding(*volume_bindings_[i], param_overrides_, song_params_);
    if (const auto index = mixer_index(i)) shared_->set_layer_volume(*index, volume);
  }
  for (std::size_t i = 0; i < cutoff_bindings_.size(); ++i) {
    const auto index = mixer_index(i);
    if (!cutoff_bindings_[i] || !index || !(shared_->layer_cutoff(*index) > 0.0f)) continue;
    shared_->set_layer_cutoff(*index, eval_cutoff_binding(*cutoff_bindings_[i], param_overrides_, song_params_));
  }
  for (std::size_t i = 0; i < pan_bindings_.size(); ++i) {
    const auto index = mixer_index(i);
    if (!pan_bindings_[i] || !index) continue;
    shared_->set_layer_pan(*index, eval_pan_binding(*pan_bindings_[i], param_overrides_, song_params_));
  }
  if (tempo_param_) set_speed(eval_tempo_speed(*tempo_param_, param_overrides_, song_params_));
}

void SongPlayer::decide_next_song() {
  const multisong::Song* song = current_song();
  const ParamMap live = param_overrides_;
  const std::uint32_t plays = ++playback_->plays[playback_->song];
  const multisong::Jump* chosen = nullptr;
  if (song) {
    const ParamMap defaults = params_of(*song);
    for (const multisong::Jump& jump : song->jumps) {
      if (!jump.condition || playback_->test_condition(*jump.condition, plays, live, defaults)) {
        chosen = &jump;
        break;
      }
    }
  }
  if (!chosen || !multisong::resolve_song(playback_->document->sections, chosen->target)) {
    next_song_ = NextSong{NextSong::End{}};
    return;
  }
  JumpPlan plan = JumpPlan::of(*chosen, tempo_override(chosen->tempo, tempo_));
  if (!senders_) {
    next_song_ = NextSong{NextSong::Switch{std::move(plan)}};
    return;
  }
  start_next_song_thread(std::move(plan));
}

PlayResult SongPlayer::act_at_end(system::SoundSystem& audio, NextSong next) {
  if (auto* prepared = std::get_if<NextSong::Prepared>(&next.state)) {
    finish_jump(std::move(*prepared), false);
    return {};
  }
  if (auto* switching = std::get_if<NextSong::Switch>(&next.state)) return take_jump(audio, switching->plan);
  if (shared_) shared_->set_expects_follower(false);
  playback_.reset();
  return {};
}

// The mixer now sounding is the one prepared: the player follows it. A jump-at enters
// its target as any entry does, its seed restarting the random stream; a song's end
// keeps the stream going.
void SongPlayer::finish_jump(NextSong::Prepared prepared, bool by_jump_at) {
  // The song handed over from needs nothing more rendered, unless the one taken over
  // streams from it; and what was to follow it follows it no more.
  if (prepared.streamed != opened_) stop_layer_render();
  adopt_stream(std::move(prepared.streamed), std::move(prepared.progress));
  next_song_.reset();
  cued_jump_.reset();
  prepared.shared->set_master_volume(master_volume_);
  shared_ = std::move(prepared.shared);
  layer_slots_ = std::move(prepared.layer_slots);
  senders_ = std::move(prepared.senders);
  const JumpPlan& plan = prepared.plan;
  playback_->song = plan.target;
  playback_->song_end = prepared.song_end;
  const multisong::TrackSections& document = playback_->document->sections;
  const multisong::Song* song = multisong::resolve_song(document, plan.target);
  if (!song) return;
  song_params_ = params_of(*song);
  tempo_param_ = song->tempo_param;
  playback_->fired = spent_jump_ats(*song, plan.skip, true);
  if (by_jump_at && song->seed) playback_->rng = *song->seed;
  auto setup = set_up_song(document, plan.target, plan.bpm);
  if (!setup) return;
  const song_layers::LayerBindings bindings = song_layers::layer_bindings(setup->layers);
  volume_bindings_ = bindings.volume;
  cutoff_bindings_ = bindings.cutoff;
  pan_bindings_ = bindings.pan;
  tempo_ = setup->tempo;
}

}  // namespace ostrel::track::player::song_player
