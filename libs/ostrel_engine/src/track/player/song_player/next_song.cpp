// The next song, rendered on a thread of its own shortly before the current one ends
// and handed to the running mixer, which switches to it at the end frame.

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "song_setup.hpp"
#include "workers.hpp"

namespace ostrel::track::player::song_player {

namespace {

// Everything the thread works on is its own copy, or shared and never changed.
struct NextSongJob {
  std::shared_ptr<const SongRenderer> renderer;
  std::shared_ptr<const multisong::TrackDocument> document;
  std::optional<std::filesystem::path> origin;
  JumpPlan plan;
  ParamMap overrides;
  // The transition sounds as the song it leaves would play it.
  song::Tempo current_tempo;
  ParamMap current_params;
  tamsel::ChannelSender<RenderResult> results;

  RenderResult render() const {
    const multisong::TrackSections& sections = document->sections;
    auto setup = set_up_song(sections, plan.target, plan.bpm);
    if (!setup) return std::unexpected(setup.error());
    const ParamMap params = effective_params(params_of(*setup->song), overrides);
    auto layers = renderer->render_song_layers(setup->layers, {sections, origin, setup->tempo, params});
    if (!layers) return std::unexpected(layers.error());
    auto transition = render_transition_with(*renderer, plan.transition, {sections, origin, current_tempo, current_params});
    if (!transition) return std::unexpected(transition.error());
    return RenderedNext{std::move(*layers), std::move(*transition)};
  }
};

}  // namespace

tamsel::ChannelReceiver<RenderResult> SongPlayer::render_ahead(const JumpPlan& plan) {
  auto [results, receiver] = tamsel::channel<RenderResult>();
  auto job = std::make_shared<NextSongJob>(NextSongJob{renderer_, playback_->document, playback_->origin, plan,
                                                       param_overrides_, tempo_, song_params_, std::move(results)});
  workers_->start([job = std::move(job)] { job->results.send(job->render()); });
  return std::move(receiver);
}

void SongPlayer::start_next_song_thread(JumpPlan plan) {
  auto receiver = render_ahead(plan);
  next_song_ = NextSong{NextSong::Rendering{std::move(receiver), std::move(plan)}};
}

std::optional<PlayResult> SongPlayer::collect_render() {
  auto& rendering = std::get<NextSong::Rendering>(next_song_->state);
  std::optional<RenderResult> message;
  const tamsel::ChannelStatus status = rendering.results.try_receive(message);
  if (status == tamsel::ChannelStatus::Empty) return std::nullopt;
  if (status == tamsel::ChannelStatus::Received && *message) {
    JumpPlan plan = std::move(rendering.plan);
    prepare_follower(std::move(**message), std::move(plan));
    return std::nullopt;
  }
  // No jump is taken: the current mixer plays out on its own.
  playback_->song_end.reset();
  if (shared_) shared_->set_expects_follower(false);
  next_song_.reset();
  if (status == tamsel::ChannelStatus::Closed) return std::nullopt;
  return PlayResult(std::unexpected(message->error()));
}

void SongPlayer::prepare_follower(RenderedNext rendered, JumpPlan plan) {
  std::optional<NextSong::Prepared> prepared = build_follower(std::move(rendered), plan, std::nullopt);
  if (!prepared) {
    next_song_ = NextSong{NextSong::Switch{std::move(plan)}};
    return;
  }
  next_song_ = NextSong{std::move(*prepared)};
}

std::optional<NextSong::Prepared> SongPlayer::build_follower(RenderedNext rendered, JumpPlan& plan,
                                                             std::optional<FollowerCue> cue) {
  auto setup = set_up_song(playback_->document->sections, plan.target, plan.bpm);
  if (!setup || !senders_) return std::nullopt;
  const std::uint64_t start_frame = mixer_build::frame_of_beat(setup->tempo, plan.skip);
  mixer_build::MixerBuild build = mixer_build::build_mixer_from(
      setup->layers, std::move(rendered.layers), params_of(*setup->song), setup->tempo, start_frame, param_overrides_);
  if (build.mixer_layers.empty()) return std::nullopt;
  std::vector<std::optional<std::size_t>> layer_slots = build.layer_slots;
  const std::optional<std::uint64_t> cue_frame = cue ? std::optional(cue->frame) : std::nullopt;
  SongMix mix = make_song_mix(std::move(build), *setup, {start_frame, cue_frame}, master_volume_,
                              std::move(rendered.transition));
  cover_with_loop(*mix.shared, setup->tempo);
  mix.shared->set_cue_armed(!cue || cue->armed);
  const mixer::FollowerSender& sender = cue ? senders_->cued : senders_->followers;
  if (!sender.send(std::move(mix.mixer))) return std::nullopt;
  return NextSong::Prepared{std::move(mix.senders), std::move(mix.shared), std::move(layer_slots), std::move(plan),
                            mix.song_end};
}

}  // namespace ostrel::track::player::song_player
