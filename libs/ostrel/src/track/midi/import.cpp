#include "ostrel/track/midi/import.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <set>
#include <variant>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/midi/motif_extraction.hpp"
#include "ostrel/track/midi/smf.hpp"
#include "ostrel/track/midi/tempo_map.hpp"
#include "ostrel/track/midi/track_notes.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::midi {
namespace {

constexpr std::string_view entry_song_name = "song";
constexpr std::string_view instruments_import = "@import std:instruments";
constexpr std::uint8_t time_signature_type = 0x58;
constexpr std::uint32_t quarter_note = 4;

struct BarShape {
  std::uint32_t beats_per_bar = 4;
  std::uint32_t beat_unit = 4;
};

// The bar of the file's first time signature in track order, in the quarter-note
// beats that the song counts (a file's ticks count quarter notes): 3/4 stays 3/4,
// 6/8 becomes three beats to the bar. A signature whose bar is no whole number of
// quarter notes (5/8), or none at all, leaves the song in 4/4.
std::optional<BarShape> first_bar_shape(const Smf& smf) {
  for (const Track& track : smf.tracks) {
    for (const Event& event : track.events) {
      const auto* meta = std::get_if<OtherMeta>(&event.message);
      if (!meta || meta->type != time_signature_type || meta->data.size() < 2) continue;
      const auto numerator = static_cast<std::uint8_t>(meta->data[0]);
      const auto power = static_cast<std::uint8_t>(meta->data[1]);
      if (numerator == 0 || power > 16) return std::nullopt;
      const std::uint64_t quarters_times_unit = std::uint64_t{numerator} * quarter_note;
      const std::uint64_t unit = std::uint64_t{1} << power;
      if (quarters_times_unit % unit != 0) return std::nullopt;
      return BarShape{static_cast<std::uint32_t>(quarters_times_unit / unit), quarter_note};
    }
  }
  return std::nullopt;
}

// A track's name, or "{name} {n}" with the first n from 2 that is not taken yet.
std::string unique_name(const std::string& wanted, std::set<std::string>& taken) {
  std::string candidate = wanted;
  for (std::size_t counter = 2; taken.contains(candidate); ++counter) candidate = format::concat({wanted, " ", std::to_string(counter)});
  taken.insert(candidate);
  return candidate;
}

// One track's notes and the motifs lifted out of them, worked out apart from the
// other tracks.
struct ReadTrack {
  TrackNotes notes;
  // Whether the track had notes before its phrases went into motifs.
  bool has_notes = false;
  MotifExtraction motifs;
};

ReadTrack read_track(const Track& track, const TempoMap& time, std::size_t number) {
  ReadTrack read;
  read.notes = read_track_notes(track, time);
  const std::size_t notes = read.notes.notes.size();
  read.has_notes = notes > 0;
  if (notes >= fewest_notes_for_motifs && notes <= most_notes_for_motifs) {
    read.motifs = extract_motifs(read.notes.notes, number);
  }
  return read;
}

// The tracks from the one of most events to the one of fewest: the longest are
// started first, so that no long one is left to run alone at the end.
std::vector<std::size_t> longest_first(const Smf& smf) {
  std::vector<std::size_t> order(smf.tracks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::stable_sort(order, std::ranges::greater{}, [&](std::size_t i) { return smf.tracks[i].events.size(); });
  return order;
}

void add_track(multisong::TrackSections& sections, ReadTrack&& track, std::size_t number,
               std::set<std::string>& taken) {
  multisong::Layer layer(
      unique_name(track.notes.name.value_or(format::concat({"Track ", std::to_string(number)})), taken));
  layer.motifs = std::move(track.motifs.placements);
  for (ExtractedMotif& motif : track.motifs.motifs) {
    sections.motifs.items.push_back({std::move(motif.name), multisong::Motif{std::move(motif.notes)}, std::nullopt});
  }
  layer.notes = std::move(track.notes.notes);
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
  const TempoMap time(*smf, static_cast<float>(metrical->ticks_per_beat));

  MidiImport result;
  multisong::TrackSections& sections = result.document.sections;
  sections.songs.items.push_back({std::string(entry_song_name), multisong::Song{}, std::nullopt});
  // Each track is read apart from the others, on the cores at once; their layers
  // then go into the song in track order, named and numbered as they come.
  std::vector<ReadTrack> tracks(smf->tracks.size());
  const std::vector<std::size_t> order = longest_first(*smf);
  tamsel::in_parallel(order.size(), [&](std::size_t k) {
    const std::size_t i = order[k];
    tracks[i] = read_track(smf->tracks[i], time, i + 1);
  });
  std::set<std::string> taken;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].has_notes) add_track(sections, std::move(tracks[i]), i + 1, taken);
  }
  if (sections.layers.items.empty()) return std::unexpected(MidiImportError::NoNotes{});

  multisong::Song& song = sections.songs.items.front().value;
  song.bpm = time.song_bpm();
  if (const auto bar = first_bar_shape(*smf)) {
    song.beats_per_bar = bar->beats_per_bar;
    song.beat_unit = bar->beat_unit;
  }
  if (time.event_count() > 1) {
    result.warnings.push_back(format::concat(
        {std::to_string(time.event_count()), " tempo events; the song keeps the first tempo, every note keeps its time"}));
  }
  std::ranges::sort(sections.motifs.items, {}, &quillet::Named<multisong::Motif>::name);
  result.document.preamble.push_back(instruments_import);
  result.entry_song = entry_song_name;
  return result;
}

}  // namespace ostrel::track::midi
