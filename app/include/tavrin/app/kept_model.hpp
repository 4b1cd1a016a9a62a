#pragma once
// A model as the undo history keeps it. Layers hold nearly all of a large model and
// an edit touches few of them: a state shares, never copies, each layer that is as
// it was in the state before it, so taking the state after an edit copies only the
// layers that edit changed and what lies beside the layers.

#include <cstddef>
#include <memory>
#include <vector>

#include "tavrin/edit_song/song.hpp"

namespace tavrin {

class KeptModel {
 public:
  using Layers = std::vector<std::shared_ptr<const ostrel::track::multisong::Layer>>;

  // An empty model.
  KeptModel();
  // The model, sharing with `before` (when given) every layer it holds unchanged.
  KeptModel(const edit_song::Song& model, const KeptModel* before);

  // The model as it was kept.
  edit_song::Song song() const;

  bool operator==(const edit_song::Song& model) const;

  // Whether either list holds the layer as it is: the one at that place of the
  // song's list first, then any of its name.
  bool holds_layer(const ostrel::track::multisong::Layer& layer, std::size_t place) const;

  // The song's layers and the others, each shared by every state that holds it as it
  // is: a layer that is the same object in two states did not change between them.
  const Layers& layers() const { return layers_; }
  const Layers& other_layers() const { return other_layers_; }

 private:

  std::shared_ptr<const edit_song::Song> rest_;  // the model without its layers
  Layers layers_;
  Layers other_layers_;
};

}  // namespace tavrin
