// The next song, made ready shortly before the current one ends and handed to the
// running mixer, which switches to it at the end frame. A streamed song's layers are
// opened and rendered from its first frame on the render's thread at once, while the
// next-song thread renders its transition, if it has one; a song rendered whole is
// rendered there.

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "opened_song.hpp"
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
  // Whether the target's layers are streamed, not rendered here.
  bool streamed = false;
  // The transition sounds as the song it leaves would play it.
  song::Tempo current_tempo;
  ParamMap current_params;
  tamsel::ChannelSender<RenderResult> results;

  RenderResult render() const {
    const multisong::TrackSections& sections = document->sections;
    auto setup = set_up_song(sections, plan.target, plan.bpm);
    if (!setup) return std::unexpected(setup.error());
    mixer_build::LayerBuffers layers;
    if (!streamed) {
      const ParamMap params = effective_params(params_of(*setup->song), overrides);
      auto rendered = renderer->render_song_layers(setup->layers, {sections, origin, setup->tempo, params});
      if (!rendered) return std::unexpected(rendered.error());
      layers = std::move(*rendered);
    }
    auto transition = render_transition_with(*renderer, plan.transition, {sections, origin, current_tempo, current_params});
    if (!transition) return std::unexpected(transition.error());
    return RenderedNext{std::move(layers), std::move(*transition)};
  }
};

}  // namespace

NextSong::Rendering SongPlayer::render_ahead(JumpPlan plan) {
  std::shared_ptr<OpenedSong> streamed;
  if (auto setup = set_up_song(playback_->document->sections, plan.target, plan.bpm)) {
    streamed = stream_of(*setup, effective_params(params_of(*setup->song), param_overrides_));
  }
  auto [results, receiver] = tamsel::channel<RenderResult>();
  auto job = std::make_shared<NextSongJob>(NextSongJob{renderer_, playback_->document, playback_->origin, plan,
                                                       param_overrides_, streamed != nullptr, tempo_, song_params_,
                                                       std::move(results)});
  // A streamed target without a transition has nothing to render before its mixer is
  // built: made ready here, it is handed over by this same update instead of waiting
  // for a later frame to collect it, and starts rendering that much sooner.
  if (job->streamed && !job->plan.transition) {
    job->results.send(job->render());
  } else {
    workers_->start([job = std::move(job)] { job->results.send(job->render()); });
  }
  return NextSong::Rendering{std::move(receiver), std::move(plan), std::move(streamed)};
}

void SongPlayer::start_next_song_thread(JumpPlan plan) { next_song_ = NextSong{render_ahead(std::move(plan))}; }

std::optional<PlayResult> SongPlayer::collect_render() {
  auto& rendering = std::get<NextSong::Rendering>(next_song_->state);
  std::optional<RenderResult> message;
  const tamsel::ChannelStatus status = rendering.results.try_receive(message);
  if (status == tamsel::ChannelStatus::Empty) return std::nullopt;
  if (status == tamsel::ChannelStatus::Received && *message) {
    NextSong::Rendering done = std::move(rendering);
    prepare_follower(std::move(**message), std::move(done.plan), std::move(done.streamed));
    return std::nullopt;
  }
  // No jump is taken: the current mixer plays out on its own.
  playback_->song_end.reset();
  if (shared_) shared_->set_expects_follower(false);
  next_song_.reset();
  if (status == tamsel::ChannelStatus::Closed) return std::nullopt;
  return PlayResult(std::unexpected(message->error()));
}

void SongPlayer::prepare_follower(RenderedNext rendered, JumpPlan plan, std::shared_ptr<OpenedSong> streamed) {
  std::optional<NextSong::Prepared> prepared = build_follower(std::move(rendered), plan, std::nullopt, std::move(streamed));
  if (!prepared) {
    next_song_ = NextSong{NextSong::Switch{std::move(plan)}};
    return;
  }
  next_song_ = NextSong{std::move(*prepared)};
}

std::optional<NextSong::Prepared> SongPlayer::build_follower(RenderedNext rendered, JumpPlan& plan,
                                                             std::optional<FollowerCue> cue,
                                                             std::shared_ptr<OpenedSong> streamed) {
  auto setup = set_up_song(playback_->document->sections, plan.target, plan.bpm);
  if (!setup || !senders_) return std::nullopt;
  const std::uint64_t start_frame = mixer_build::frame_of_beat(setup->tempo, plan.skip);
  const MixerSamples samples{streamed ? streamed->streamed->new_lanes() : mixer_build::shared_samples(std::move(rendered.layers)),
                             std::move(streamed)};
  mixer_build::MixerBuild build = mixer_build::build_mixer_from(setup->layers, samples.samples, params_of(*setup->song),
                                                                setup->tempo, start_frame, param_overrides_);
  if (build.mixer_layers.empty()) return std::nullopt;
  std::vector<std::optional<std::size_t>> layer_slots = build.layer_slots;
  const std::optional<std::uint64_t> cue_frame = cue ? std::optional(cue->frame) : std::nullopt;
  SongMix mix = make_song_mix(std::move(build), *setup, {start_frame, cue_frame}, master_volume_,
                              std::move(rendered.transition), loop_frames(setup->tempo));
  mix.shared->set_cue_armed(!cue || cue->armed);
  // Rendered from its first frame on from now, well before it takes over.
  std::shared_ptr<const StreamProgress> progress = attach(samples, *setup, mix.shared);
  const mixer::FollowerSender& sender = cue ? senders_->cued : senders_->followers;
  if (!sender.send(std::move(mix.mixer))) return std::nullopt;
  return NextSong::Prepared{std::move(mix.senders), std::move(mix.shared), std::move(layer_slots), std::move(plan),
                            mix.song_end, samples.opened, std::move(progress)};
}

std::optional<PlayerError> SongPlayer::withdraw_if_failed(NextSong::Prepared& prepared) {
  if (!prepared.streamed || !prepared.streamed->has_failed()) return std::nullopt;
  prepared.shared->set_cue_armed(false);
  return prepared.streamed->error();
}

}  // namespace ostrel::track::player::song_player
