// The chain of processors built from a resolved effect list, and its run over a
// stereo buffer.

#include <algorithm>

#include "../denormals.hpp"
#include "effect_numbers.hpp"
#include "lanes.hpp"
#include "ostrel/track/player/effects.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::effects {
namespace {

using song::Effect;

struct ChainContext {
  float sample_rate;
  const Params& params;
  std::size_t longest_line;

  // The param's value, not clamped; 0 when the song has no such param.
  float param(const std::string& name) const {
    const auto found = params.find(name);
    return found == params.end() ? 0.0f : found->second;
  }

  template <class Bound>
  float bound_cutoff(const Bound& filter) const {
    return filter.max_cutoff + (filter.min_cutoff - filter.max_cutoff) * param(filter.param);
  }
};

// The processor of one effect, or none when it changes nothing or was not resolved.
std::optional<Processor> processor_of(const Effect& effect, const ChainContext& context) {
  const float rate = context.sample_rate;
  return std::visit(
      tamsel::Overloaded{
          [&](const Effect::Lowpass& e) -> std::optional<Processor> { return Lowpass(e.cutoff, rate); },
          [&](const Effect::Highpass& e) -> std::optional<Processor> { return Highpass(e.cutoff, rate); },
          [&](const Effect::LowpassParam& e) -> std::optional<Processor> {
            return Lowpass(context.bound_cutoff(e), rate);
          },
          [&](const Effect::HighpassParam& e) -> std::optional<Processor> {
            return Highpass(context.bound_cutoff(e), rate);
          },
          [&](const Effect::Echo& e) -> std::optional<Processor> { return Echo(e, rate, context.longest_line); },
          [&](const Effect::Tremolo& e) -> std::optional<Processor> { return Tremolo(e, rate); },
          [&](const Effect::Bitcrusher& e) -> std::optional<Processor> { return Bitcrusher(e); },
          [&](const Effect::Compressor& e) -> std::optional<Processor> { return Compressor(e, rate); },
          [&](const Effect::Eq& e) -> std::optional<Processor> {
            if (Eq::is_flat(e)) return std::nullopt;
            return Eq(e, rate);
          },
          [&](const Effect::Reverb& e) -> std::optional<Processor> { return Reverb(e, rate, context.longest_line); },
          [&](const Effect::DelaySync&) -> std::optional<Processor> { return std::nullopt; },
          [&](const Effect::PresetReverb&) -> std::optional<Processor> { return std::nullopt; },
      },
      effect.kind);
}

// Frames taken through the chain together: each processor is chosen once per
// block, and a block of frames stays in the first level of the cache.
constexpr std::size_t block_frames = 256;

static_assert(sizeof(StereoFrame) == 2 * sizeof(float));

// Every sample that is not a number silenced, a vector of frames at a time;
// returns how many frames it did, the rest being fewer than a vector's.
template <class V>
std::size_t finite_frames(std::span<StereoFrame> frames) {
  std::size_t i = 0;
  for (; i + detail::frames_in<V> <= frames.size(); i += detail::frames_in<V>) {
    detail::store_lanes(&frames[i], detail::finite_lanes(detail::load_lanes<V>(&frames[i])));
  }
  return i;
}

}  // namespace

EffectChain::EffectChain(std::span<const Effect> effects, float sample_rate, const Params& params,
                         std::size_t longest_line) {
  const ChainContext context{sample_rate, params, longest_line};
  processors_.reserve(effects.size());
  for (const Effect& effect : effects) {
    if (auto processor = processor_of(effect, context)) processors_.push_back(std::move(*processor));
  }
}

StereoFrame EffectChain::process(StereoFrame input) {
  StereoFrame frame = detail::finite_frame(input);
  run_block({&frame, 1});
  return frame;
}

void EffectChain::run_block(std::span<StereoFrame> frames) {
  for (Processor& processor : processors_) {
    std::visit([frames](auto& stage) { stage.process_block(frames); }, processor);
  }
}

void EffectChain::run(std::span<float> buffer) {
  if (processors_.empty()) return;
  const player::detail::ScopedDenormalFlush flush;
  // A frame is two floats side by side, so the stages work on the buffer where it
  // lies: a copy into a block of frames and back cost as much as a light stage.
  const std::span<StereoFrame> all(reinterpret_cast<StereoFrame*>(buffer.data()), buffer.size() / 2);
  for (std::size_t start = 0; start < all.size(); start += block_frames) {
    const std::span<StereoFrame> frames_here = all.subspan(start, std::min(block_frames, all.size() - start));
    const std::size_t done = detail::on_widest_lanes([&]<class V>() { return finite_frames<V>(frames_here); });
    for (StereoFrame& frame : frames_here.subspan(done)) frame = detail::finite_frame(frame);
    run_block(frames_here);
  }
}

void use_wide_kernels(bool wide) { detail::wide_kernels.store(wide && detail::has_avx2, std::memory_order_relaxed); }

void apply_effects(std::span<float> buffer, std::span<const Effect> effects, float sample_rate, const Params& params) {
  // No delay longer than the buffer can sound in it, so none is allocated.
  EffectChain chain(effects, sample_rate, params, buffer.size() / 2);
  chain.run(buffer);
}

void apply_lowpass(std::span<float> buffer, float cutoff, float sample_rate) {
  const Effect lowpass{Effect::Lowpass{cutoff}};
  apply_effects(buffer, {&lowpass, 1}, sample_rate, Params{});
}

}  // namespace ostrel::track::player::effects
