#include "tavrin/playback/motif_song.hpp"

namespace tavrin::playback {

ostrel::song::Sound default_sound() {
  ostrel::song::Sound sound;
  sound.harmonics.push_back({"sine", 1.0f, 1.0f, 0.0f});
  sound.attack = {0.01f, ostrel::song::CurveShape::linear()};
  sound.decay = {0.2f, ostrel::song::CurveShape::linear()};
  sound.release = {0.0f, ostrel::song::CurveShape::linear()};
  sound.sustain = 1.0f;
  sound.volume = 1.0f;
  return sound;
}

edit_song::Song motif_song(const edit_song::Song& model, const std::string& motif, const std::string& sound,
                           const std::string& layer_name) {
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
