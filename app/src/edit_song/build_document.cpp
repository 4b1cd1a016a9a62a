// The model written back as a sectioned document: for text only what belongs to the
// document, with its imports as lines; for sound everything and no imports.

#include <string_view>
#include <unordered_set>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

using ostrel::track::multisong::TrackSections;

template <class T>
void add_item(quillet::SectionList<T>& list, const std::string& name, T value) {
  list.items.push_back(quillet::Named<T>{name, std::move(value), std::nullopt});
}

// The entries of the map in name order, each made into an item by `item_of`;
// `keep` decides which entries are written.
template <class T, class Value>
void add_items(quillet::SectionList<T>& list, const std::map<std::string, Value>& entries, auto keep, auto item_of) {
  for (const auto& [name, value] : entries) {
    if (keep(name)) add_item(list, name, T(item_of(value)));
  }
}

const auto every = [](const std::string&) { return true; };
const auto whole = [](const auto& value) -> const auto& { return value; };

// Unless imported items are asked for, those an origin names are left out.
auto own_unless(bool include_imported, const Origins& origins) {
  return [include_imported, &origins](const std::string& name) { return include_imported || !origins.contains(name); };
}

void add_songs(const Song& model, bool include_imported, TrackSections& sections) {
  for (const std::string& name : model.song_order) {
    if (name == model.song_name) {
      add_item(sections.songs, name, model.active_document_song());
    } else if (const auto found = model.other_songs.find(name); found != model.other_songs.end()) {
      add_item(sections.songs, name, clone_document_song(found->second));
    } else {
      add_item(sections.songs, name, multisong::Song{});
    }
  }
  if (include_imported) add_items(sections.songs, model.imported_songs, every, clone_document_song);
}

// A layer the current song plays twice is written once: lookups take the first item
// of a name, so a second block would never be read, and it would come back as a
// copy of its own on every publish.
void add_layers(const Song& model, bool include_imported, TrackSections& sections) {
  const auto keep = own_unless(include_imported, model.layer_origins);
  std::unordered_set<std::string_view> played;
  for (const multisong::Layer& layer : model.layers) {
    if (keep(layer.name) && played.insert(layer.name).second) add_item(sections.layers, layer.name, layer);
  }
  for (const multisong::Layer& layer : model.other_layers) {
    if (keep(layer.name)) add_item(sections.layers, layer.name, layer);
  }
}

void add_subtitles(const Song& model, TrackSections& sections) {
  for (const std::string& name : model.song_order) {
    const std::vector<multisong::Subtitle>* subtitles = nullptr;
    if (name == model.song_name) {
      subtitles = &model.subtitles;
    } else if (const auto found = model.other_songs.find(name); found != model.other_songs.end()) {
      subtitles = &found->second.subtitles;
    }
    if (subtitles && !subtitles->empty()) add_item(sections.subtitles, name, multisong::SubtitleTrack{*subtitles});
  }
}

std::string import_line(const Import& import) {
  std::string line = "@import " + import.path;
  if (import.refresh) line += " refresh";
  if (import.alias) line += " as " + *import.alias;
  return line;
}

}  // namespace

std::vector<std::string> Song::import_lines() const {
  std::vector<std::string> lines;
  lines.reserve(imports.size());
  for (const Import& import : imports) lines.push_back(import_line(import));
  return lines;
}

TrackDocument Song::build_document(bool include_imported) const {
  TrackDocument document;
  TrackSections& sections = document.sections;
  add_songs(*this, include_imported, sections);

  add_layers(*this, include_imported, sections);

  add_items(sections.sounds, sounds,
            [&](const std::string& name) { return include_imported || own_sounds.contains(name); }, whole);
  add_items(sections.tunings, tunings, own_unless(include_imported, tuning_origins), whole);
  add_items(sections.scales, scales, own_unless(include_imported, scale_origins), whole);
  add_items(sections.samples, samples, own_unless(include_imported, sample_origins), whole);
  add_items(sections.waves, waves, own_unless(include_imported, wave_origins),
            [](const std::vector<song::WavePoint>& points) { return multisong::Wave{points}; });
  add_items(sections.motifs, motifs, own_unless(include_imported, motif_origins),
            [](const std::vector<song::Note>& notes) { return multisong::Motif{notes}; });
  add_subtitles(*this, sections);

  if (!include_imported) {
    document.preamble = import_lines();
    document.preamble.insert(document.preamble.end(), preamble.begin(), preamble.end());
  }
  add_items(sections.snapshots, snapshots, own_unless(include_imported, snapshot_origins),
            [](const ParamValues& values) { return multisong::snapshot::Snapshot{values}; });
  add_items(sections.reverb, reverbs, own_unless(include_imported, reverb_origins), whole);
  document.meta = clone_meta(meta);
  document.unknown = unknown_sections;
  return document;
}

std::string Song::serialize() const { return build_document(false).serialize(); }

RenderDocument Song::render_document() const { return RenderDocument{build_document(true), song_name}; }

// Made from its parts, not by `SongProgram::from_document`, whose entry is the first song.
multisong::SongProgram Song::to_program(const std::optional<std::filesystem::path>& origin) const {
  return multisong::SongProgram{build_document(true), song_name, origin};
}

std::optional<std::string> Song::sample_file(const song::SampleZone& zone) const {
  if (zone.source.kind == song::SampleSource::Kind::File) return zone.source.value;
  const auto found = samples.find(zone.source.value);
  if (found == samples.end()) return std::nullopt;
  return found->second.file;
}

}  // namespace tavrin::edit_song
