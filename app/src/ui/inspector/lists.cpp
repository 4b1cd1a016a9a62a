/*
 * Small helpers that sum up sounds and motifs for lists and drop note overrides that change
 * nothing.
 */
#include "tavrin/ui/inspector/lists.hpp"

namespace tavrin::ui::inspector {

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

// Must name each field an override can set: clean_overrides erases whatever fails this test, so a
// field left out here would cost the overrides that set nothing else.
bool changes_something(const ostrel::song::NoteOverride& change) {
  return change.skip || change.text || change.pitch_curve || change.pitch || change.start || change.glide ||
         change.volume || change.duration;
}

// Returns true if at least one override was erased.
bool clean_overrides(std::vector<ostrel::song::NoteOverride>& overrides) {
  return std::erase_if(overrides, [](const ostrel::song::NoteOverride& change) { return !changes_something(change); }) >
         0;
}

}  // namespace tavrin::ui::inspector
