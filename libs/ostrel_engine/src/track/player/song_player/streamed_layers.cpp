// The layers are rendered in rounds: every layer up to the same frame, side by side
// on the cores, before any of them goes further. The first round reaches a little
// past the first frame the mixer plays, so every layer has what the mix needs first
// as early as can be; each later round renders the next stretch, far ahead of a
// playhead that moves at real time.

#include "streamed_layers.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "../in_parallel.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/render.hpp"

namespace ostrel::track::player::song_player {

namespace {

using render::LayerStream;

// The frames past the first one played that every layer renders before any further:
// about 0.37 s.
constexpr std::uint64_t first_lead_frames = 64 * LayerStream::block_frames;
// The frames every layer renders in each later round: about 1.5 s.
constexpr std::uint64_t round_frames = 256 * LayerStream::block_frames;
// The frames rendered between two publishes, so that the mixer may start on a round
// before it is over.
constexpr std::uint64_t publish_frames = 32 * LayerStream::block_frames;

std::uint64_t whole_blocks(std::uint64_t frames) {
  return (frames + LayerStream::block_frames - 1) / LayerStream::block_frames * LayerStream::block_frames;
}

struct StreamedLayer {
  LayerStream stream;
  std::shared_ptr<mixer::LayerSamples> samples;

  bool finished() const { return stream.position() >= stream.frames(); }

  // Renders and publishes up to the frame (a whole number of blocks), or to the
  // layer's end. Throws std::bad_alloc when memory runs out.
  void render_until(std::uint64_t frame, const std::atomic<bool>& stop) {
    const std::uint64_t end = std::min(frame, stream.frames());
    while (stream.position() < end && !stop.load(std::memory_order_relaxed)) {
      const std::uint64_t count = std::min(publish_frames, end - stream.position());
      const std::uint64_t written = stream.render_next(samples->unpublished().first(2 * count));
      samples->publish(2 * written);
    }
  }
};

// What the render works on, kept together for as long as the render runs.
struct Streams {
  std::optional<std::filesystem::path> origin;
  bank::DocumentBank bank;
  std::vector<StreamedLayer> layers;

  std::expected<void, PlayerError> render(std::uint64_t first_frame, RenderProgress& progress) {
    const std::atomic<bool>& stop = progress.stop;
    std::uint64_t target = whole_blocks(first_frame + first_lead_frames);
    std::atomic<bool> out_of_memory = false;
    while (!stop.load(std::memory_order_relaxed)) {
      detail::in_parallel(layers.size(), [&](std::size_t i) {
        try {
          layers[i].render_until(target, stop);
        } catch (const std::bad_alloc&) {
          out_of_memory = true;
        }
      });
      if (out_of_memory) return std::unexpected(PlayerError::OutOfMemory{});
      if (stop.load(std::memory_order_relaxed)) break;
      progress.frames.store(target, std::memory_order_release);
      if (std::ranges::all_of(layers, &StreamedLayer::finished)) {
        progress.finished.store(true, std::memory_order_release);
        break;
      }
      target += round_frames;
    }
    return {};
  }
};

using OpenResult = std::expected<StreamedLayer, PlayerError>;

OpenResult open_layer(const multisong::Layer& layer, const Streams& streams, const RenderContext& context) {
  auto stream = LayerStream::open(layer, streams.bank, streams.origin, context.tempo, context.params, true);
  if (!stream) return std::unexpected(std::move(stream.error()));
  try {
    auto samples = mixer::LayerSamples::to_be_rendered(2 * static_cast<std::size_t>(stream->frames()));
    return StreamedLayer{std::move(*stream), std::move(samples)};
  } catch (const std::bad_alloc&) {
    return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
  } catch (const std::length_error&) {
    return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
  }
}

}  // namespace

std::expected<OpenedLayers, PlayerError> open_streamed_layers(std::span<const multisong::Layer* const> layers,
                                                              const RenderContext& context) {
  auto streams = std::make_shared<Streams>(Streams{context.origin, bank::DocumentBank(context.document), {}});
  // Each opening writes only its own entry.
  std::vector<std::optional<OpenResult>> opened(layers.size());
  detail::in_parallel(layers.size(), [&](std::size_t i) {
    if (render::is_silenced(*layers[i], layers)) return;
    opened[i] = open_layer(*layers[i], *streams, context);
  });
  OpenedLayers result;
  for (std::optional<OpenResult>& layer : opened) {
    if (!layer) {
      result.samples.emplace_back();
      continue;
    }
    if (!*layer) return std::unexpected(std::move(layer->error()));
    result.samples.push_back((*layer)->samples);
    streams->layers.push_back(std::move(**layer));
  }
  result.render = [streams](std::uint64_t first_frame, RenderProgress& progress) {
    return streams->render(first_frame, progress);
  };
  return result;
}

}  // namespace ostrel::track::player::song_player
