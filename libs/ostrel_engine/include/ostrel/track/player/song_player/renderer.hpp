#pragma once
// What the song player renders with. Every song is rendered whole before it sounds,
// on the user-interface thread or on the next-song thread, so one renderer is shared
// by both and must be safe to call from several threads at once.

#include <expected>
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

class SongRenderer {
 public:
  virtual ~SongRenderer() = default;

  // Every layer of a song as the live mixer takes it: each on its own thread, with its
  // effects, unpanned (the mixer pans live); a muted layer, or an unsoloed one while
  // another is soloed, gives none. The first failing layer's error.
  virtual std::expected<mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const multisong::Layer* const> layers, const RenderContext& context) const = 0;

  // One layer panned as it is, without effects: a transition motif.
  virtual std::expected<std::vector<float>, PlayerError> render_layer(const multisong::Layer& layer,
                                                                      const RenderContext& context) const = 0;

 protected:
  SongRenderer() = default;
  SongRenderer(const SongRenderer&) = default;
  SongRenderer& operator=(const SongRenderer&) = default;
};

}  // namespace ostrel::track::player::song_player
