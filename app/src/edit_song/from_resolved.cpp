// The model of a parsed document: own songs first, the current one unpacked; every
// library item with the origin of those an import brought.

#include <algorithm>
#include <functional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/track/multisong/resolve.hpp"
#include "quillet/import_list.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/read_model.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

using ostrel::track::multisong::TrackSections;

std::string display_origin(const std::filesystem::path& origin) { return tamsel::to_valid_utf8(origin.native()); }

// Fills the item map with each item's value (through `value_of`), and the origins
// map with the items an import brought. The first item of a name is the one taken,
// as every lookup takes it.
template <class T, class Value>
void take_items(const quillet::SectionList<T>& list, std::map<std::string, Value>& items, Origins& origins,
                auto value_of) {
  for (const quillet::Named<T>& item : list.items) {
    if (items.contains(item.name)) continue;
    items.emplace(item.name, value_of(item.value));
    if (item.origin) origins.emplace(item.name, display_origin(*item.origin));
  }
}

// The items after the first of their names, list by list; those an import brought
// are left out, as the import's own document keeps them.
TrackSections repeated_items_of(const TrackSections& sections) {
  TrackSections repeated;
  TrackSections::visit_lists([&](auto member, std::string_view) {
    std::unordered_set<std::string_view> names;
    for (const auto& item : (sections.*member).items) {
      if (!names.insert(item.name).second && !item.origin) (repeated.*member).items.push_back(item);
    }
  });
  return repeated;
}

// The subtitles of the track named like the song; none without such a track.
std::vector<multisong::Subtitle> subtitles_of(const TrackSections& sections, std::string_view song_name) {
  const std::vector<multisong::Subtitle>* found = multisong::resolve_subtitles(sections, song_name);
  return found ? *found : std::vector<multisong::Subtitle>{};
}

// A song record with its subtitles taken from the track named like it.
multisong::Song song_with_subtitles(const TrackSections& sections, const quillet::Named<multisong::Song>& item) {
  multisong::Song record = clone_document_song(item.value);
  record.subtitles = subtitles_of(sections, item.name);
  return record;
}

void take_songs(const TrackSections& sections, Song& model, const multisong::Song*& current) {
  current = nullptr;
  model.song_order.clear();
  std::unordered_set<std::string_view> names;
  for (const quillet::Named<multisong::Song>& item : sections.songs.items) {
    if (!names.insert(item.name).second) continue;
    if (item.origin) {
      model.imported_songs.emplace(item.name, song_with_subtitles(sections, item));
      model.imported_song_origins.emplace(item.name, display_origin(*item.origin));
      continue;
    }
    model.song_order.push_back(item.name);
    if (!current) {
      current = &item.value;
      model.song_name = item.name;
    } else {
      model.other_songs.emplace(item.name, song_with_subtitles(sections, item));
    }
  }
}

void take_sounds(const TrackSections& sections, Song& model) {
  for (const quillet::Named<song::Sound>& item : sections.sounds.items) {
    if (!model.sounds.emplace(item.name, item.value).second) continue;
    if (item.origin) {
      model.sound_origins.insert_or_assign(item.name, display_origin(*item.origin));
    } else {
      model.own_sounds.insert(item.name);
    }
  }
}

// The layers of the current song in its order, then every other one. A document
// the caller gives up has its layers moved, not copied: they hold nearly all of a
// large document.
template <class Sections>
void take_layers(Sections& sections, const multisong::Song* current, Song& model) {
  const auto taken = [](auto& layer) -> multisong::Layer {
    if constexpr (std::is_const_v<Sections>) {
      return layer;
    } else {
      return std::move(layer);
    }
  };
  auto& items = sections.layers.items;
  std::unordered_map<std::string, std::size_t> used;  // a name's first place in the song
  if (current) {
    for (const std::string& name : current->layers) {
      if (const auto first = used.find(name); first != used.end()) {
        model.layers.push_back(multisong::Layer(model.layers[first->second]));
        continue;
      }
      const auto found = std::ranges::find(items, name, &quillet::Named<multisong::Layer>::name);
      if (found == items.end()) continue;
      used.emplace(name, model.layers.size());
      model.layers.push_back(taken(found->value));
    }
  }
  std::unordered_set<std::string_view> names;
  for (auto& item : items) {
    if (!names.insert(item.name).second) continue;
    if (item.origin) model.layer_origins.emplace(item.name, display_origin(*item.origin));
    if (!used.contains(item.name)) model.other_layers.push_back(taken(item.value));
  }
}

void take_current_song(const multisong::Song& record, Song& model) {
  model.bpm = record.bpm;
  model.tempo_ramp = record.ramp;
  model.tempo_param = record.tempo_param;
  model.length = record.length;
  model.seed = record.seed;
  model.signature = {record.beats_per_bar, record.beat_unit};
  model.params = record.params;
  model.jumps = record.jumps;
  model.jumps_at = record.jumps_at;
  model.markers = record.markers;
}

// The lines the import reader takes as imports; every other line is kept.
bool is_import_line(std::string_view line) { return !quillet::imports::parse_imports(quillet::TextLines{line}).empty(); }

void take_kept_text(const TrackDocument& document, Song& model) {
  for (const quillet::imports::Import& import : quillet::imports::imports_of(document.preamble, document.unknown)) {
    model.imports.push_back(Import{import.path, import.alias, import.refresh});
  }
  // Blank lines that end the text before the first section are left to the writer,
  // which puts one between that text and the section: kept, they would make the
  // model read back from its own text differ from the model written.
  std::vector<std::string_view> kept;
  for (const std::string_view line : document.preamble) {
    if (!is_import_line(line)) kept.push_back(line);
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  for (const std::string_view line : kept) model.preamble.push_back(line);
  model.meta = clone_meta(document.meta);
  for (const quillet::UnknownSection& section : document.unknown) {
    if (section.name != "Imports") model.unknown_sections.push_back(section);
  }
}

}  // namespace

namespace {

template <class Document>
Song model_of(Document& document) {
  const TrackSections& sections = document.sections;
  Song model;
  const multisong::Song* current = nullptr;
  model.repeated_items = repeated_items_of(sections);
  take_songs(sections, model, current);
  take_sounds(sections, model);

  take_items(sections.tunings, model.tunings, model.tuning_origins, std::identity{});
  take_items(sections.scales, model.scales, model.scale_origins, std::identity{});
  take_items(sections.samples, model.samples, model.sample_origins, std::identity{});
  take_items(sections.waves, model.waves, model.wave_origins, [](const multisong::Wave& wave) { return wave.points; });
  take_items(sections.motifs, model.motifs, model.motif_origins,
             [](const multisong::Motif& motif) { return motif.notes; });
  take_items(sections.snapshots, model.snapshots, model.snapshot_origins,
             [](const multisong::snapshot::Snapshot& snapshot) { return snapshot.values; });
  take_items(sections.reverb, model.reverbs, model.reverb_origins, std::identity{});

  take_layers(document.sections, current, model);
  if (current) take_current_song(*current, model);
  model.subtitles = subtitles_of(sections, model.song_name);
  take_kept_text(document, model);
  return model;
}

}  // namespace

Song Song::from_resolved(const TrackDocument& document) { return model_of(document); }

Song model_moved_out_of(TrackDocument&& document) { return model_of(document); }

}  // namespace tavrin::edit_song
