/*
 * Looks up the layers a song names and works out the song's length, tempo and parameter bindings
 * from them. resolve_song_layers ties the steps together: the layers come first, the length is
 * measured over them, and the tempo needs that length. A missing song or layer ends the work with
 * an error. The resolved layers are pointers into the document, which must outlive them.
 */
#include "ostrel/track/player/song_layers.hpp"

#include <cmath>

#include "content_end.hpp"
#include "ostrel/song/playable_tempo.hpp"

namespace ostrel::track::player::song_layers {
namespace {

// The index holds pointers to the document's layers and views of its names, so it must not outlive
// the document.
detail::ContentIndex index_of(const multisong::TrackSections& document) { return {document.layers, document.motifs}; }

song::Tempo song_tempo(const multisong::Song& song, float length) {
  return song::playable_tempo(song.bpm, song.ramp, length);
}

}  // namespace

// Keeps the order and the repeats of the names, and stops at the first one that is missing.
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
  // Measured before the layers are moved into the result below.
  const float length = song_length(document, *song, *layers);
  return SongLayers{std::move(*layers), song_tempo(*song, length), song->params};
}

// A written length wins, even over longer content. Otherwise the latest layer end counts: ends at
// beats 12 and 16 give 16, and no layers give 0. One index serves all the layers.
float song_length(const multisong::TrackSections& document, const multisong::Song& song,
                  std::span<const multisong::Layer* const> layers) {
  if (song.length) return *song.length;
  const detail::ContentIndex index = index_of(document);
  float length = 0.0f;
  for (const multisong::Layer* layer : layers) length = detail::later(length, detail::content_end(index, *layer, {}));
  return length;
}

// Builds a fresh index on each call, so measuring many layers costs less through song_length.
float layer_content_end_recursive(const multisong::TrackSections& document, const multisong::Layer& layer,
                                  std::span<const std::string> visiting) {
  return detail::content_end(index_of(document), layer, visiting);
}

// The three lists run in parallel: entry i of each belongs to layer i.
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
