/*
 * Packs a song file and its local imports into one document that loads without them. pack_with
 * collects the files, renames layers whose definitions differ, merges the entries by name, keeps
 * what is reachable and serializes the result. The text is then parsed and checked again before it
 * is returned, so a result that doesn't load comes back as an error.
 */
#include "tavrin/pack/pack.hpp"

#include <set>
#include <utility>

#include "ostrel/track/format/source/text_file.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "quillet/import_list.hpp"
#include "quillet/import_paths.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/pack/select.hpp"

namespace tavrin::pack {

namespace fs = std::filesystem;

namespace {

using ostrel::track::multisong::TrackSections;

// The gathered entries of every kind, carried from merging to keeping.
struct Merge {
  TrackSections firsts;  // the first definition of each name, in first-seen order
  ItemLists items;
};

std::expected<Merge, PackError> merge(const std::vector<SourceFile>& files, std::vector<std::string>& warnings) {
  Merge merged;
  std::optional<PackError> failure;
  std::size_t kind = 0;
  TrackSections::visit_lists([&](auto member, std::string_view) {
    // The position in visit_lists is the key shared by kind_words, merged.items and the flags that
    // keep reads, so the kinds must come in the same order in all of them.
    const std::size_t this_kind = kind++;
    // The callback can't end the walk, so after a failure the remaining kinds are passed over.
    if (failure) return;
    auto entries = gather(files, member, kind_words[this_kind], warnings);
    if (!entries) {
      failure = std::move(entries.error());
      return;
    }
    // Described before the loop below, which moves the named items out of the entries.
    merged.items[this_kind] = describe(*entries);
    for (auto& entry : *entries) (merged.firsts.*member).items.push_back(std::move(entry.named));
  });
  if (failure) return std::unexpected(std::move(*failure));
  return merged;
}

// The kept items of every kind; counts the others.
TrackSections keep(Merge&& merged, const KeptFlags& kept, std::size_t& dropped) {
  TrackSections sections;
  std::size_t kind = 0;
  TrackSections::visit_lists([&](auto member, std::string_view) {
    // One flag for each first definition, by index: true, false, true keeps items 0 and 2 and adds
    // 1 to dropped.
    const std::vector<bool>& flags = kept[kind++];
    auto& firsts = (merged.firsts.*member).items;
    for (std::size_t index = 0; index < firsts.size(); ++index) {
      if (flags[index]) {
        (sections.*member).items.push_back(std::move(firsts[index]));
      } else {
        ++dropped;
      }
    }
  });
  return sections;
}

// "kick.wav" counts; an absolute path, a link with a scheme and an empty name don't.
bool is_relative_file(const std::string& file) {
  return !file.empty() && !fs::path(file).is_absolute() && !quillet::imports::has_scheme(file);
}

bool has_relative_samples(const TrackSections& sections) {
  for (const auto& sample : sections.samples.items) {
    if (is_relative_file(sample.value.file)) return true;
  }
  for (const auto& sound : sections.sounds.items) {
    for (const ostrel::song::SampleZone& zone : sound.value.sample_zones) {
      if (zone.source.kind == ostrel::song::SampleSource::Kind::File && is_relative_file(zone.source.value)) return true;
    }
  }
  return false;
}

// Checks the serialized text and not the document in memory, so mistakes made in writing it out
// are found too.
std::expected<void, PackError> verify(const std::string& text, const std::string& entry_song) {
  auto document = edit_song::parse_document(text);
  if (!document) return std::unexpected(PackError{PackError::DoesNotLoad{std::move(document.error())}});
  std::vector<std::string> problems = problems_of(*document, entry_song);
  if (!problems.empty()) return std::unexpected(PackError{PackError::Problems{std::move(problems)}});
  return {};
}

std::optional<std::string> read_whole_file(const fs::path& path) {
  auto text = ostrel::track::format::source::read_text_file(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace

// Gathers all problems instead of stopping at the first, so one message can list them together.
std::vector<std::string> problems_of(const edit_song::TrackDocument& document, const std::string& entry_song) {
  std::vector<std::string> problems;
  const auto& sections = document.sections;
  for (const auto& song : sections.songs.items) {
    for (const std::string& layer : song.value.layers) {
      if (sections.layers.get(layer) == nullptr) {
        problems.push_back("song '" + song.name + "' uses unknown layer '" + layer + "'");
      }
    }
  }
  const ostrel::track::multisong::SongProgram program{document, entry_song, std::nullopt};
  for (const std::string& target : program.unresolved_jump_targets()) {
    problems.push_back("@jump to unknown song '" + target + "'");
  }
  for (const std::string& marker : program.unresolved_jump_markers()) {
    problems.push_back("@jump-at to unknown marker '" + marker + "'");
  }
  for (const std::string& layer : program.cyclic_subtracks()) problems.push_back("layer '" + layer + "' embeds itself");
  const auto imports = quillet::imports::imports_of(document.preamble, document.unknown);
  // Links with a scheme may remain in a packed file; an import without one means flattening missed
  // a file.
  if (std::ranges::any_of(imports, [](const auto& import) { return !quillet::imports::has_scheme(import.path); })) {
    problems.push_back("a local @import is left");
  }
  return problems;
}

std::expected<Packed, PackError> pack_with(const fs::path& entry, const Reader& reader) {
  std::set<fs::path> visited;
  std::vector<SourceFile> files;
  std::vector<std::string> external_lines;
  if (auto collected = collect_files(normalized(entry), reader, visited, files, external_lines); !collected) {
    return std::unexpected(std::move(collected.error()));
  }
  // The entry file is at the front once collecting succeeds. Songs in its imports don't count
  // here: the entry has to define one itself.
  if (files.front().document.sections.songs.items.empty()) {
    return std::unexpected(PackError{PackError::NoSong{entry.native()}});
  }

  edit_song::TrackDocument packed;
  // The preamble is built from the collected link imports, since the local ones are now part of
  // the file.
  packed.preamble = quillet::TextLines(external_lines);
  packed.meta = edit_song::clone_meta(files.front().document.meta);
  for (const quillet::UnknownSection& section : files.front().document.unknown) {
    // Other unknown sections of the entry file are carried over. "Imports" is left out because its
    // lines were followed or moved to the preamble.
    if (section.name != "Imports") packed.unknown.push_back(section);
  }

  // Both sets are taken from all files before the first rename; renaming changes the files they
  // are computed from.
  const std::set<std::string> differing = differing_layer_names(files);
  const std::set<std::string> taken = layer_names(files);
  for (SourceFile& file : files) rename_layers(file, differing, taken);

  Packed result;
  auto merged = merge(files, result.warnings);
  if (!merged) return std::unexpected(std::move(merged.error()));
  // Relies on songs being the first kind in visit_lists. The first name here is also the song that
  // verify starts from.
  for (const Item& song : merged->items[0]) result.songs.push_back(song.name);
  // Must come before keep, which moves the merged entries away.
  const KeptFlags kept = reachable(merged->items);
  packed.sections = keep(std::move(*merged), kept, result.dropped);
  // The packed text still names files by relative path, so the result records the entry file's
  // folder beside which it is valid.
  if (has_relative_samples(packed.sections)) result.valid_beside = files.front().path.parent_path();

  result.text = packed.serialize();
  if (auto checked = verify(result.text, result.songs.empty() ? std::string() : result.songs.front()); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return result;
}

// The same packing with a reader for the disk; pack_with takes any other source of text, such as
// files held in memory.
std::expected<Packed, PackError> pack_files(const fs::path& entry) { return pack_with(entry, read_whole_file); }

}  // namespace tavrin::pack
