#pragma once
// What the song player renders with. A song entered is opened and rendered on a
// thread of its own while it already plays; the next song is
// rendered whole on the next-song thread. One renderer is shared by all of them and
// must be safe to call from several threads at once.

#include <atomic>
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

// How far the render of a song's layers has come, where playback wants it, and the
// word to stop it.
struct RenderProgress {
  std::atomic<bool> stop = false;
  // The frame playback starts or went on from, rendered before any other: the
  // player moves it on each start and seek.
  std::atomic<std::uint64_t> wanted = 0;
  // Every layer is rendered from the wanted frame up to this frame (or its own end).
  std::atomic<std::uint64_t> frames = 0;
  std::atomic<bool> finished = false;
};

// A song's layers for the live mixer: the samples of each heard layer (whose length
// may be known only once the work has opened it), and the work that opens and renders
// them, to run on a thread of its own while the mixer plays what is there. It renders
// every layer from the wanted frame to a little past it before any layer further,
// then on ahead to the end, then the parts before; when the wanted frame moves to a
// part not rendered yet, that part comes first again. It stops early once told to;
// what it returns is the error of a layer that could not be opened or of a render
// that ran out of memory. No work when the samples came rendered whole. The work may
// hold references to the document of the render, which must outlive it.
struct OpenedLayers {
  mixer_build::SharedLayerSamples samples;
  std::function<std::expected<void, PlayerError>(RenderProgress& progress)> render;
};

class SongRenderer {
 public:
  virtual ~SongRenderer() = default;

  // Every layer of a song as the live mixer takes it: each on its own thread, with its
  // effects, unpanned (the mixer pans live); a muted layer, or an unsoloed one while
  // another is soloed, gives none. The first failing layer's error.
  virtual std::expected<mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const multisong::Layer* const> layers, const RenderContext& context) const = 0;

  // The layers of `render_song_layers` to be rendered while they play. Unless a
  // renderer does better, they are rendered whole at once, and their errors are
  // found here.
  virtual std::expected<OpenedLayers, PlayerError> open_song_layers(std::span<const multisong::Layer* const> layers,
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
