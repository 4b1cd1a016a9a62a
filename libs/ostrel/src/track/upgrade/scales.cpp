/*
 * Splits each tuning that holds both a grid and a scale into a grid tuning and a scale of the same
 * name, and moves the pitches written in its degrees onto the grid. upgrade_scale_tunings first
 * builds the table of splits and the map from motif to tuning, then hands them to passes that edit
 * the sections in place. Order matters: the motif map must be built before placements lose their
 * tunings, and overrides must be remapped while the notes they are measured from still hold old
 * pitches.
 */
#include "ostrel/track/upgrade/scales.hpp"

#include <algorithm>
#include <span>

#include "ostrel/track/upgrade/pitch_remap.hpp"

namespace ostrel::track::upgrade {
namespace {

using multisong::Layer;
using multisong::TrackSections;

// Returns a reference to one of the two optionals passed in, so a change to that optional shows
// through the result.
const std::optional<std::string>& effective_tuning(const std::optional<std::string>& own, const Layer& layer) {
  return own ? own : layer.tuning;
}

// The split tunings by name; a repeated name keeps its first split.
class Splits {
 public:
  Splits(const TrackSections& sections, std::size_t grid_size) {
    for (const auto& tuning : sections.tunings.items) {
      auto split = tuning.value.split_grid_and_scale(grid_size);
      if (!split) continue;
      if (!find(tuning.name)) by_name_.emplace(tuning.name, *split);
      // A repeated name is listed here each time it splits, although by_name_ holds it once.
      names_.push_back(tuning.name);
    }
  }

  // A missing name and a tuning that doesn't split both give nullptr, so callers needn't tell them
  // apart. The pointer leads into by_name_, which doesn't change after construction.
  const song::GridAndScale* find(const std::optional<std::string>& name) const {
    if (!name) return nullptr;
    const auto found = by_name_.find(*name);
    return found == by_name_.end() ? nullptr : &found->second;
  }

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::map<std::string, song::GridAndScale> by_name_;
  std::vector<std::string> names_;
};

// Motif name to the first split tuning it is placed under.
std::map<std::string, std::string> conversion_tunings(const TrackSections& sections, const Splits& splits) {
  std::map<std::string, std::string> conversions;
  for (const auto& [motif, tunings] : motif_tunings(sections)) {
    // For a motif placed under no tuning, then an unsplit one, then a split one, the third is
    // chosen. A match has a value, because find gives nullptr for an empty optional, and so
    // **first may be read.
    const auto first = std::ranges::find_if(tunings, [&](const auto& tuning) { return splits.find(tuning) != nullptr; });
    if (first != tunings.end()) conversions.emplace(motif, **first);
  }
  return conversions;
}

// Anchors by item name, the first item of a name counting.
template <class T>
std::map<std::string, std::vector<Anchor>> anchors_by_name(const quillet::SectionList<T>& list) {
  std::map<std::string, std::vector<Anchor>> anchors;
  for (const auto& item : list.items) anchors.try_emplace(item.name, play_order_anchors(item.value.notes));
  return anchors;
}

// The span points into the map, which has to outlive it. An unknown name gives nullopt and an item
// without notes an empty span; remap_overrides finds no anchor in either case.
std::optional<std::span<const Anchor>> anchors_of(const std::map<std::string, std::vector<Anchor>>& anchors,
                                                  const std::string& name) {
  const auto found = anchors.find(name);
  if (found == anchors.end()) return std::nullopt;
  return std::span<const Anchor>(found->second);
}

// Placements under another split tuning than their motif's are snapped to it instead.
void snap_foreign_placements(TrackSections& sections, const Splits& splits,
                             const std::map<std::string, std::string>& conversions) {
  for (auto& layer : sections.layers.items) {
    for (song::MotifInstance& placement : layer.value.motifs) {
      const auto conversion = conversions.find(placement.motif);
      if (conversion == conversions.end()) continue;
      const auto& tuning = effective_tuning(placement.tuning, layer.value);
      if (splits.find(tuning) && *tuning != conversion->second) {
        // tuning may refer to placement.tuning itself, so the name must be copied into snap before
        // the reset clears it.
        placement.snap = *tuning;
        placement.tuning.reset();
      }
    }
  }
}

void remap_placement_overrides(TrackSections& sections, const Splits& splits,
                               const std::map<std::string, std::string>& conversions) {
  // These anchors are copies of the pitches as they stand now. Taken after remap_layers or
  // remap_motifs they would hold mapped pitches, which remap_override would map a second time.
  const auto layer_anchors = anchors_by_name(sections.layers);
  const auto motif_anchors = anchors_by_name(sections.motifs);
  for (auto& layer : sections.layers.items) {
    for (song::MotifInstance& placement : layer.value.motifs) {
      const auto conversion = conversions.find(placement.motif);
      if (conversion == conversions.end()) continue;
      // Uses the motif's split even where the placement has another tuning, since remap_motifs
      // moves the motif's notes by that same split. The lookup can't be null: conversions holds
      // only names found in splits.
      remap_overrides(placement.overrides, anchors_of(motif_anchors, placement.motif),
                      *splits.find(conversion->second));
    }
    for (song::SubtrackInstance& placement : layer.value.subtracks) {
      // A subtrack has no conversion of its own, so the split comes from the placement's tuning
      // or, failing that, the tuning of the layer it sits in.
      const auto* split = splits.find(effective_tuning(placement.tuning, layer.value));
      if (split) remap_overrides(placement.overrides, anchors_of(layer_anchors, placement.layer), *split);
    }
  }
}

void remap_layers(TrackSections& sections, const Splits& splits) {
  for (auto& layer : sections.layers.items) {
    const auto* split = splits.find(layer.value.tuning);
    if (!split) continue;
    for (song::Note& note : layer.value.notes.edit()) remap_note(note, *split);
    for (song::MotifInstance& placement : layer.value.motifs) placement.transpose = map_pitch(*split, placement.transpose);
    // replace_tunings_and_add_scales gives the new scale the tuning's name, so one name now serves
    // both fields.
    layer.value.scale = layer.value.tuning;
  }
}

void remap_motifs(TrackSections& sections, const Splits& splits,
                  const std::map<std::string, std::string>& conversions) {
  for (auto& motif : sections.motifs.items) {
    const auto conversion = conversions.find(motif.name);
    if (conversion == conversions.end()) continue;
    // A motif's notes are shared by its placements, so they are remapped once with a single split.
    // A motif that isn't placed under a split tuning was skipped above and keeps its pitches.
    for (song::Note& note : motif.value.notes) remap_note(note, *splits.find(conversion->second));
  }
}

void replace_tunings_and_add_scales(TrackSections& sections, const Splits& splits, std::size_t grid_size) {
  for (auto& tuning : sections.tunings.items) {
    // Each item by its own split: a repeated name may hold a different tuning.
    if (auto split = tuning.value.split_grid_and_scale(grid_size)) tuning.value = std::move(split->grid);
  }
  for (const std::string& name : splits.names()) {
    // A scale the document already has under this name is kept. The check also stops a repeated
    // tuning name from adding its scale twice.
    if (sections.scales.get(name)) continue;
    sections.scales.items.push_back({name, song::Scale{splits.find(name)->slots}, std::nullopt});
  }
}

}  // namespace

std::map<std::string, std::vector<std::optional<std::string>>> motif_tunings(const TrackSections& sections) {
  std::map<std::string, std::vector<std::optional<std::string>>> tunings;
  for (const auto& layer : sections.layers.items) {
    for (const song::MotifInstance& placement : layer.value.motifs) {
      auto& list = tunings[placement.motif];
      const auto& tuning = effective_tuning(placement.tuning, layer.value);
      // The list keeps the order of first use, which conversion_tunings depends on to pick the
      // first split tuning. Placements under none, 'a', 'a' and 'b' give none, 'a', 'b'.
      if (std::ranges::find(list, tuning) == list.end()) list.push_back(tuning);
    }
  }
  return tunings;
}

// Takes the first named tuning whether or not it splits, unlike conversion_tunings. A motif placed
// only without a tuning has no entry.
std::map<std::string, std::string> motif_placement_tunings(const TrackSections& sections) {
  std::map<std::string, std::string> first;
  for (const auto& [motif, tunings] : motif_tunings(sections)) {
    const auto named = std::ranges::find_if(tunings, [](const auto& tuning) { return tuning.has_value(); });
    if (named != tunings.end()) first.emplace(motif, **named);
  }
  return first;
}

std::vector<std::string> upgrade_scale_tunings(TrackSections& sections, std::size_t grid_size) {
  const Splits splits(sections, grid_size);
  // Nothing has been edited yet, so a document without split tunings is left exactly as it was.
  if (splits.names().empty()) return {};
  const auto conversions = conversion_tunings(sections, splits);
  snap_foreign_placements(sections, splits, conversions);
  remap_placement_overrides(sections, splits, conversions);
  remap_layers(sections, splits);
  remap_motifs(sections, splits, conversions);
  replace_tunings_and_add_scales(sections, splits, grid_size);
  return splits.names();
}

}  // namespace ostrel::track::upgrade
