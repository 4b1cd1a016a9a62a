// The layers are opened (flattened, measured, their sung phrases rendered) and
// rendered on the render's own thread, so that the thread that starts playback only
// hands them over. They are rendered in rounds: every layer from the frame playback
// wants to the same length, side by side on the cores, before any of them goes
// further. The first round after the wanted frame moves reaches a little past it, so
// every layer has what the mix needs first as early as can be; each later round
// renders the next stretch, far ahead of a playhead that moves at real time. Once
// everything from the wanted frame to the end is rendered, the parts before it
// follow.
//
// A layer's render from a frame in the middle is a stream of its own that starts
// there. Where it reaches a part already rendered it stops, and the part rendered
// first is what is heard: published samples are never written again. The join is
// seamless to the bit for a layer without effects, and within the stream's lead-in
// error for one with them.

#include "streamed_layers.hpp"

#include <algorithm>
#include <limits>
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

// The frames past the wanted one that every layer renders before any further:
// about 0.37 s.
constexpr std::uint64_t first_lead_frames = 64 * LayerStream::block_frames;
// The frames every layer renders in each later round: about 1.5 s.
constexpr std::uint64_t round_frames = 256 * LayerStream::block_frames;
// The frames rendered between two publishes, so that the mixer may start on a round
// before it is over.
constexpr std::uint64_t publish_frames = 32 * LayerStream::block_frames;
// The streams a layer keeps besides the one it opened, each standing where it
// stopped, at the start of a part not rendered yet; a part whose stream was let go
// gets a new one when its turn comes.
constexpr std::size_t kept_streams = 4;

static_assert(mixer::LayerSamples::chunk_samples == 2 * LayerStream::block_frames,
              "a stream starts at a chunk that is not published, so chunks are whole blocks");

struct StreamedLayer {
  // The first is the stream opened, from the layer's start.
  std::vector<LayerStream> streams;
  std::shared_ptr<mixer::LayerSamples> samples;

  std::uint64_t frames() const { return streams.front().frames(); }
  bool finished() const { return samples->complete(); }
  std::uint64_t first_unrendered(std::uint64_t frame) const { return samples->next_unpublished(2 * frame) / 2; }
  bool rendered_at(std::uint64_t frame) const { return frame < frames() && first_unrendered(frame) != frame; }

  // The frames rendered on from the frame, without a gap; the layer's end counts as
  // endless.
  std::uint64_t rendered_on_from(std::uint64_t frame) const {
    const std::size_t until = samples->readable_until(2 * frame, std::numeric_limits<std::size_t>::max()) / 2;
    return until >= frames() ? std::numeric_limits<std::uint64_t>::max() : until;
  }

  // The next part to render: the first not rendered from the wanted frame on, else
  // the first from the start.
  std::optional<std::uint64_t> next_part(std::uint64_t wanted) const {
    for (const std::uint64_t from : {wanted, std::uint64_t{0}}) {
      if (const std::uint64_t part = first_unrendered(from); part < frames()) return part;
    }
    return std::nullopt;
  }

  // The stream that stands at the frame, or a new one started there.
  LayerStream& stream_at(std::uint64_t frame) {
    for (LayerStream& stream : streams) {
      if (stream.position() == frame) return stream;
    }
    if (streams.size() > kept_streams) streams.erase(streams.begin() + 1);
    streams.push_back(streams.front().from_frame(frame));
    return streams.back();
  }

  // A stream that stands where samples are published has met a part already
  // rendered, and another at the end has nothing more to give.
  void let_go_of_met_streams() {
    for (std::size_t i = streams.size(); i-- > 1;) {
      const std::uint64_t at = streams[i].position();
      if (at >= frames() || rendered_at(at)) streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // Renders and publishes the next part from the wanted frame on, up to `count`
  // frames (a whole number of blocks), to where a part already rendered begins, or
  // to the layer's end. Throws std::bad_alloc when memory runs out.
  void render_round(std::uint64_t wanted, std::uint64_t count, const std::atomic<bool>& stop) {
    const std::optional<std::uint64_t> part = next_part(wanted);
    if (!part) return;
    LayerStream& stream = stream_at(*part);
    const std::uint64_t end = std::min({*part + count, samples->next_published(2 * *part) / 2, frames()});
    while (stream.position() < end && !stop.load(std::memory_order_relaxed)) {
      const std::uint64_t frame = stream.position();
      const std::uint64_t step = std::min(publish_frames, end - frame);
      const std::uint64_t written = stream.render_next(samples->room(2 * frame, 2 * step));
      samples->publish(2 * frame, 2 * written);
    }
    let_go_of_met_streams();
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
      std::vector<LayerStream> streams;
      streams.push_back(std::move(*stream));
      return StreamedLayer{std::move(streams), wanted.samples};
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

  // The frame up to which every layer is rendered from the wanted one on.
  std::uint64_t rendered_from(std::uint64_t wanted) const {
    std::uint64_t until = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t longest = wanted;
    for (const StreamedLayer& layer : layers) {
      until = std::min(until, layer.rendered_on_from(wanted));
      longest = std::max(longest, layer.frames());
    }
    return std::min(until, longest);
  }

  std::expected<void, PlayerError> render(RenderProgress& progress) {
    const std::atomic<bool>& stop = progress.stop;
    std::optional<std::uint64_t> last_wanted;
    std::atomic<bool> out_of_memory = false;
    while (!stop.load(std::memory_order_relaxed)) {
      const std::uint64_t wanted = progress.wanted.load(std::memory_order_acquire);
      const std::uint64_t count = wanted == last_wanted ? round_frames : first_lead_frames;
      last_wanted = wanted;
      detail::in_parallel(layers.size(), [&](std::size_t i) {
        try {
          layers[i].render_round(wanted, count, stop);
        } catch (const std::bad_alloc&) {
          out_of_memory = true;
        } catch (const std::length_error&) {
          out_of_memory = true;
        }
      });
      if (out_of_memory) return std::unexpected(PlayerError::OutOfMemory{});
      if (stop.load(std::memory_order_relaxed)) break;
      progress.frames.store(rendered_from(wanted), std::memory_order_release);
      if (std::ranges::all_of(layers, &StreamedLayer::finished)) {
        progress.finished.store(true, std::memory_order_release);
        break;
      }
    }
    return {};
  }

  std::expected<void, PlayerError> open_and_render(RenderProgress& progress) {
    if (progress.stop.load(std::memory_order_relaxed)) return {};
    if (auto opened = open(); !opened) return opened;
    return render(progress);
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
  result.render = [streams](RenderProgress& progress) { return streams->open_and_render(progress); };
  return result;
}

}  // namespace ostrel::track::player::song_player
