#include "ostrel/track/player/song_layers.hpp"

#include <cmath>

#include "content_end.hpp"

namespace ostrel::track::player::song_layers {
namespace {

// The tempo span may never be zero: a ramp divides by it.
constexpr float min_tempo_span = 1.1920929e-7f;
constexpr float min_bpm = 1.0f;
constexpr float min_ramp = 0.001f;

detail::ContentIndex index_of(const multisong::TrackSections& document) { return {document.layers, document.motifs}; }

// fmax rather than std::max, so a NaN value gives the floor too.
song::Tempo song_tempo(const multisong::Song& song, float length) {
  return {std::fmax(song.bpm, min_bpm), std::fmax(song.ramp, min_ramp), std::fmax(length, min_tempo_span)};
}

}  // namespace

std::expected<LayerRefs, PlayerError> resolve_layers(const multisong::TrackSections& document,
                                                     std::span<const std::string> names) {
  LayerRefs layers;
  layers.reserve(names.size());
  for (const std::string& name : names) {
    const multisong::Layer* layer = document.layers.get(name);
    if (layer == nullptr) return std::unexpected(PlayerError::UnknownLayer{name});
    layers.push_back(layer);
  }
  return layers;
}

std::expected<SongLayers, PlayerError> resolve_song_layers(const multisong::TrackSections& document, std::string_view name) {
  const multisong::Song* song = document.songs.get(name);
  if (song == nullptr) return std::unexpected(PlayerError::UnknownSong{std::string(name)});
  auto layers = resolve_layers(document, song->layers);
  if (!layers) return std::unexpected(std::move(layers.error()));
  const float length = song_length(document, *song, *layers);
  return SongLayers{std::move(*layers), song_tempo(*song, length), song->params};
}

float song_length(const multisong::TrackSections& document, const multisong::Song& song,
                  std::span<const multisong::Layer* const> layers) {
  if (song.length) return *song.length;
  const detail::ContentIndex index = index_of(document);
  float length = 0.0f;
  for (const multisong::Layer* layer : layers) length = detail::later(length, detail::content_end(index, *layer, {}));
  return length;
}

float layer_content_end_recursive(const multisong::TrackSections& document, const multisong::Layer& layer,
                                  std::span<const std::string> visiting) {
  return detail::content_end(index_of(document), layer, visiting);
}

LayerBindings layer_bindings(std::span<const multisong::Layer* const> layers) {
  LayerBindings bindings;
  for (const multisong::Layer* layer : layers) {
    bindings.volume.push_back(layer->volume_param);
    bindings.pan.push_back(layer->pan_param);
    bindings.cutoff.push_back(layer->cutoff_param);
  }
  return bindings;
}

}  // namespace ostrel::track::player::song_layers
