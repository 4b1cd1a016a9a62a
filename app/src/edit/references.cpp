/*
 * Keeps the names that link parts of a song model in step when a sound, wave, scale, tuning, motif
 * or layer is renamed or dropped. Names match exactly, and most of the work goes through two
 * shared walks, one over layers and one over jumps. Renames rewrite matches in place, while the
 * drop functions clear, replace or erase them and return how many they changed. The map entries
 * that define sounds, waves, scales, tunings and motifs keep their keys here, so a caller changes
 * those separately.
 */
#include "tavrin/edit/references.hpp"

#include <algorithm>

namespace tavrin::editing {

namespace {

namespace multisong = ostrel::track::multisong;

// Model is deduced as const or not, so the queries and the edits share this walk. It takes in the
// current song's layers and those held in other_layers.
template <class Model, class Visit>
void for_each_layer(Model& model, Visit visit) {
  for (auto& layer : model.layers) visit(layer);
  for (auto& layer : model.other_layers) visit(layer);
}

// Jumps belong to songs, so the current song's two lists are visited first and then those of each
// entry in other_songs. A JumpAt is visited through the Jump inside it.
template <class Visit>
void for_each_jump(edit_song::Song& model, Visit visit) {
  auto visit_song = [&](std::vector<multisong::Jump>& jumps, std::vector<multisong::JumpAt>& jumps_at) {
    for (multisong::Jump& jump : jumps) visit(jump);
    for (multisong::JumpAt& jump_at : jumps_at) visit(jump_at.jump);
  };
  visit_song(model.jumps, model.jumps_at);
  for (auto& [name, song] : model.other_songs) visit_song(song.jumps, song.jumps_at);
}

void replace(std::string& name, const std::string& from, const std::string& to) {
  if (name == from) name = to;
}

// An empty optional never equals a string, so an unset name stays unset.
void replace(std::optional<std::string>& name, const std::string& from, const std::string& to) {
  if (name == from) name = to;
}

// Clears the name when it is the one given; counts what it cleared.
std::size_t clear(std::optional<std::string>& name, const std::string& dropped) {
  if (name != dropped) return 0;
  name.reset();
  return 1;
}

// The optional name that a layer, a motif placement and a subtrack placement each
// hold for one kind of item.
struct OptionalNames {
  std::optional<std::string> multisong::Layer::* layer;
  std::optional<std::string> ostrel::song::MotifInstance::* motif;
  std::optional<std::string> ostrel::song::SubtrackInstance::* subtrack;
};

// Layers call this field scale and placements call it snap; the member pointers let one rename and
// one drop serve both scales and tunings.
constexpr OptionalNames scale_fields{&multisong::Layer::scale, &ostrel::song::MotifInstance::snap,
                                     &ostrel::song::SubtrackInstance::snap};
constexpr OptionalNames tuning_fields{&multisong::Layer::tuning, &ostrel::song::MotifInstance::tuning,
                                      &ostrel::song::SubtrackInstance::tuning};

void rename_fields(edit_song::Song& model, const OptionalNames& fields, const std::string& from,
                   const std::string& to) {
  for_each_layer(model, [&](multisong::Layer& layer) {
    replace(layer.*fields.layer, from, to);
    for (auto& placement : layer.motifs) replace(placement.*fields.motif, from, to);
    for (auto& placement : layer.subtracks) replace(placement.*fields.subtrack, from, to);
  });
}

// Counts cleared fields, not layers: a layer with the scale set on itself and on two of its motif
// placements adds 3.
std::size_t drop_fields(edit_song::Song& model, const OptionalNames& fields, const std::string& name) {
  std::size_t count = 0;
  for_each_layer(model, [&](multisong::Layer& layer) {
    count += clear(layer.*fields.layer, name);
    for (auto& placement : layer.motifs) count += clear(placement.*fields.motif, name);
    for (auto& placement : layer.subtracks) count += clear(placement.*fields.subtrack, name);
  });
  return count;
}

}  // namespace

void rename_sound_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  // The new name joins own_sounds only if the old one was there, so an imported sound does not
  // become one of the document's own, which would write it into the song's text.
  if (model.own_sounds.erase(from) > 0) model.own_sounds.insert(to);
  for_each_layer(model, [&](multisong::Layer& layer) {
    const auto plays_it = [&](const ostrel::song::Note& note) { return note.sound == from; };
    // The notes are opened for editing only in layers where at least one plays the sound.
    if (std::ranges::any_of(layer.notes, plays_it)) {
      // The renamed notes share one copy of the new name, as those read from a file do.
      const tamsel::SharedText renamed(to);
      for (auto& note : layer.notes.edit()) {
        if (plays_it(note)) note.sound = renamed;
      }
    }
    for (auto& placement : layer.motifs) replace(placement.sound, from, to);
    for (auto& placement : layer.subtracks) replace(placement.sound, from, to);
  });
  // A jump's transition can name a sound too, and it is optional, so it is tested before use.
  for_each_jump(model, [&](multisong::Jump& jump) {
    if (jump.transition) replace(jump.transition->sound, from, to);
  });
}

// Each matching note or motif placement counts once: three notes and one placement give 4.
std::size_t count_sound_uses(const edit_song::Song& model, const std::string& name) {
  std::size_t count = 0;
  for_each_layer(model, [&](const multisong::Layer& layer) {
    const auto plays_it = [&](const ostrel::song::Note& note) { return note.sound == name; };
    count += static_cast<std::size_t>(std::ranges::count_if(layer.notes, plays_it));
    count += static_cast<std::size_t>(std::ranges::count(layer.motifs, name, &ostrel::song::MotifInstance::sound));
  });
  return count;
}

void rename_wave_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  for (auto& [name, sound] : model.sounds) {
    for (auto& harmonic : sound.harmonics) replace(harmonic.wave, from, to);
  }
}

// A harmonic needs some wave, so it falls back to "sine" instead of being cleared. Dropping "sine"
// itself therefore changes no harmonic but still counts the matches.
std::size_t drop_wave_references(edit_song::Song& model, const std::string& name) {
  std::size_t count = 0;
  for (auto& [sound_name, sound] : model.sounds) {
    for (auto& harmonic : sound.harmonics) {
      if (harmonic.wave != name) continue;
      harmonic.wave = "sine";
      ++count;
    }
  }
  return count;
}

void rename_scale_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  rename_fields(model, scale_fields, from, to);
}

std::size_t drop_scale_references(edit_song::Song& model, const std::string& name) {
  return drop_fields(model, scale_fields, name);
}

void rename_tuning_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  rename_fields(model, tuning_fields, from, to);
}

std::size_t drop_tuning_references(edit_song::Song& model, const std::string& name) {
  return drop_fields(model, tuning_fields, name);
}

void rename_motif_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  for_each_layer(model, [&](multisong::Layer& layer) {
    for (auto& placement : layer.motifs) replace(placement.motif, from, to);
  });
  for_each_jump(model, [&](multisong::Jump& jump) {
    if (jump.transition) replace(jump.transition->motif, from, to);
  });
}

// A placement is nothing without its motif, so the whole placement goes. A jump loses only its
// transition and still jumps; both kinds add to the count.
std::size_t drop_motif_references(edit_song::Song& model, const std::string& name) {
  std::size_t count = 0;
  for_each_layer(model, [&](multisong::Layer& layer) {
    count += std::erase_if(layer.motifs, [&](const ostrel::song::MotifInstance& placement) {
      return placement.motif == name;
    });
  });
  for_each_jump(model, [&](multisong::Jump& jump) {
    if (!jump.transition || jump.transition->motif != name) return;
    jump.transition.reset();
    ++count;
  });
  return count;
}

// The current song may hold the same layer more than once, and each copy is renamed. Other songs
// keep their layers as lists of names, so those lists must change as well or they would no longer
// find the layer.
void rename_layer_references(edit_song::Song& model, const std::string& from, const std::string& to) {
  for_each_layer(model, [&](multisong::Layer& layer) {
    replace(layer.name, from, to);
    for (auto& placement : layer.subtracks) replace(placement.layer, from, to);
  });
  for (auto& [name, song] : model.other_songs) {
    for (std::string& layer : song.layers) replace(layer, from, to);
  }
}

// Takes out each occurrence of the name from the other songs' lists. The layers themselves and
// their subtrack placements are untouched; drop_subtrack_placements handles the latter.
void forget_layer_reference(edit_song::Song& model, const std::string& name) {
  for (auto& [song_name, song] : model.other_songs) std::erase(song.layers, name);
}

// Matches on the layer a placement plays, not on the layer that holds it.
std::size_t drop_subtrack_placements(edit_song::Song& model, const std::string& name) {
  std::size_t count = 0;
  for_each_layer(model, [&](multisong::Layer& layer) {
    count += std::erase_if(layer.subtracks, [&](const ostrel::song::SubtrackInstance& placement) {
      return placement.layer == name;
    });
  });
  return count;
}

bool placed_as_subtrack(const edit_song::Song& model, const std::string& name) {
  bool placed = false;
  for_each_layer(model, [&](const multisong::Layer& layer) {
    // The walk cannot stop early, but once a placement is found the || skips the remaining
    // searches.
    placed = placed || std::ranges::find(layer.subtracks, name, &ostrel::song::SubtrackInstance::layer) !=
                           layer.subtracks.end();
  });
  return placed;
}

// Looks in other_layers too, since a name identifies a layer across songs and not just within the
// current one.
bool layer_name_taken(const edit_song::Song& model, const std::string& name) {
  bool taken = false;
  for_each_layer(model, [&](const multisong::Layer& layer) { taken = taken || layer.name == name; });
  return taken;
}

}  // namespace tavrin::editing
