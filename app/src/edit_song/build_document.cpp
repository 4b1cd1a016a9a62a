// The model written back as a sectioned document: for text only what belongs to the
// document, with its imports as lines; for sound everything and no imports.

#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "quillet/blocks.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/edit_song/written_layers.hpp"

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

void add_layers(const Song& model, bool include_imported, TrackSections& sections) {
  for_each_written_layer(model, include_imported,
                         [&](const multisong::Layer& layer) { add_item(sections.layers, layer.name, layer); });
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

// The items that repeat a name, after the others of their lists, where a reading
// still finds the first of each name; the layers are written by the layer writer.
void add_repeated_items(const TrackSections& repeated, TrackSections& sections) {
  TrackSections::visit_lists([&](auto member, std::string_view) {
    if constexpr (!std::is_same_v<decltype(member), decltype(&TrackSections::layers)>) {
      auto& items = (sections.*member).items;
      items.insert(items.end(), (repeated.*member).items.begin(), (repeated.*member).items.end());
    }
  });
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
  TrackDocument document = document_without_layers(*this, include_imported);
  add_layers(*this, include_imported, document.sections);
  return document;
}

// A layer the current song plays twice is written once: lookups take the first item
// of a name, so a second block would never be read, and it would come back as a
// copy of its own on every publish.
void for_each_written_layer(const Song& model, bool include_imported,
                            const std::function<void(const multisong::Layer&)>& visit) {
  const auto keep = own_unless(include_imported, model.layer_origins);
  std::unordered_set<std::string_view> played;
  for (const multisong::Layer& layer : model.layers) {
    if (keep(layer.name) && played.insert(layer.name).second) visit(layer);
  }
  for (const multisong::Layer& layer : model.other_layers) {
    if (keep(layer.name)) visit(layer);
  }
  if (include_imported) return;
  for (const auto& repeated : model.repeated_items.layers.items) visit(repeated.value);
}

TrackDocument document_without_layers(const Song& model, bool include_imported) {
  TrackDocument document;
  TrackSections& sections = document.sections;
  add_songs(model, include_imported, sections);

  add_items(sections.sounds, model.sounds,
            [&](const std::string& name) { return include_imported || model.own_sounds.contains(name); }, std::identity{});
  add_items(sections.tunings, model.tunings, own_unless(include_imported, model.tuning_origins), std::identity{});
  add_items(sections.scales, model.scales, own_unless(include_imported, model.scale_origins), std::identity{});
  add_items(sections.samples, model.samples, own_unless(include_imported, model.sample_origins), std::identity{});
  add_items(sections.waves, model.waves, own_unless(include_imported, model.wave_origins),
            [](const std::vector<song::WavePoint>& points) { return multisong::Wave{points}; });
  add_items(sections.motifs, model.motifs, own_unless(include_imported, model.motif_origins),
            [](const std::vector<song::Note>& notes) { return multisong::Motif{notes}; });
  add_subtitles(model, sections);

  if (!include_imported) {
    document.preamble = quillet::TextLines(model.import_lines());
    document.preamble.append(model.preamble);
  }
  add_items(sections.snapshots, model.snapshots, own_unless(include_imported, model.snapshot_origins),
            [](const ParamValues& values) { return multisong::snapshot::Snapshot{values}; });
  add_items(sections.reverb, model.reverbs, own_unless(include_imported, model.reverb_origins), std::identity{});
  if (!include_imported) add_repeated_items(model.repeated_items, sections);
  document.meta = clone_meta(model.meta);
  document.unknown = model.unknown_sections;
  return document;
}

// As the section list writes them: the heading only when a layer follows, then each
// layer's heading and its lines.
std::string text_with_layers_written_by(const Song& model,
                                        const std::function<void(const multisong::Layer&, std::string&)>& write_layer) {
  const TrackDocument document = document_without_layers(model, false);
  return document.serialize_with([&](std::string& out) {
    TrackSections::visit_lists([&](auto member, std::string_view heading) {
      if constexpr (std::is_same_v<decltype(member), decltype(&TrackSections::layers)>) {
        bool first = true;
        for_each_written_layer(model, false, [&](const multisong::Layer& layer) {
          if (std::exchange(first, false)) quillet::write_section_heading(out, "Layers");
          quillet::write_item_heading(out, layer.name);
          write_layer(layer, out);
        });
      } else {
        (document.sections.*member).serialize(heading, out);
      }
    });
  });
}

std::string Song::serialize() const {
  return text_with_layers_written_by(*this,
                                     [](const multisong::Layer& layer, std::string& out) { layer.serialize(out); });
}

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
