// Jump-ats taken ahead of their beat: the target is rendered on a thread of its own
// and handed to the running mixer cued for the jump-at's frame, where the mixer
// switches to it inside the audio callback. How late the window's frames come never
// moves the seam.

#include <chrono>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "opened_song.hpp"
#include "song_setup.hpp"

namespace ostrel::track::player::song_player {

namespace {

// A jump-at's target starts rendering this long (on the mixer clock) before its beat.
constexpr playback::Duration jump_at_lead_time = std::chrono::seconds(1);

bool tests_a_param(const multisong::JumpCondition& condition) {
  return std::holds_alternative<multisong::ConditionSource::Param>(condition.source.kind);
}

// The pending jump-at whose beat comes first (of two at one beat, the first listed),
// with that beat; a marker the song does not define is never reached.
std::optional<std::pair<std::size_t, float>> first_pending(const multisong::Song& song, const std::vector<bool>& fired) {
  std::optional<std::pair<std::size_t, float>> first;
  for (std::size_t i = 0; i < song.jumps_at.size() && i < fired.size(); ++i) {
    if (fired[i]) continue;
    const std::optional<float> beat = song.jumps_at[i].at.beat_in(song.markers);
    if (beat && (!first || *beat < first->second)) first = std::pair(i, *beat);
  }
  return first;
}

}  // namespace

std::optional<PlayResult> SongPlayer::follow_jump_ats(system::SoundSystem& audio) {
  // Without a mixer nothing switches at a frame: a jump-at is taken once reached.
  if (!senders_ || !shared_) return fire_jump_ats(audio);
  if (cued_jump_) {
    if (auto result = follow_cued_jump(audio)) return result;
  }
  if (!cued_jump_) cue_next_jump_at();
  return std::nullopt;
}

void SongPlayer::cue_next_jump_at() {
  const multisong::Song* song = current_song();
  if (!song) return;
  const std::uint64_t horizon = shared_->position_frames() + frame_of(playback::seconds_of(jump_at_lead_time));
  std::vector<bool>& fired = playback_->fired;
  while (const auto next = first_pending(*song, fired)) {
    const auto [index, beat] = *next;
    const std::uint64_t frame = mixer_build::frame_of_beat(tempo_, beat);
    if (frame > horizon) return;
    const multisong::Jump& jump = song->jumps_at[index].jump;
    // A param may still change before the frame; any other condition is settled now.
    const bool watched = jump.condition && tests_a_param(*jump.condition);
    const bool holds = !jump.condition || watched ||
                       playback_->test_condition(*jump.condition, plays_so_far(), param_overrides_, params_of(*song));
    if (!holds || !multisong::resolve_song(playback_->document->sections, jump.target)) {
      fired[index] = true;
      continue;
    }
    JumpPlan plan = JumpPlan::of(jump, tempo_override(jump.tempo, tempo_));
    // A jump into the song playing streams from the song's own render.
    NextSong::Rendering rendering = render_ahead(plan);
    cued_jump_ = CuedJump{index, frame, std::move(plan), watched ? jump.condition : std::nullopt,
                          std::move(rendering), std::nullopt};
    return;
  }
}

std::optional<PlayResult> SongPlayer::follow_cued_jump(system::SoundSystem& audio) {
  if (cued_jump_->rendering) {
    if (auto failed = collect_cued_render()) return failed;
    if (!cued_jump_) return std::nullopt;
  }
  CuedJump& cued = *cued_jump_;
  const auto spend = [&] {
    if (cued.jump_at < playback_->fired.size()) playback_->fired[cued.jump_at] = true;
  };
  if (cued.prepared) {
    if (std::optional<PlayerError> failed = withdraw_if_failed(*cued.prepared);
        failed && cued.prepared->shared->cue_outcome() == mixer::CueOutcome::Waiting) {
      // Its layers could not be opened: the jump-at is spent and the song plays on.
      spend();
      cued_jump_.reset();
      return PlayResult(std::unexpected(std::move(*failed)));
    }
    switch (cued.prepared->shared->cue_outcome()) {
      case mixer::CueOutcome::Taken: {
        NextSong::Prepared taken = std::move(*cued.prepared);
        finish_jump(std::move(taken), true);
        return PlayResult{};
      }
      case mixer::CueOutcome::Refused:
        spend();
        cued_jump_.reset();
        return std::nullopt;
      case mixer::CueOutcome::Waiting:
        if (cued.watched) cued.prepared->shared->set_cue_armed(cue_holds(cued));
        return std::nullopt;
    }
  }
  if (cued.rendering || shared_->position_frames() < cued.frame) return std::nullopt;
  // Not made ready ahead: entered as soon as its frame has passed.
  spend();
  const bool holds = cue_holds(cued);
  const JumpPlan plan = std::move(cued.plan);
  cued_jump_.reset();
  if (!holds) return std::nullopt;
  return take_jump(audio, plan);
}

std::optional<PlayResult> SongPlayer::collect_cued_render() {
  CuedJump& cued = *cued_jump_;
  std::optional<RenderResult> message;
  const tamsel::ChannelStatus status = cued.rendering->results.try_receive(message);
  if (status == tamsel::ChannelStatus::Empty) return std::nullopt;
  std::shared_ptr<OpenedSong> streamed = std::move(cued.rendering->streamed);
  cued.rendering.reset();
  if (status == tamsel::ChannelStatus::Received && *message) {
    cued.prepared = build_follower(std::move(**message), cued.plan, FollowerCue{cued.frame, cue_holds(cued)},
                                   std::move(streamed));
    return std::nullopt;
  }
  // The target cannot be rendered: the jump-at is spent and the song plays on.
  if (cued.jump_at < playback_->fired.size()) playback_->fired[cued.jump_at] = true;
  cued_jump_.reset();
  if (status == tamsel::ChannelStatus::Closed) return std::nullopt;
  return PlayResult(std::unexpected(message->error()));
}

bool SongPlayer::cue_holds(const CuedJump& cued) {
  const multisong::Song* song = current_song();
  if (!cued.watched || !song) return true;
  return playback_->test_condition(*cued.watched, plays_so_far(), param_overrides_, params_of(*song));
}

std::uint32_t SongPlayer::plays_so_far() const {
  const auto plays = playback_->plays.find(playback_->song);
  return plays == playback_->plays.end() ? 0 : plays->second;
}

}  // namespace ostrel::track::player::song_player
