// Taking jumps: by hand, at a jump-at, and at a song's end when the next song could
// not be prepared ahead; and the transition motifs that sound over the seam.

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "song_setup.hpp"

namespace ostrel::track::player::song_player {

JumpPlan JumpPlan::of(const multisong::Jump& jump, std::optional<float> bpm) {
  return JumpPlan{jump.target, jump.transition, bpm, jump.skip};
}

std::expected<std::vector<float>, PlayerError> SongPlayer::render_transition(
    const std::optional<multisong::JumpTransition>& transition) const {
  if (!playback_) return std::vector<float>{};
  // Live values are not laid over a transition: it sounds as the song declares it.
  return render_transition_with(*renderer_, transition,
                                {playback_->document->sections, playback_->origin, tempo_, song_params_});
}

void SongPlayer::queue_stinger(std::vector<float> samples, std::uint64_t start_frame) {
  if (!senders_ || samples.empty()) return;
  // A mixer that is gone (or full) drops it; nothing more is to be done about that.
  senders_->stingers.send(std::make_unique<mixer::PendingStinger>(std::move(samples), start_frame));
}

PlayResult SongPlayer::fire_transition(const multisong::JumpTransition& transition) {
  if (!playback_ || !senders_ || !shared_) return {};
  auto samples = render_transition(transition);
  if (!samples) return std::unexpected(samples.error());
  queue_stinger(std::move(*samples), shared_->position_frames());
  return {};
}

PlayResult SongPlayer::take_jump(system::SoundSystem& audio, const JumpPlan& plan) {
  auto transition = render_transition(plan.transition);
  if (!transition) return std::unexpected(transition.error());
  Entry entry;
  entry.beat = plan.skip;
  entry.bpm = plan.bpm;
  entry.by_jump = true;
  // On the new mix at its first frame, so that its length never depends on how long
  // the target took to render.
  entry.transition = std::move(*transition);
  return enter(audio, plan.target, entry);
}

PlayResult SongPlayer::trigger_jump(system::SoundSystem& audio, std::size_t index) {
  if (!playback_) return {};
  const multisong::Song* song = current_song();
  if (!song) return std::unexpected(PlayerError::UnknownSong{playback_->song});
  if (index >= song->jumps.size()) return std::unexpected(PlayerError::NoJump{index});
  const multisong::Jump& jump = song->jumps[index];
  return take_jump(audio, JumpPlan::of(jump, tempo_override(jump.tempo, tempo_)));
}

std::optional<PlayResult> SongPlayer::fire_jump_ats(system::SoundSystem& audio) {
  const multisong::Song* song = current_song();
  if (!song) return std::nullopt;
  std::vector<bool>& fired = playback_->fired;
  const auto pending = [&](std::size_t i) { return i < fired.size() && !fired[i]; };
  bool any = false;
  for (std::size_t i = 0; i < song->jumps_at.size(); ++i) any = any || pending(i);
  if (!any) return std::nullopt;

  const float beat = tempo_.beat_at(static_cast<float>(playback::seconds_of(now())));
  const ParamMap live = param_overrides_;
  const ParamMap defaults = params_of(*song);
  const auto plays = playback_->plays.find(playback_->song);
  const std::uint32_t plays_so_far = plays == playback_->plays.end() ? 0 : plays->second;
  const multisong::TrackSections& document = playback_->document->sections;
  for (std::size_t i = 0; i < song->jumps_at.size(); ++i) {
    if (!pending(i)) continue;
    const multisong::JumpAt& jump_at = song->jumps_at[i];
    const std::optional<float> at = jump_at.at.beat_in(song->markers);
    if (!at || *at > beat) continue;
    fired[i] = true;
    const multisong::Jump& jump = jump_at.jump;
    const bool holds = !jump.condition || playback_->test_condition(*jump.condition, plays_so_far, live, defaults);
    if (!holds || !multisong::resolve_song(document, jump.target)) continue;
    return take_jump(audio, JumpPlan::of(jump, tempo_override(jump.tempo, tempo_)));
  }
  return std::nullopt;
}

}  // namespace ostrel::track::player::song_player
