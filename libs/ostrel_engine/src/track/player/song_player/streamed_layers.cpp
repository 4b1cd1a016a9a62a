// The layers are opened (flattened, measured, their sung phrases rendered) and
// rendered on the render's own thread, so that the thread that starts playback only
// hands them over. They are rendered in rounds: every layer up to the same frame,
// side by side on the cores, before any of them goes further. The first round
// reaches a little past the first frame the mixer plays, so every layer has what the
// mix needs first as early as can be; each later round renders the next stretch, far
// ahead of a playhead that moves at real time.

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

// A heard layer before it is opened: the document's layer and the samples the mixer
// already holds.
struct LayerToOpen {
  const multisong::Layer* layer = nullptr;
  std::shared_ptr<mixer::LayerSamples> samples;
};

using OpenResult = std::expected<StreamedLayer, PlayerError>;

// What the render works on, kept together for as long as the render runs. The
// document the layers belong to outlives it.
struct Streams {
  std::optional<std::filesystem::path> origin;
  bank::DocumentBank bank;
  song::Tempo tempo;
  ParamMap params;
  std::vector<LayerToOpen> to_open;
  std::vector<StreamedLayer> layers;

  OpenResult open_layer(const LayerToOpen& wanted) const {
    const multisong::Layer& layer = *wanted.layer;
    auto stream = LayerStream::open(layer, bank, origin, tempo, params, true);
    if (!stream) return std::unexpected(std::move(stream.error()));
    try {
      wanted.samples->open(2 * static_cast<std::size_t>(stream->frames()));
      return StreamedLayer{std::move(*stream), wanted.samples};
    } catch (const std::bad_alloc&) {
      return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
    } catch (const std::length_error&) {
      return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
    }
  }

  // Every layer opened side by side on the cores; the first failing layer's error in
  // layer order.
  std::expected<void, PlayerError> open() {
    // Each opening writes only its own entry.
    std::vector<std::optional<OpenResult>> opened(to_open.size());
    detail::in_parallel(to_open.size(), [&](std::size_t i) { opened[i] = open_layer(to_open[i]); });
    for (std::optional<OpenResult>& layer : opened) {
      if (!*layer) return std::unexpected(std::move(layer->error()));
      layers.push_back(std::move(**layer));
    }
    return {};
  }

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

  std::expected<void, PlayerError> open_and_render(std::uint64_t first_frame, RenderProgress& progress) {
    if (progress.stop.load(std::memory_order_relaxed)) return {};
    if (auto opened = open(); !opened) return opened;
    return render(first_frame, progress);
  }
};

}  // namespace

std::expected<OpenedLayers, PlayerError> open_streamed_layers(std::span<const multisong::Layer* const> layers,
                                                              const RenderContext& context) {
  auto streams = std::make_shared<Streams>(
      Streams{context.origin, bank::DocumentBank(context.document), context.tempo, context.params, {}, {}});
  OpenedLayers result;
  for (const multisong::Layer* layer : layers) {
    if (render::is_silenced(*layer, layers)) {
      result.samples.emplace_back();
      continue;
    }
    auto samples = mixer::LayerSamples::to_be_opened();
    result.samples.push_back(samples);
    streams->to_open.push_back(LayerToOpen{layer, std::move(samples)});
  }
  result.render = [streams](std::uint64_t first_frame, RenderProgress& progress) {
    return streams->open_and_render(first_frame, progress);
  };
  return result;
}

}  // namespace ostrel::track::player::song_player
