/*
 * Produces the master output one stereo frame at a time: layers through their slots, plus
 * stingers, then master volume and soft clip. Before each frame it frees what is finished, then
 * wraps the loop or lets a follower mix take over. Nearly everything a mix plays with sits in its
 * State, so a hand-over is a swap of two State pointers, after which the old one fades out under
 * the new. Position, meters and the loop plan go out through the SharedMix, which also brings in
 * volumes, loop overrides and cue decisions.
 */
#include "ostrel/track/mixer/master_mix.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/track/player/render.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::mixer {

namespace {

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

std::pair<MixSenders, MixReceivers> mix_channels() {
  auto [stinger_tx, stinger_rx] = playback::lockfree_channel<std::unique_ptr<PendingStinger>>(stinger_queue_capacity);
  auto [follower_tx, follower_rx] = playback::lockfree_channel<std::unique_ptr<MasterMix>>(follower_queue_capacity);
  auto [cued_tx, cued_rx] = playback::lockfree_channel<std::unique_ptr<MasterMix>>(follower_queue_capacity);
  return {MixSenders{std::move(stinger_tx), std::move(follower_tx), std::move(cued_tx)},
          MixReceivers{std::move(stinger_rx), std::move(follower_rx), std::move(cued_rx)}};
}

MasterMix::MasterMix(std::vector<MixerLayer> layers, std::shared_ptr<SharedMix> shared, MixStart start,
                     MixReceivers receivers)
    : state_(std::make_unique<State>(State{.layers = std::move(layers),
                                           .slots = {},
                                           .schedule = {},
                                           .shared = std::move(shared),
                                           .loop_region = start.loop_region,
                                           .handover_frame = start.handover_frame,
                                           .cue_frame = start.cue_frame,
                                           .receivers = std::move(receivers),
                                           .cued = nullptr,
                                           .follower = nullptr,
                                           .stingers = {},
                                           .position = start.start_frame,
                                           .played = 0,
                                           .planned_loop = std::nullopt,
                                           .meter_frames = 0,
                                           .master_meter = {},
                                           .waiting = false})) {
  State& state = *state_;
  // A region that ends at or before its start would seek on every frame.
  if (state.loop_region && state.loop_region->end <= state.loop_region->start) state.loop_region.reset();
  state.slots.reserve(state.layers.size());
  for (std::size_t i = 0; i < state.layers.size(); ++i) state.slots.emplace_back(*state.shared, i);
  state.schedule = LaneSchedule(state.layers.size());
  state.shared->set_position_frames(state.position);
  publish_plan();
}

MasterMix::~MasterMix() = default;

std::size_t MasterMix::read(std::span<float> out, playback::Retirer& retirer) {
  // Counts are in samples while the work is in frames: a span of 7 holds 3 frames, returns 6 at
  // most and leaves its last sample untouched. A shorter result means the mix has ended.
  const std::size_t frames = out.size() / 2;
  std::size_t done = 0;
  for (; done < frames; ++done) {
    const std::optional<StereoFrame> frame = mix_frame(retirer);
    if (!frame) break;
    out[done * 2] = frame->left;
    out[done * 2 + 1] = frame->right;
  }
  // Between reads every layer is where its frames have taken it.
  state_->schedule.catch_up(state_->layers);
  if (handed_over_) handed_over_->state_->schedule.catch_up(handed_over_->state_->layers);
  return done * 2;
}

bool MasterMix::try_seek(playback::Duration time) {
  State& state = *state_;
  const auto frame = tamsel::saturate_cast<std::uint64_t>(playback::seconds_of(time) * mix_rate);
  for (MixerLayer& layer : state.layers) layer.seek_to_frame(frame);
  for (LayerSlot& slot : state.slots) slot.clear_lowpass();
  state.schedule.forget();
  state.position = frame;
  state.shared->set_position_frames(frame);
  state.shared->set_wrapped_in(std::nullopt);
  publish_plan();
  return true;
}

// Where the frames go from here, for the render that streams the layers.
void MasterMix::publish_plan() {
  State& state = *state_;
  // Remembered so that wrap_or_hand_over can tell when an override has changed the loop and
  // publish again.
  state.planned_loop = active_loop();
  state.shared->publish_plan(state.played, state.position, state.planned_loop);
}

std::optional<StereoFrame> MasterMix::mix_frame(playback::Retirer& retirer) {
  // Done first, so a mix that has finished fading is gone before wrap_or_hand_over asks whether
  // another hand-over may start.
  retire_leftovers(retirer);
  wrap_or_hand_over(retirer);
  std::optional<StereoFrame> out = own_frame(retirer);
  if (fade_left_ > 0 && out) {
    // The gain starts at exactly 1 in the frame of the hand-over and falls in equal steps: were
    // the fade 100 frames long, it would run 1.00, 0.99 and so on down to 0.01.
    const float gain = static_cast<float>(fade_left_) / static_cast<float>(handover_fade_frames);
    const StereoFrame tail = handed_over_->fading_frame(retirer);
    out->left += tail.left * gain;
    out->right += tail.right * gain;
    --fade_left_;
  }
  return out;
}

std::optional<StereoFrame> MasterMix::own_frame(playback::Retirer& retirer) {
  if (waits_for_render()) {
    // The frame is silence and nothing advances, neither the position nor the stingers, so the
    // song goes on from the same place once the render has caught up.
    state_->shared->count_render_miss();
    return StereoFrame{};
  }
  if (has_ended()) return std::nullopt;
  StereoFrame sum = mix_layers();
  receive_stingers();
  mix_stingers(sum, retirer);
  const StereoFrame out = master_stage(sum);
  advance_meters(out);
  return out;
}

// The outgoing mix goes on sounding what it holds, without taking anything new and
// without moving the position its player last saw.
StereoFrame MasterMix::fading_frame(playback::Retirer& retirer) {
  StereoFrame sum = mix_layers();
  mix_stingers(sum, retirer);
  return master_stage(sum);
}

void MasterMix::wrap_or_hand_over(playback::Retirer& retirer) {
  // One hand-over at a time: the next waits until the last has faded out.
  const bool may_hand_over = !handed_over_;
  if (may_hand_over) {
    receive_followers();
    // A cued follower is tried ahead of the loop, so it can take over even while a region repeats.
    // After that state_ belongs to the new mix, and its own loop and follower are left for the
    // next frame.
    if (take_cued(retirer)) return;
  }
  State& state = *state_;
  const std::optional<LoopRegion> loop = active_loop();
  if (loop != state.planned_loop) publish_plan();
  if (loop) {
    // The end is exclusive: in a loop from 100 to 200 the frame at 199 is the last one heard, and
    // position 200 becomes 100 before anything is mixed. A position already beyond the end jumps
    // back at once.
    if (state.position >= loop->end) {
      for (MixerLayer& layer : state.layers) layer.seek_to_frame(loop->start);
      // Drops the frames that resting layers had still to skip; otherwise the next plan would add
      // them on top of the loop's start.
      state.schedule.forget();
      state.position = loop->start;
      state.shared->set_wrapped_in(loop);
    }
    // While a loop is active, a follower waiting for the handover frame does not take over.
    return;
  }
  if (!may_hand_over || !state.follower || !state.handover_frame || state.position < *state.handover_frame) return;
  // A follower its player has withdrawn goes back to be freed; this mix plays on.
  if (!state.follower->state_->shared->cue_armed()) {
    state.follower->state_->shared->set_cue_outcome(CueOutcome::Refused);
    playback::retire(retirer, state.follower);
    return;
  }
  take_over(std::move(state.follower));
}

void MasterMix::receive_followers() {
  State& state = *state_;
  receive_into(state.cued, state.receivers.cued);
  receive_into(state.follower, state.receivers.followers);
}

void MasterMix::receive_into(std::unique_ptr<MasterMix>& slot, FollowerReceiver& receiver) {
  // Holds one follower per slot; later ones stay in their queue until it is empty.
  if (slot || !receiver.has_item()) return;
  if (std::optional<std::unique_ptr<MasterMix>> next = receiver.try_receive()) slot = std::move(*next);
}

// A cued follower takes over at its frame when it is still wanted there, and is
// sent back to be freed when it is not; one that came late takes over at once.
bool MasterMix::take_cued(playback::Retirer& retirer) {
  State& state = *state_;
  if (!state.cued) return false;
  State& cued = *state.cued->state_;
  if (state.position < cued.cue_frame.value_or(0)) return false;
  if (cued.shared->cue_outcome() == CueOutcome::Waiting && cued.shared->cue_armed()) {
    take_over(std::move(state.cued));
    return true;
  }
  // If the retirer cannot take it now, it stays in state.cued, and the next frame finds the
  // outcome no longer Waiting and tries again.
  cued.shared->set_cue_outcome(CueOutcome::Refused);
  playback::retire(retirer, state.cued);
  return false;
}

// The follower's state becomes this mixer's; its empty shell now holds the old
// state, which fades out and then goes back to be freed.
void MasterMix::take_over(std::unique_ptr<MasterMix> incoming) {
  // After the swap state_->shared is the follower's, so the outcome below reaches the side that
  // cued it. handed_over_ must be empty here, which may_hand_over ensures; otherwise the
  // assignment would destroy a mix in the middle of a read.
  std::swap(state_, incoming->state_);
  state_->shared->set_cue_outcome(CueOutcome::Taken);
  handed_over_ = std::move(incoming);
  fade_left_ = handover_fade_frames;
}

std::optional<LoopRegion> MasterMix::active_loop() const {
  const State& state = *state_;
  if (std::optional<LoopRegion> region = state.shared->loop_override()) return region;
  return state.loop_region;
}

bool MasterMix::has_ended() const {
  const State& state = *state_;
  // A loop, a cued mix or an expected follower keeps the mix going even when its layers have run
  // out, and so does a handover frame not yet reached; the frames until then are silent apart from
  // stingers and filter tails.
  if (active_loop() || state.cued || state.shared->expects_follower()) return false;
  if (state.handover_frame && state.position < *state.handover_frame) return false;
  // Past the song's end frame a looping layer counts as finished, or a song with
  // nothing after it would play on for ever.
  const bool past_end = state.handover_frame.has_value();
  return state.schedule.all_done(past_end);
}

bool MasterMix::waits_for_render() {
  State& state = *state_;
  const bool waits = !state.schedule.planned() && !state.schedule.plan(lanes(), false);
  // The shared flag is written only when the answer changes, not on every frame.
  if (waits != state.waiting) {
    state.waiting = waits;
    state.shared->set_waits_for_render(waits);
  }
  return waits;
}

MixLanes MasterMix::lanes() {
  State& state = *state_;
  return {state.layers, state.slots, *state.shared};
}

// A mix that plays its own frames has planned its stretch before it asks whether
// it has ended; one fading out after a hand-over plans here, reading a layer that
// waits as the silence it brings.
StereoFrame MasterMix::mix_layers() {
  State& state = *state_;
  // With waits read as silence the plan cannot fail, so the sounding list is valid below.
  if (!state.schedule.planned()) state.schedule.plan(lanes(), true);
  StereoFrame sum;
  for (const std::size_t i : state.schedule.sounding()) {
    // A layer with no frame left still goes through its slot as silence, so that its lowpass can
    // ring out and its volume and pan can finish gliding.
    const StereoFrame input = state.layers[i].take_frame().value_or(StereoFrame{});
    const SlotOutput slot = state.slots[i].advance(*state.shared, i, input);
    const StereoFrame contribution{slot.frame.left * slot.gain * slot.gains.left,
                                   slot.frame.right * slot.gain * slot.gains.right};
    sum.left += contribution.left;
    sum.right += contribution.right;
    state.slots[i].meter().add(contribution.left, contribution.right);
  }
  state.schedule.mixed_frame();
  return sum;
}

void MasterMix::receive_stingers() {
  State& state = *state_;
  if (!state.receivers.stingers.has_item()) return;
  for (ActiveStinger& slot : state.stingers) {
    // A finished stinger that has not been retired still occupies its slot. When all slots are
    // taken, new stingers wait in the queue.
    if (slot.stinger) continue;
    std::optional<std::unique_ptr<PendingStinger>> next = state.receivers.stingers.try_receive();
    if (!next) return;
    if (!*next) continue;
    const std::uint64_t start = (*next)->start_frame;
    // With the position at 990, a start frame of 1000 gives a delay of 10: frames 990 to 999 pass
    // it by and its first sample sounds in frame 1000. A start already passed gives 0, and the
    // stinger begins now from its first sample.
    slot = ActiveStinger{std::move(*next), start > state.position ? start - state.position : 0, 0, false};
  }
}

void MasterMix::mix_stingers(StereoFrame& sum, playback::Retirer& retirer) {
  for (ActiveStinger& slot : state_->stingers) {
    if (!slot.stinger || slot.finished) continue;
    if (slot.delay > 0) {
      --slot.delay;
      continue;
    }
    const std::vector<float>& samples = slot.stinger->samples;
    // Both samples of a frame must be there: of 5 samples two frames are played, then the cursor
    // at 4 fails the test and the odd one is left out.
    if (slot.cursor + 1 < samples.size()) {
      sum.left += finite_or(samples[slot.cursor], 0.0f);
      sum.right += finite_or(samples[slot.cursor + 1], 0.0f);
      slot.cursor += 2;
      continue;
    }
    slot.finished = true;
    // On failure the flag makes retire_leftovers try again at the start of the next frame.
    if (!playback::retire(retirer, slot.stinger)) stingers_to_retire_ = true;
  }
}

StereoFrame MasterMix::master_stage(StereoFrame sum) {
  const float volume = finite_or(state_->shared->master_volume(), 1.0f);
  // A sum that is no number (infinities of both signs) is silence, never passed on.
  const auto stage = [&](float x) { return finite_or(player::render::soft_clip(x * volume), 0.0f); };
  return {stage(sum.left), stage(sum.right)};
}

void MasterMix::advance_meters(StereoFrame out) {
  State& state = *state_;
  state.master_meter.add(out.left, out.right);
  // The position jumps with loops and seeks, while played counts the frames this state has put out
  // and never goes back.
  ++state.position;
  ++state.played;
  state.shared->set_position_frames(state.position);
  state.shared->set_played_frames(state.played);
  if (++state.meter_frames < meter_window) return;
  // The smaller of the two counts keeps the index valid on both sides.
  const std::size_t published = std::min(state.slots.size(), state.shared->layer_count());
  for (std::size_t i = 0; i < published; ++i) {
    state.shared->publish_layer(i, state.slots[i].meter().publish(meter_window));
  }
  state.shared->publish_master(state.master_meter.publish(meter_window));
  state.meter_frames = 0;
}

void MasterMix::retire_leftovers(playback::Retirer& retirer) {
  // The outgoing mix is offered again on each frame until the retirer accepts it, and no new
  // hand-over starts before that.
  if (handed_over_ && fade_left_ == 0) playback::retire(retirer, handed_over_);
  if (!stingers_to_retire_) return;
  stingers_to_retire_ = false;
  for (ActiveStinger& slot : state_->stingers) {
    if (slot.finished && slot.stinger && !playback::retire(retirer, slot.stinger)) stingers_to_retire_ = true;
  }
}

std::uint64_t MasterMix::position() const { return state_->position; }
const SharedMix& MasterMix::shared() const { return *state_->shared; }
// The reference belongs to the state held at the time of the call: after a hand-over it shows the
// outgoing mix, and it dangles once that one is freed.
const std::vector<MixerLayer>& MasterMix::layers() const { return state_->layers; }
const std::vector<LayerSlot>& MasterMix::slots() const { return state_->slots; }
std::optional<LoopRegion> MasterMix::loop_region() const { return active_loop(); }

std::size_t MasterMix::sounding_stingers() const {
  // Stingers still counting down their delay are included.
  return static_cast<std::size_t>(std::ranges::count_if(
      state_->stingers, [](const ActiveStinger& slot) { return slot.stinger && !slot.finished; }));
}

}  // namespace ostrel::track::mixer
