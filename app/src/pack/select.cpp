/*
 * Finds layers that share a name but not their content across several song files, renames them,
 * and picks the items a song needs. rename_layers gives each clashing layer a free name and
 * carries it through the file's own references. Separately, reachable starts from the items marked
 * as coming from the song file and follows the names tokens_of finds in their text until a round
 * adds nothing.
 */
#include "tavrin/pack/select.hpp"

#include <map>

#include "ostrel/track/format/rename.hpp"
#include "tamsel/unicode.hpp"

namespace tavrin::pack {

namespace {

using ostrel::track::multisong::Layer;

// The first song's name wins. Without songs, the file name less its last extension serves, so
// "intro.v2.song" gives "intro.v2"; a path with no file name gives an empty prefix.
std::string prefix_of(const SourceFile& file) {
  const auto& songs = file.document.sections.songs.items;
  if (!songs.empty()) return songs.front().name;
  if (!file.path.has_filename()) return {};
  return tamsel::to_valid_utf8(file.path.stem().native());
}

bool is_separator(char32_t character) {
  return tamsel::is_white_space(character) || character == U'"' || character == U'(' || character == U')' ||
         character == U',' || character == U';' || character == U'@';
}

}  // namespace

std::set<std::string> differing_layer_names(const std::vector<SourceFile>& files) {
  std::map<std::string, std::string> first_text;
  std::set<std::string> differing;
  for (const SourceFile& file : files) {
    for (const quillet::Named<Layer>& layer : file.document.sections.layers.items) {
      std::string text = canonical_text(layer.value);
      const auto [found, inserted] = first_text.try_emplace(layer.name, std::move(text));
      // Comparing with the first text is enough: if two texts under one name differ, at least one
      // of them differs from the first. Two layers within one file count as well.
      if (!inserted && found->second != canonical_text(layer.value)) differing.insert(layer.name);
    }
  }
  return differing;
}

std::set<std::string> layer_names(const std::vector<SourceFile>& files) {
  std::set<std::string> names;
  for (const SourceFile& file : files) {
    for (const quillet::Named<Layer>& layer : file.document.sections.layers.items) names.insert(layer.name);
  }
  return names;
}

void rename_layers(SourceFile& file, const std::set<std::string>& differing, const std::set<std::string>& taken) {
  const std::string prefix = prefix_of(file);
  ostrel::track::format::RenameMap renames;
  std::set<std::string> given;
  for (const quillet::Named<Layer>& layer : file.document.sections.layers.items) {
    // A name repeated within the file is mapped once, so its layers share the new name.
    if (!differing.contains(layer.name) || renames.contains(layer.name)) continue;
    const std::string base = prefix + "_" + layer.name;
    // With the prefix "intro", layer "bass" becomes "intro_bass", or "intro_bass_2" if that is in
    // use, then "intro_bass_3".
    std::string name = base;
    // A prefixed name may already be a layer of its own: count on until it is free.
    for (int number = 2; taken.contains(name) || given.contains(name); ++number) {
      name = base + "_" + std::to_string(number);
    }
    // Has to come before the next line, which moves the string out of name.
    given.insert(name);
    renames.emplace(layer.name, std::move(name));
  }
  if (renames.empty()) return;
  // The map is complete before any name changes, so a placement may refer to a layer further down
  // the list.
  for (quillet::Named<Layer>& layer : file.document.sections.layers.items) {
    if (const auto found = renames.find(layer.name); found != renames.end()) {
      layer.name = found->second;
      layer.value.name = found->second;
    }
    // Only layer references move: a sound or motif of the same name keeps its name.
    for (ostrel::song::SubtrackInstance& placement : layer.value.subtracks) {
      ostrel::track::format::rename(placement.layer, renames);
    }
  }
  for (auto& song : file.document.sections.songs.items) {
    for (std::string& layer : song.value.layers) ostrel::track::format::rename(layer, renames);
  }
}

void tokens_of(std::string_view text, std::set<std::string>& tokens) {
  std::size_t start = 0;
  const auto flush = [&](std::size_t end) {
    // Skips the empty runs between neighbouring separators: "a, b" yields just "a" and "b".
    if (end > start) tokens.emplace(text.substr(start, end - start));
  };
  for (std::size_t offset = 0; offset < text.size();) {
    const auto decoded = tamsel::decode_utf8(text, offset);
    // A byte that does not decode counts as one long and stays in the token, so the loop still
    // moves forward.
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded && is_separator(decoded->value)) {
      flush(offset);
      start = offset + length;
    }
    offset += length;
  }
  flush(text.size());
}

KeptFlags reachable(const ItemLists& items) {
  KeptFlags kept;
  KeptFlags scanned;
  for (std::size_t kind = 0; kind < kind_count; ++kind) {
    kept[kind].resize(items[kind].size());
    scanned[kind].assign(items[kind].size(), false);
    for (std::size_t index = 0; index < items[kind].size(); ++index) kept[kind][index] = items[kind][index].from_song_file;
  }
  std::set<std::string> tokens;
  // Another round needs a newly kept item, so the loop ends. If the song file names "bass" and the
  // text of "bass" names "saw", the first round keeps "bass" and the second "saw".
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
      for (std::size_t index = 0; index < items[kind].size(); ++index) {
        if (!kept[kind][index] || scanned[kind][index]) continue;
        scanned[kind][index] = true;
        tokens_of(items[kind][index].text, tokens);
      }
    }
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
      for (std::size_t index = 0; index < items[kind].size(); ++index) {
        // The kind plays no part in the match: one token keeps the items of that name in every
        // kind.
        if (kept[kind][index] || !tokens.contains(items[kind][index].name)) continue;
        kept[kind][index] = true;
        changed = true;
      }
    }
  }
  return kept;
}

}  // namespace tavrin::pack
