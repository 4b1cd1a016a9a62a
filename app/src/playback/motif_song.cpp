/*
 * Makes a song with one layer that holds a single motif, so the motif can be played alone.
 */
#include "tavrin/playback/motif_song.hpp"

namespace tavrin::playback {

edit_song::Song motif_song(const edit_song::Song& model, const std::string& motif, const std::string& sound,
                           const std::string& layer_name) {
  // Works on a copy, so everything but layers and jumps carries over.
  edit_song::Song alone = model;
  alone.layers.clear();
  alone.jumps.clear();
  ostrel::track::multisong::Layer layer(layer_name);
  ostrel::song::MotifInstance instance;
  instance.motif = motif;
  instance.sound = sound;
  layer.motifs.push_back(std::move(instance));
  alone.layers.push_back(std::move(layer));
  return alone;
}

}  // namespace tavrin::playback
