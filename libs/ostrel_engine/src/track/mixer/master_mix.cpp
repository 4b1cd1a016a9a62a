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
  return {MixSenders{std::move(stinger_tx), std::move(follower_tx)},
          MixReceivers{std::move(stinger_rx), std::move(follower_rx)}};
}

MasterMix::MasterMix(std::vector<MixerLayer> layers, std::shared_ptr<SharedMix> shared, MixStart start,
                     MixReceivers receivers)
    : state_(std::make_unique<State>(State{.layers = std::move(layers),
                                           .slots = {},
                                           .shared = std::move(shared),
                                           .loop_region = start.loop_region,
                                           .handover_frame = start.handover_frame,
                                           .receivers = std::move(receivers),
                                           .stingers = {},
                                           .position = start.start_frame,
                                           .meter_frames = 0,
                                           .master_meter = {},
                                           .waiting = false})) {
  State& state = *state_;
  // A region that ends at or before its start would seek on every frame.
  if (state.loop_region && state.loop_region->end <= state.loop_region->start) state.loop_region.reset();
  state.slots.reserve(state.layers.size());
  for (std::size_t i = 0; i < state.layers.size(); ++i) state.slots.emplace_back(*state.shared, i);
  state.shared->set_position_frames(state.position);
}

MasterMix::~MasterMix() = default;

std::size_t MasterMix::read(std::span<float> out, playback::Retirer& retirer) {
  const std::size_t frames = out.size() / 2;
  std::size_t done = 0;
  for (; done < frames; ++done) {
    const std::optional<StereoFrame> frame = mix_frame(retirer);
    if (!frame) break;
    out[done * 2] = frame->left;
    out[done * 2 + 1] = frame->right;
  }
  return done * 2;
}

bool MasterMix::try_seek(playback::Duration time) {
  State& state = *state_;
  const auto frame = tamsel::saturate_cast<std::uint64_t>(playback::seconds_of(time) * mix_rate);
  for (MixerLayer& layer : state.layers) layer.seek_to_frame(frame);
  for (LayerSlot& slot : state.slots) slot.clear_lowpass();
  state.position = frame;
  state.shared->set_position_frames(frame);
  return true;
}

std::optional<StereoFrame> MasterMix::mix_frame(playback::Retirer& retirer) {
  retire_leftovers(retirer);
  wrap_or_hand_over(retirer);
  if (waits_for_render()) return StereoFrame{};
  if (has_ended()) return std::nullopt;
  StereoFrame sum = mix_layers();
  receive_stingers();
  mix_stingers(sum, retirer);
  const StereoFrame out = master_stage(sum);
  advance_meters(out);
  return out;
}

void MasterMix::wrap_or_hand_over(playback::Retirer& retirer) {
  State& state = *state_;
  if (state.loop_region) {
    if (state.position >= state.loop_region->end) {
      for (MixerLayer& layer : state.layers) layer.seek_to_frame(state.loop_region->start);
      state.position = state.loop_region->start;
    }
    return;
  }
  if (!state.handover_frame || state.position < *state.handover_frame || handed_over_) return;
  std::optional<std::unique_ptr<MasterMix>> follower = state.receivers.followers.try_receive();
  if (!follower || !*follower) return;
  // The follower's state becomes this mixer's; its empty shell now holds the old
  // state and goes back to be freed.
  std::swap(state_, (*follower)->state_);
  handed_over_ = std::move(*follower);
  playback::retire(retirer, handed_over_);
}

bool MasterMix::has_ended() const {
  const State& state = *state_;
  if (state.loop_region || state.shared->expects_follower()) return false;
  if (state.handover_frame && state.position < *state.handover_frame) return false;
  // Past the song's end frame a looping layer counts as finished, or a song with
  // nothing after it would play on for ever.
  const bool past_end = state.handover_frame.has_value();
  return std::ranges::all_of(
      state.layers, [&](const MixerLayer& layer) { return layer.is_exhausted() || (past_end && layer.loops()); });
}

bool MasterMix::waits_for_render() {
  State& state = *state_;
  const bool waits = std::ranges::any_of(state.layers, [](MixerLayer& layer) { return layer.waits(); });
  if (waits != state.waiting) {
    state.waiting = waits;
    state.shared->set_waits_for_render(waits);
  }
  return waits;
}

StereoFrame MasterMix::mix_layers() {
  State& state = *state_;
  StereoFrame sum;
  for (std::size_t i = 0; i < state.layers.size(); ++i) {
    const StereoFrame input = state.layers[i].take_frame().value_or(StereoFrame{});
    const SlotOutput slot = state.slots[i].advance(*state.shared, i, input);
    const StereoFrame contribution{slot.frame.left * slot.gain * slot.gains.left,
                                   slot.frame.right * slot.gain * slot.gains.right};
    sum.left += contribution.left;
    sum.right += contribution.right;
    state.slots[i].meter().add(contribution.left, contribution.right);
  }
  return sum;
}

void MasterMix::receive_stingers() {
  State& state = *state_;
  if (!state.receivers.stingers.has_item()) return;
  for (ActiveStinger& slot : state.stingers) {
    if (slot.stinger) continue;
    std::optional<std::unique_ptr<PendingStinger>> next = state.receivers.stingers.try_receive();
    if (!next) return;
    if (!*next) continue;
    const std::uint64_t start = (*next)->start_frame;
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
    if (slot.cursor + 1 < samples.size()) {
      sum.left += finite_or(samples[slot.cursor], 0.0f);
      sum.right += finite_or(samples[slot.cursor + 1], 0.0f);
      slot.cursor += 2;
      continue;
    }
    slot.finished = true;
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
  ++state.position;
  state.shared->set_position_frames(state.position);
  if (++state.meter_frames < meter_window) return;
  const std::size_t published = std::min(state.slots.size(), state.shared->layer_count());
  for (std::size_t i = 0; i < published; ++i) {
    state.shared->publish_layer(i, state.slots[i].meter().publish(meter_window));
  }
  state.shared->publish_master(state.master_meter.publish(meter_window));
  state.meter_frames = 0;
}

void MasterMix::retire_leftovers(playback::Retirer& retirer) {
  if (handed_over_) playback::retire(retirer, handed_over_);
  if (!stingers_to_retire_) return;
  stingers_to_retire_ = false;
  for (ActiveStinger& slot : state_->stingers) {
    if (slot.finished && slot.stinger && !playback::retire(retirer, slot.stinger)) stingers_to_retire_ = true;
  }
}

std::uint64_t MasterMix::position() const { return state_->position; }
const SharedMix& MasterMix::shared() const { return *state_->shared; }
const std::vector<MixerLayer>& MasterMix::layers() const { return state_->layers; }
const std::vector<LayerSlot>& MasterMix::slots() const { return state_->slots; }
std::optional<LoopRegion> MasterMix::loop_region() const { return state_->loop_region; }

std::size_t MasterMix::sounding_stingers() const {
  return static_cast<std::size_t>(std::ranges::count_if(
      state_->stingers, [](const ActiveStinger& slot) { return slot.stinger && !slot.finished; }));
}

}  // namespace ostrel::track::mixer
