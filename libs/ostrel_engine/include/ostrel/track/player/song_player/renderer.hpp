#pragma once
// What the song player renders with. A renderer may stream a song's layers: they
// are then opened and rendered on threads of the player's own, a little ahead of
// what the mixer plays, while the song already plays. Otherwise a song is rendered
// whole before it sounds. One renderer is shared by all of the player's threads and
// must be safe to call from several at once.

#include <cstdint>
#include <expected>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/mixer_build.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"

namespace ostrel::track::player::song_player {

// The surroundings of one render: the document the names are looked up in, the
// folder of relative sample paths, the tempo and the param values.
struct RenderContext {
  const multisong::TrackSections& document;
  const std::optional<std::filesystem::path>& origin;
  const song::Tempo& tempo;
  const ParamMap& params;
};

// One heard layer, opened for streaming: its length, and its frames rendered from
// the first frame of any chunk on.
class LayerFeed {
 public:
  virtual ~LayerFeed() = default;
  // The layer's length in frames, as `render_song_layers` would render it.
  virtual std::uint64_t frames() const = 0;
  // Overwrites `out` with the frames from `frame` on (a multiple of
  // mixer::LayerSamples::chunk_frames), fewer only at the layer's end, and returns
  // how many it wrote. Frames are the same wherever a render starts (to the bit for
  // a layer without effects); going on from where the last render ended is
  // quickest. Called on one thread at a time. Throws std::bad_alloc when memory
  // runs out.
  virtual std::uint64_t render(std::uint64_t frame, std::span<float> out) = 0;

 protected:
  LayerFeed() = default;
  LayerFeed(const LayerFeed&) = default;
  LayerFeed& operator=(const LayerFeed&) = default;
};

using LayerFeeds = std::vector<std::unique_ptr<LayerFeed>>;

// A song's layers to be streamed: which of them are heard, and the work that opens
// those, in song layer order, on a thread of the player's. The work runs once; its
// error is the first failing layer's. It may hold references to the document of the
// render, which outlives it.
struct StreamedLayers {
  std::vector<bool> heard;
  std::function<std::expected<LayerFeeds, PlayerError>()> open;
};

class SongRenderer {
 public:
  virtual ~SongRenderer() = default;

  // Every layer of a song as the live mixer takes it: each on its own thread, with its
  // effects, unpanned (the mixer pans live); a muted layer, or an unsoloed one while
  // another is soloed, gives none. The first failing layer's error.
  virtual std::expected<mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const multisong::Layer* const> layers, const RenderContext& context) const = 0;

  // The layers of `render_song_layers` to be streamed while they play; none when
  // this renderer renders songs whole.
  virtual std::optional<StreamedLayers> stream_song_layers(std::span<const multisong::Layer* const> layers,
                                                           const RenderContext& context) const;

  // One layer panned as it is, without effects: a transition motif.
  virtual std::expected<std::vector<float>, PlayerError> render_layer(const multisong::Layer& layer,
                                                                      const RenderContext& context) const = 0;

 protected:
  SongRenderer() = default;
  SongRenderer(const SongRenderer&) = default;
  SongRenderer& operator=(const SongRenderer&) = default;
};

}  // namespace ostrel::track::player::song_player
