// A layer's feed is its stream opened from the start, and the streams started from
// where playback went: a render goes on with the stream that stands where it starts,
// and starts another there otherwise (exact to the bit for a layer without effects,
// after a lead-in as long as the effects' tails for one with them). A few streams
// are kept, each standing where it stopped, so that two mixers playing the same song
// at different places, or a loop that comes round again, find theirs.

#include "streamed_layers.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/render.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::player::song_player {

namespace {

using render::LayerStream;

// The streams a feed keeps besides the one it opened.
constexpr std::size_t kept_streams = 4;

static_assert(mixer::LayerSamples::chunk_frames % LayerStream::block_frames == 0,
              "a render starts at a chunk, so chunks are whole blocks");

// What the feeds are opened with, kept for as long as any of them lives: its
// streams read the bank and the folder. The document the layers belong to outlives
// them.
struct OpeningContext {
  std::optional<std::filesystem::path> origin;
  bank::DocumentBank bank;
  song::Tempo tempo;
  ParamMap params;
  std::vector<const multisong::Layer*> heard;
};

class EngineFeed final : public LayerFeed {
 public:
  EngineFeed(std::shared_ptr<const OpeningContext> context, LayerStream opened)
      : context_(std::move(context)), opened_(std::move(opened)) {}

  std::uint64_t frames() const override { return opened_.frames(); }

  std::uint64_t render(std::uint64_t frame, std::span<float> out) override {
    return stream_at(frame).render_next(out);
  }

 private:
  // The stream that stands at the frame, or a new one started there; the oldest
  // is let go to make room.
  LayerStream& stream_at(std::uint64_t frame) {
    const auto standing = std::ranges::find_if(streams_, [&](const LayerStream& s) { return s.position() == frame; });
    if (standing != streams_.end()) {
      std::rotate(streams_.begin(), standing, standing + 1);
      return streams_.front();
    }
    if (streams_.size() >= kept_streams) streams_.pop_back();
    streams_.insert(streams_.begin(), opened_.from_frame(frame));
    return streams_.front();
  }

  std::shared_ptr<const OpeningContext> context_;
  // Never rendered: every other stream starts from it.
  LayerStream opened_;
  // The one rendered last first.
  std::vector<LayerStream> streams_;
};

using OpenResult = std::expected<std::unique_ptr<LayerFeed>, PlayerError>;

OpenResult open_feed(const std::shared_ptr<const OpeningContext>& context, const multisong::Layer& layer) {
  auto stream = LayerStream::open(layer, context->bank, context->origin, context->tempo, context->params, true);
  if (!stream) return std::unexpected(std::move(stream.error()));
  try {
    return std::make_unique<EngineFeed>(context, std::move(*stream));
  } catch (const std::bad_alloc&) {
    return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
  }
}

// Every heard layer opened side by side on the cores; the first failing layer's
// error in layer order.
std::expected<LayerFeeds, PlayerError> open_feeds(const std::shared_ptr<const OpeningContext>& context) {
  // Each opening writes only its own entry.
  std::vector<std::optional<OpenResult>> opened(context->heard.size());
  tamsel::in_parallel(context->heard.size(), [&](std::size_t i) { opened[i] = open_feed(context, *context->heard[i]); });
  LayerFeeds feeds;
  for (std::optional<OpenResult>& feed : opened) {
    if (!*feed) return std::unexpected(std::move(feed->error()));
    feeds.push_back(std::move(**feed));
  }
  return feeds;
}

}  // namespace

StreamedLayers stream_engine_layers(std::span<const multisong::Layer* const> layers, const RenderContext& context) {
  auto opening = std::make_shared<OpeningContext>(
      OpeningContext{context.origin, bank::DocumentBank(context.document), context.tempo, context.params, {}});
  StreamedLayers streamed;
  for (const multisong::Layer* layer : layers) {
    const bool heard = !render::is_silenced(*layer, layers);
    streamed.heard.push_back(heard);
    if (heard) opening->heard.push_back(layer);
  }
  streamed.open = [opening = std::shared_ptr<const OpeningContext>(std::move(opening))] { return open_feeds(opening); };
  return streamed;
}

}  // namespace ostrel::track::player::song_player
