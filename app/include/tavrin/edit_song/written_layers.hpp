#pragma once
// The model's document in two parts, for a writer that keeps the text of layers it
// wrote before: the layers as the document holds them, and everything else.

#include <functional>
#include <string>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {

// The layers of `Song::build_document`, in their written order: the current song's,
// each name once, then the others; imported ones only when asked for, the layers
// that repeat a name only when not.
void for_each_written_layer(const Song& model, bool include_imported,
                            const std::function<void(const multisong::Layer&)>& visit);

// `Song::build_document` with an empty list of layers.
TrackDocument document_without_layers(const Song& model, bool include_imported);

// The document's own text as its section writer writes it, each layer's lines under
// its heading written by `write_layer`: the layers are written where they are, not
// copied into a document first.
std::string text_with_layers_written_by(const Song& model,
                                        const std::function<void(const multisong::Layer&, std::string&)>& write_layer);

}  // namespace tavrin::edit_song
