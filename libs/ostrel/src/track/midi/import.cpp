#include "ostrel/track/midi/import.hpp"

#include <algorithm>
#include <string>
#include <set>
#include <variant>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/midi/motif_extraction.hpp"
#include "ostrel/track/midi/smf.hpp"
#include "ostrel/track/midi/track_notes.hpp"

namespace ostrel::track::midi {
namespace {

constexpr std::string_view entry_song_name = "song";
constexpr std::string_view instruments_import = "@import std:instruments";
constexpr float default_bpm = 120.0f;
constexpr float microseconds_per_minute = 60000000.0f;

struct FirstTempo {
  float bpm = default_bpm;
  std::size_t count = 0;
};

// The first tempo event in track order, not the earliest in time.
FirstTempo first_tempo(const Smf& smf) {
  FirstTempo tempo;
  for (const Track& track : smf.tracks) {
    for (const Event& event : track.events) {
      const auto* change = std::get_if<Tempo>(&event.message);
      if (!change) continue;
      if (tempo.count++ == 0) tempo.bpm = microseconds_per_minute / static_cast<float>(change->microseconds_per_beat);
    }
  }
  return tempo;
}

// A track's name, or "{name} {n}" with the first n from 2 that is not taken yet.
std::string unique_name(const std::string& wanted, std::set<std::string>& taken) {
  std::string candidate = wanted;
  for (std::size_t counter = 2; taken.contains(candidate); ++counter) candidate = format::concat({wanted, " ", std::to_string(counter)});
  taken.insert(candidate);
  return candidate;
}

void add_track(multisong::TrackSections& sections, TrackNotes&& track, std::size_t number,
               std::set<std::string>& taken) {
  multisong::Layer layer(unique_name(track.name.value_or(format::concat({"Track ", std::to_string(number)})), taken));
  if (track.notes.size() >= fewest_notes_for_motifs && track.notes.size() <= most_notes_for_motifs) {
    MotifExtraction extraction = extract_motifs(track.notes, number);
    layer.motifs = std::move(extraction.placements);
    for (ExtractedMotif& motif : extraction.motifs) {
      sections.motifs.items.push_back({std::move(motif.name), multisong::Motif{std::move(motif.notes)}, std::nullopt});
    }
  }
  layer.notes = std::move(track.notes);
  sections.songs.items.front().value.layers.push_back(layer.name);
  std::string name = layer.name;
  sections.layers.items.push_back({std::move(name), std::move(layer), std::nullopt});
}

}  // namespace

std::expected<MidiImport, MidiImportError> song_from_midi(std::span<const std::uint8_t> bytes) {
  auto smf = read_smf(bytes);
  if (!smf) return std::unexpected(MidiImportError::Parse{smf.error()});
  const auto* metrical = std::get_if<MetricalTiming>(&smf->header.timing);
  if (!metrical) return std::unexpected(MidiImportError::SmpteTiming{});
  const auto ticks_per_beat = static_cast<float>(metrical->ticks_per_beat);

  MidiImport result;
  multisong::TrackSections& sections = result.document.sections;
  sections.songs.items.push_back({std::string(entry_song_name), multisong::Song{}, std::nullopt});
  std::set<std::string> taken;
  std::size_t number = 0;
  for (const Track& track : smf->tracks) {
    TrackNotes notes = read_track_notes(track, ticks_per_beat);
    ++number;
    if (!notes.notes.empty()) add_track(sections, std::move(notes), number, taken);
  }
  if (sections.layers.items.empty()) return std::unexpected(MidiImportError::NoNotes{});

  const FirstTempo tempo = first_tempo(*smf);
  sections.songs.items.front().value.bpm = tempo.bpm;
  if (tempo.count > 1) {
    result.warnings.push_back(format::concat({std::to_string(tempo.count), " tempo events; using the first, tempo changes are dropped"}));
  }
  std::ranges::sort(sections.motifs.items, {}, &quillet::Named<multisong::Motif>::name);
  result.document.preamble.push_back(instruments_import);
  result.entry_song = entry_song_name;
  return result;
}

}  // namespace ostrel::track::midi
