#pragma once
// The small lists the inspector's views derive from the model before they draw:
// pure functions of their input, except the override clean-up, which shortens the
// list it is given.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/sound.hpp"

namespace tavrin::ui::inspector {

// The keys of a map keyed by name, in its (ascending) order.
template <class Map>
std::vector<std::string> names_of(const Map& map) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& [name, value] : map) names.push_back(name);
  return names;
}

// The sounds that sing: those with a voice preset.
std::set<std::string> voice_sounds(const std::map<std::string, ostrel::song::Sound>& sounds);

// Each motif's number of notes.
std::unordered_map<std::string, std::size_t> motif_note_counts(
    const std::map<std::string, std::vector<ostrel::song::Note>>& motifs);

// Whether the override changes anything: skip, or any value set.
bool changes_something(const ostrel::song::NoteOverride& change);
// Removes the overrides that change nothing, keeping the order of the rest; true
// when one went.
bool clean_overrides(std::vector<ostrel::song::NoteOverride>& overrides);

}  // namespace tavrin::ui::inspector
