#pragma once
// The middle of packing: layers whose names stand for different content in different
// files are renamed file by file, the items of each kind are merged first-wins, and
// the items the songs reach are picked out by the names their texts mention.

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/multisong/sections.hpp"
#include "quillet/section_list.hpp"
#include "tavrin/pack/collect.hpp"
#include "tavrin/pack/error.hpp"

namespace tavrin::pack {

inline constexpr std::size_t kind_count = 11;

// The words warnings name the kinds by, in the order kinds are merged and written.
inline constexpr std::array<std::string_view, kind_count> kind_words = {
    "song", "layer", "sound", "sample", "tuning", "scale", "wave", "subtitles", "motif", "snapshot", "reverb"};

// One name of one kind: its first definition and what that definition reads as.
template <class T>
struct Entry {
  quillet::Named<T> named;
  std::string text;        // the canonical serialised text of the value
  std::string file;        // display name of the file of the first definition
  bool from_song_file = false;  // a file with songs defines it with this very text
};

// An entry as the reachability pass sees it, whatever its kind.
struct Item {
  std::string name;
  std::string text;
  bool from_song_file = false;
};

using ItemLists = std::array<std::vector<Item>, kind_count>;
using KeptFlags = std::array<std::vector<bool>, kind_count>;

// The canonical text of an item's value.
template <class T>
std::string canonical_text(const T& value) {
  std::string text;
  value.serialize(text);
  return text;
}

// Layer names defined with different texts somewhere among the files.
std::set<std::string> differing_layer_names(const std::vector<SourceFile>& files);

// Every layer name defined in any of the files.
std::set<std::string> layer_names(const std::vector<SourceFile>& files);

// Renames the file's differing layers to "{prefix}_{name}" (prefix: its first song,
// else its stem), with "_2", "_3"... added while that name is already a layer of
// some file or given by an earlier rename here; its songs and subtrack placements
// follow. Other files are not touched.
void rename_layers(SourceFile& file, const std::set<std::string>& differing, const std::set<std::string>& taken);

// Merges one kind over the files: the first definition of a name wins; a different
// later one is a warning ("{kind} '{name}' from {first} shadows a different one in
// {later}"), or for songs an error.
template <class T>
std::expected<std::vector<Entry<T>>, PackError> gather(const std::vector<SourceFile>& files,
                                                       quillet::SectionList<T> ostrel::track::multisong::TrackSections::*list,
                                                       std::string_view kind_word, std::vector<std::string>& warnings) {
  std::vector<Entry<T>> entries;
  for (const SourceFile& file : files) {
    const bool has_songs = !file.document.sections.songs.items.empty();
    const std::string name_of_file = display_name(file.path);
    for (const quillet::Named<T>& named : (file.document.sections.*list).items) {
      std::string text = canonical_text(named.value);
      auto found = std::ranges::find_if(entries, [&](const Entry<T>& entry) { return entry.named.name == named.name; });
      if (found == entries.end()) {
        entries.push_back({named, std::move(text), name_of_file, has_songs});
      } else if (found->text == text) {
        found->from_song_file = found->from_song_file || has_songs;
      } else if (kind_word == kind_words[0]) {
        return std::unexpected(PackError{PackError::SongConflict{named.name, found->file, name_of_file}});
      } else {
        warnings.push_back(std::string(kind_word) + " '" + named.name + "' from " + found->file +
                           " shadows a different one in " + name_of_file);
      }
    }
  }
  return entries;
}

template <class T>
std::vector<Item> describe(const std::vector<Entry<T>>& entries) {
  std::vector<Item> items;
  items.reserve(entries.size());
  for (const Entry<T>& entry : entries) items.push_back({entry.named.name, entry.text, entry.from_song_file});
  return items;
}

// The words of a text: split at Unicode white space and at " ( ) , ; @.
void tokens_of(std::string_view text, std::set<std::string>& tokens);

// Every item of a file with songs, then every item whose name is a word of a kept
// item's text, until nothing changes.
KeptFlags reachable(const ItemLists& items);

template <class T>
quillet::SectionList<T> kept_list(std::vector<Entry<T>>&& entries, const std::vector<bool>& kept) {
  quillet::SectionList<T> list;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (kept[index]) list.items.push_back(std::move(entries[index].named));
  }
  return list;
}

}  // namespace tavrin::pack
