/*
 * Finds the sound for a new note or clip and adds one to an empty model, so there is a name to
 * give it.
 */
#include "new_note_sound.hpp"

namespace tavrin::new_note_sound {

std::string ensure_sound(App& app) {
  auto& sounds = app.model().sounds;
  if (!sounds.empty()) return sounds.begin()->first;
  ostrel::song::Sound sine;
  sine.harmonics.push_back({.wave = "sine", .multiplier = 1.0f, .weight = 1.0f, .duty = 0.0f});
  sounds.emplace("default", std::move(sine));
  app.model().own_sounds.insert("default");
  return "default";
}

std::string active_sound(App& app) {
  // A choice can outlast its sound, so it is checked against the model on each call.
  if (app.chosen_sound && app.model().sounds.contains(*app.chosen_sound)) return *app.chosen_sound;
  app.chosen_sound = ensure_sound(app);
  return *app.chosen_sound;
}

}  // namespace tavrin::new_note_sound
