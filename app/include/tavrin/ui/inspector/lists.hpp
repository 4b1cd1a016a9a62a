#pragma once
// The small lists the inspector's views derive from the model before they draw:
// pure functions of their input, except the override clean-up, which shortens the
// list it is given.

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "ostrel/track/multisong/marker.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::ui::inspector {

// The keys of a map keyed by name, in its (ascending) order.
template <class Map>
std::vector<std::string> names_of(const Map& map) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& [name, value] : map) names.push_back(name);
  return names;
}

// The tags of the song information's tags field: split at commas, trimmed, empty
// pieces dropped.
std::vector<std::string> song_tags(std::string_view text);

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

// The jump's condition in short: "always" without one, else the source, the
// comparison and the value in its shortest form.
std::string condition_label(const ostrel::track::multisong::Jump& jump);

// The song graph's nodes: every song name given, marked as the document's own.
std::vector<std::pair<std::string, bool>> graph_nodes(std::span<const std::string> songs);

// Per song name, its jumps as (target, condition label); empty for a name no song has.
using GraphEdges = std::vector<std::vector<std::pair<std::string, std::string>>>;
GraphEdges graph_edges(std::span<const std::string> songs, const edit_song::Song& model);

// The names of the markers, in marker order.
std::vector<std::string> marker_names(std::span<const ostrel::track::multisong::Marker> markers);

}  // namespace tavrin::ui::inspector
