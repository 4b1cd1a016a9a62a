#include "tavrin/ui/inspector/lists.hpp"

#include <variant>

#include "ostrel/track/format/float_text.hpp"
#include "tamsel/overloaded.hpp"
#include "tavrin/settings/comma_list.hpp"

namespace tavrin::ui::inspector {

namespace multisong = ostrel::track::multisong;

std::vector<std::string> song_tags(std::string_view text) { return settings::comma_list(text); }

std::set<std::string> voice_sounds(const std::map<std::string, ostrel::song::Sound>& sounds) {
  std::set<std::string> singing;
  for (const auto& [name, sound] : sounds) {
    if (!sound.voice.empty()) singing.insert(name);
  }
  return singing;
}

std::unordered_map<std::string, std::size_t> motif_note_counts(
    const std::map<std::string, std::vector<ostrel::song::Note>>& motifs) {
  std::unordered_map<std::string, std::size_t> counts;
  for (const auto& [name, notes] : motifs) counts.emplace(name, notes.size());
  return counts;
}

bool changes_something(const ostrel::song::NoteOverride& change) {
  return change.skip || change.text || change.pitch_curve || change.pitch || change.start || change.glide ||
         change.volume || change.duration;
}

bool clean_overrides(std::vector<ostrel::song::NoteOverride>& overrides) {
  return std::erase_if(overrides, [](const ostrel::song::NoteOverride& change) { return !changes_something(change); }) >
         0;
}

std::string condition_label(const multisong::Jump& jump) {
  if (!jump.condition) return "always";
  const std::string source = std::visit(tamsel::Overloaded{
                                            [](const multisong::ConditionSource::Param& param) { return param.name; },
                                            [](const multisong::ConditionSource::Plays&) { return std::string("plays"); },
                                            [](const multisong::ConditionSource::Random&) { return std::string("random"); },
                                        },
                                        jump.condition->source.kind);
  return source + " " + std::string(multisong::comparison_symbol(jump.condition->comparison)) + " " +
         ostrel::track::format::trim_float(jump.condition->value);
}

std::vector<std::pair<std::string, bool>> graph_nodes(std::span<const std::string> songs) {
  std::vector<std::pair<std::string, bool>> nodes;
  for (const std::string& name : songs) nodes.emplace_back(name, true);
  return nodes;
}

GraphEdges graph_edges(std::span<const std::string> songs, const edit_song::Song& model) {
  GraphEdges edges;
  for (const std::string& name : songs) {
    auto& from_song = edges.emplace_back();
    for (const multisong::Jump& jump : model.jumps_of(name).value_or(std::vector<multisong::Jump>{})) {
      from_song.emplace_back(jump.target, condition_label(jump));
    }
  }
  return edges;
}

std::vector<std::string> marker_names(std::span<const multisong::Marker> markers) {
  std::vector<std::string> names;
  for (const multisong::Marker& marker : markers) names.push_back(marker.name);
  return names;
}

}  // namespace tavrin::ui::inspector
