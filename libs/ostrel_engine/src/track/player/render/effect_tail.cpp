// How far a layer's effects ring on past its music: an echo or a reverb goes on
// sounding after the last note has ended, and a layer that stopped there would cut it
// dead with a click. The tail is as long as the chain takes to die away below
// -90 dBFS, bounded so that a feedback near 1 cannot make an endless render.

#include <algorithm>

#include "layer_render.hpp"
#include "ostrel/track/player/render_time.hpp"

namespace ostrel::track::player::render::detail {

std::expected<LayerEffects, PlayerError> layer_effects(const PreparedLayer& prepared) {
  const LayerRender& render = *prepared.render;
  auto resolved = effects::apply_layer_effects(render.layer.effects, render.tempo, render.bank);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  const std::uint64_t music = prepared.frames;
  // A looping layer's loop is its length, and no layer outlasts the longest render.
  const std::uint64_t room = render_time::max_render_frames - std::min(music, render_time::max_render_frames);
  const std::uint64_t longest = render.loop_frames ? 0 : std::min(longest_tail_frames, room);
  // No delay longer than the layer can sound in it is allocated.
  LayerEffects layer{effects::EffectChain(*resolved, static_cast<float>(sample_rate), render.params,
                                          static_cast<std::size_t>(music + longest)),
                     music, std::nullopt};
  const std::optional<std::uint64_t> ringing = layer.chain.ring_out_frames();
  const std::uint64_t tail = std::min(ringing.value_or(longest), longest);
  layer.frames = music + tail;
  if (tail > 0 && (!ringing || *ringing > longest)) layer.fade_from = layer.frames - std::min(tail, tail_fade_frames);
  return layer;
}

void LayerEffects::fade(std::span<float> out, std::uint64_t first_frame) const {
  if (!fade_from) return;
  const auto length = static_cast<double>(frames - *fade_from);
  const std::uint64_t last_frame = first_frame + out.size() / 2;
  for (std::uint64_t frame = std::max(first_frame, *fade_from); frame < last_frame; ++frame) {
    const auto gain = static_cast<float>(static_cast<double>(frames - frame) / length);
    const auto at = static_cast<std::size_t>(2 * (frame - first_frame));
    out[at] *= gain;
    out[at + 1] *= gain;
  }
}

}  // namespace ostrel::track::player::render::detail
