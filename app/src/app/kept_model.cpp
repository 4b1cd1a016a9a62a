/*
 * Keeps a past state of the song model while sharing its unchanged layers with the state kept
 * before. Construction copies everything but the layers into rest_, then takes each layer from the
 * earlier state if an equal one is found there, and copies it otherwise. Shared layers are const,
 * so no state can alter another through them, and each lives as long as some state holds it.
 * song() joins the parts into a model of its own again.
 */
#include "tavrin/app/kept_model.hpp"

#include <algorithm>
#include <cstddef>

namespace tavrin {
namespace {

using Layer = ostrel::track::multisong::Layer;
using Layers = std::vector<std::shared_ptr<const Layer>>;

// Every member of the model but its two lists of layers. A member added to the
// model must be copied here too, which the size check recalls.
edit_song::Song kept_model_without_layers(const edit_song::Song& model) {
  // A member left out would be lost when song() restores the model, and operator== would not
  // notice, since both of its sides come from this function.
  static_assert(sizeof(edit_song::Song) == 2464, "copy the new member of the model here");
  edit_song::Song rest;
  rest.bpm = model.bpm;
  rest.tempo_ramp = model.tempo_ramp;
  rest.tempo_param = model.tempo_param;
  rest.length = model.length;
  rest.signature = model.signature;
  rest.params = model.params;
  rest.jumps = model.jumps;
  rest.jumps_at = model.jumps_at;
  rest.markers = model.markers;
  rest.seed = model.seed;
  rest.subtitles = model.subtitles;
  rest.sounds = model.sounds;
  rest.tunings = model.tunings;
  rest.scales = model.scales;
  rest.samples = model.samples;
  rest.waves = model.waves;
  rest.motifs = model.motifs;
  rest.snapshots = model.snapshots;
  rest.reverbs = model.reverbs;
  rest.own_sounds = model.own_sounds;
  rest.sound_origins = model.sound_origins;
  rest.motif_origins = model.motif_origins;
  rest.tuning_origins = model.tuning_origins;
  rest.scale_origins = model.scale_origins;
  rest.sample_origins = model.sample_origins;
  rest.wave_origins = model.wave_origins;
  rest.layer_origins = model.layer_origins;
  rest.snapshot_origins = model.snapshot_origins;
  rest.reverb_origins = model.reverb_origins;
  rest.imports = model.imports;
  rest.meta = model.meta;
  rest.unknown_sections = model.unknown_sections;
  rest.preamble = model.preamble;
  rest.repeated_items = model.repeated_items;
  rest.song_name = model.song_name;
  rest.song_order = model.song_order;
  rest.other_songs = model.other_songs;
  rest.imported_songs = model.imported_songs;
  rest.imported_song_origins = model.imported_song_origins;
  return rest;
}

// The layer kept before that equals `layer`: the one at the same place, else one
// of the same name; none when it changed or is new.
std::shared_ptr<const Layer> kept_layer_like(const Layer& layer, std::size_t place, const Layers& before) {
  // An edit that leaves the order of layers alone finds its unchanged layers here, without a
  // search.
  if (place < before.size() && *before[place] == layer) return before[place];
  // When X is put before A and B, A now stands at place 1, where B was kept, and is found by name
  // at place 0. Comparing names first passes over most other layers before the full comparison.
  const auto same =
      std::ranges::find_if(before, [&](const auto& kept) { return kept->name == layer.name && *kept == layer; });
  return same == before.end() ? nullptr : *same;
}

Layers kept_layers(const std::vector<Layer>& layers, const Layers* before) {
  Layers kept;
  kept.reserve(layers.size());
  for (std::size_t place = 0; place < layers.size(); ++place) {
    std::shared_ptr<const Layer> shared = before ? kept_layer_like(layers[place], place, *before) : nullptr;
    // With no earlier state each layer is copied. If one of three layers changed, two are shared
    // and one is allocated.
    kept.push_back(shared ? std::move(shared) : std::make_shared<const Layer>(layers[place]));
  }
  return kept;
}

std::vector<Layer> copied_layers(const Layers& kept) {
  std::vector<Layer> layers;
  layers.reserve(kept.size());
  for (const auto& layer : kept) layers.push_back(*layer);
  return layers;
}

bool same_layers(const Layers& kept, const std::vector<Layer>& layers) {
  // Place matters here: the same layers in another order, or a different number of them, are not
  // equal.
  return std::ranges::equal(kept, layers, [](const auto& one, const auto& other) { return *one == other; });
}

}  // namespace

// Even the empty state gets a rest_, because song() and operator== dereference it without a test.
KeptModel::KeptModel() : rest_(std::make_shared<const edit_song::Song>()) {}

// The earlier state is needed only during construction, as shared layers are held by their own
// pointers. Each list is matched against its own counterpart, so a layer that moved between layers
// and other_layers is copied.
KeptModel::KeptModel(const edit_song::Song& model, const KeptModel* before)
    : rest_(std::make_shared<const edit_song::Song>(kept_model_without_layers(model))),
      layers_(kept_layers(model.layers, before ? &before->layers_ : nullptr)),
      other_layers_(kept_layers(model.other_layers, before ? &before->other_layers_ : nullptr)) {}

// The layers are copied out of their pointers, so the caller may edit the result while the kept
// state stays as it was.
edit_song::Song KeptModel::song() const {
  edit_song::Song model = *rest_;
  model.layers = copied_layers(layers_);
  model.other_layers = copied_layers(other_layers_);
  return model;
}

bool KeptModel::operator==(const edit_song::Song& model) const {
  return kept_model_without_layers(model) == *rest_ && same_layers(layers_, model.layers) &&
         same_layers(other_layers_, model.other_layers);
}

bool KeptModel::holds_layer(const Layer& layer, std::size_t place) const {
  // The place refers to layers alone. For other_layers the list's own size is passed, which fails
  // the test by place and leaves the search by name.
  return kept_layer_like(layer, place, layers_) != nullptr ||
         kept_layer_like(layer, other_layers_.size(), other_layers_) != nullptr;
}

}  // namespace tavrin
