#pragma once
// The typed sections of a `.track` document: one section list per item type,
// kept and written in a fixed order, merged first-wins with an imported
// document's lists.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/song/sample.hpp"
#include "ostrel/song/scale.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/motif.hpp"
#include "ostrel/track/multisong/reverb.hpp"
#include "ostrel/track/multisong/snapshot.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "ostrel/track/multisong/subtitle.hpp"
#include "ostrel/track/multisong/wave.hpp"
#include "quillet/blocks.hpp"
#include "quillet/document.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/section_list.hpp"

namespace ostrel::track::multisong {

struct TrackSections {
  // Declaration order is the order in which the sections are written.
  quillet::SectionList<Song> songs;
  quillet::SectionList<Layer> layers;
  quillet::SectionList<song::Sound> sounds;
  quillet::SectionList<song::Sample> samples;
  quillet::SectionList<song::Tuning> tunings;
  quillet::SectionList<song::Scale> scales;
  quillet::SectionList<Wave> waves;
  quillet::SectionList<SubtitleTrack> subtitles;
  quillet::SectionList<Motif> motifs;
  quillet::SectionList<snapshot::Snapshot> snapshots;
  quillet::SectionList<ReverbPreset> reverb;

  // Calls `visit(member, heading)` for every list in the written order, with
  // a pointer to the member and the `#` heading it is read from and written under.
  template <class Visit>
  static void visit_lists(Visit&& visit) {
    visit(&TrackSections::songs, std::string_view("Songs"));
    visit(&TrackSections::layers, std::string_view("Layers"));
    visit(&TrackSections::sounds, std::string_view("Sounds"));
    visit(&TrackSections::samples, std::string_view("Samples"));
    visit(&TrackSections::tunings, std::string_view("Tunings"));
    visit(&TrackSections::scales, std::string_view("Scales"));
    visit(&TrackSections::waves, std::string_view("Waves"));
    visit(&TrackSections::subtitles, std::string_view("Subtitles"));
    visit(&TrackSections::motifs, std::string_view("Motifs"));
    visit(&TrackSections::snapshots, std::string_view("Snapshots"));
    visit(&TrackSections::reverb, std::string_view("Reverb"));
  }

  // True when the title is one of the headings (exact bytes) and the section's
  // items and own lines went to the end of its list; false, changing nothing,
  // for any other title; the first item error, changing nothing.
  std::expected<bool, quillet::ParseError> try_parse_into(std::string_view title, const quillet::TextLines& lines,
                                                          std::span<const quillet::Instance> instances);
  // Items without an origin get the path; the others keep theirs.
  void set_origin(const std::filesystem::path& path);
  // Every incoming name that some existing item of the same kind has becomes
  // "{alias}::{name}", in every list of the incoming set, and the incoming
  // items' references follow. This set is not changed.
  void qualify_collisions(TrackSections& incoming, std::string_view alias) const;
  // List by list, the items already here win; other preamble lines are appended.
  void merge_first_wins(TrackSections&& other);
  // The lists in the written order; an empty list writes nothing.
  void serialize(std::string& out) const;

  friend bool operator==(const TrackSections&, const TrackSections&) = default;
};

using TrackDocument = quillet::Document<TrackSections>;

}  // namespace ostrel::track::multisong
