// The sound that previews, new notes and stingers fall back on.

#include "tavrin/app/app.hpp"
#include "tavrin/app/default_sound.hpp"

namespace tavrin {

// Builds a plain sine at full sustain and volume, with linear curves and an immediate release.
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

// A model with sounds is left alone and its first key returned. Only an empty table gains
// "default", also entered in own_sounds; the change is not committed here.
std::string App::ensure_default_sound() {
  auto& sounds = model().sounds;
  if (!sounds.empty()) return sounds.begin()->first;
  sounds.emplace("default", default_sound());
  model().own_sounds.insert("default");
  return "default";
}

// The choice is checked again on each call, since its sound may have left the model.
std::string App::active_sound_name() {
  if (chosen_sound && model().sounds.contains(*chosen_sound)) return *chosen_sound;
  chosen_sound = ensure_default_sound();
  return *chosen_sound;
}

}  // namespace tavrin
