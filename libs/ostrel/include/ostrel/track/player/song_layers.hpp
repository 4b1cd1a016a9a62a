#pragma once
// A song ready to render: its layer names resolved to the document's layers, its
// length in beats and the tempo that turns its beats into seconds.

#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/binding.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::track::player::song_layers {

// Layers of the document in a song's `@layer` order; never null.
using LayerRefs = std::vector<const multisong::Layer*>;

struct SongLayers {
  LayerRefs layers;  // a name listed twice is here twice
  song::Tempo tempo;
  std::map<std::string, float> params;  // the song's params at their default values
};

// What the live player binds to params, one entry per layer in layer order.
struct LayerBindings {
  std::vector<std::optional<song::VolumeBinding>> volume;
  std::vector<std::optional<song::PanBinding>> pan;
  std::vector<std::optional<song::CutoffBinding>> cutoff;
};

// The first layer of each name, or "unknown layer '{}'" for the first name the
// document does not define.
std::expected<LayerRefs, PlayerError> resolve_layers(const multisong::TrackSections& document,
                                                     std::span<const std::string> names);

// The named song's layers, tempo and params, or "unknown song '{}'" or the error of
// `resolve_layers`.
std::expected<SongLayers, PlayerError> resolve_song_layers(const multisong::TrackSections& document, std::string_view song);

// The song's own length when it sets one, else the latest content end over the
// given layers, from 0; a layer whose end is not a number changes nothing.
float song_length(const multisong::TrackSections& document, const multisong::Song& song, std::span<const multisong::Layer* const> layers);

// The latest end beat of the layer's notes, motif placements and subtrack placements,
// from 0. Placements of missing motifs count from their start; subtrack placements
// of missing layers, or of layers in `visiting` or already on the chain being
// followed, are left out, so the walk ends on any document.
float layer_content_end_recursive(const multisong::TrackSections& document, const multisong::Layer& layer,
                                  std::span<const std::string> visiting);

LayerBindings layer_bindings(std::span<const multisong::Layer* const> layers);

}  // namespace ostrel::track::player::song_layers
