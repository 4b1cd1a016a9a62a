/*
 * Works out, for each import of a song, which names it supplies, which of those the song uses and
 * which names another import hides. It does so by experiment: each import line in turn is taken
 * out of the text, the rest is parsed again, and the origins of the names are compared with those
 * of the full model. Imports are matched to lines by position, so the source text must be the one
 * the model was parsed from.
 */
#include "tavrin/imports/usage.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "tamsel/unicode.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::imports {

namespace {

using Kind = Name::Kind;

// The origins of each kind of item.
template <class Visit>
void for_each_origins(const edit_song::Song& model, Visit visit) {
  visit(Kind::Sound, model.sound_origins);
  visit(Kind::Motif, model.motif_origins);
  visit(Kind::Tuning, model.tuning_origins);
  visit(Kind::Scale, model.scale_origins);
  visit(Kind::Wave, model.wave_origins);
}

void add_optional(Names& names, Kind kind, const std::optional<std::string>& name) {
  if (name) names.insert({kind, *name});
}

// The views point into the text, which must outlive them. A text with n newlines gives n + 1
// lines, so "a\n" gives "a" and an empty line, and joining with newlines restores the final one.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

bool is_import_line(std::string_view line) { return tamsel::trim_start(line).starts_with("@import "); }

}  // namespace

Names provided_names(const edit_song::Song& model) {
  Names names;
  for_each_origins(model, [&](Kind kind, const edit_song::Origins& origins) {
    for (const auto& [name, origin] : origins) names.insert({kind, name});
  });
  return names;
}

std::map<Name, std::string> name_origins(const edit_song::Song& model) {
  std::map<Name, std::string> found;
  for_each_origins(model, [&](Kind kind, const edit_song::Origins& origins) {
    for (const auto& [name, origin] : origins) found.emplace(Name{kind, name}, origin);
  });
  return found;
}

// Names are collected whether or not anything defines them. Waves count for every sound in the
// model, even one that no note plays.
Names used_names(const edit_song::Song& model) {
  Names names;
  for (const auto& layer : model.layers) {
    add_optional(names, Kind::Tuning, layer.tuning);
    add_optional(names, Kind::Scale, layer.scale);
    for (const auto& note : layer.notes) names.insert({Kind::Sound, note.sound});
    for (const auto& placement : layer.motifs) {
      names.insert({Kind::Sound, placement.sound});
      names.insert({Kind::Motif, placement.motif});
      add_optional(names, Kind::Tuning, placement.tuning);
      add_optional(names, Kind::Scale, placement.snap);
    }
    for (const auto& placement : layer.subtracks) {
      add_optional(names, Kind::Tuning, placement.tuning);
      add_optional(names, Kind::Scale, placement.snap);
    }
  }
  for (const auto& [name, sound] : model.sounds) {
    for (const auto& harmonic : sound.harmonics) names.insert({Kind::Wave, harmonic.wave});
  }
  return names;
}

// The index counts import lines from zero, not lines of text. With "@import a", "x", "@import b"
// and index 1, the third line goes and "@import a\nx" is left; index 2 gives nothing.
std::optional<std::string> without_import_line(std::string_view text, std::size_t index) {
  const std::vector<std::string_view> lines = lines_of(text);
  std::size_t seen = 0;
  std::optional<std::size_t> dropped;
  for (std::size_t line = 0; line < lines.size() && !dropped; ++line) {
    if (is_import_line(lines[line]) && seen++ == index) dropped = line;
  }
  if (!dropped) return std::nullopt;
  std::string rest;
  bool first = true;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (line == *dropped) continue;
    if (!std::exchange(first, false)) rest += '\n';
    rest += lines[line];
  }
  return rest;
}

namespace {

// The index of the import whose file the origin names; none for a file that an
// imported file imports in turn.
std::optional<std::size_t> import_of(const edit_song::Song& model, const std::string& origin) {
  for (std::size_t index = 0; index < model.imports.size(); ++index) {
    if (editing::same_source(origin, model.imports[index].path)) return index;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ImportUsage> import_usage(const edit_song::Song& model, std::string_view source,
                                      const std::optional<std::filesystem::path>& base) {
  const Names used = used_names(model);
  const std::map<Name, std::string> origins = name_origins(model);
  std::vector<ImportUsage> rows;
  // All rows exist before the comparison starts, because handling one import can add shadowed
  // names to the row of another, earlier or later.
  for (const auto& entry : model.imports) rows.push_back({entry.path, {}, {}, {}});
  for (std::size_t index = 0; index < model.imports.size(); ++index) {
    ImportUsage& row = rows[index];
    const auto rest = without_import_line(source, index);
    const auto without = rest ? std::optional(edit_song::parse_resolved(*rest, base)) : std::nullopt;
    // When the text no longer parses without this import, its provided and used lists stay empty.
    if (!without || !*without) continue;
    // What it brings: what goes, or comes from another file, once it is gone. What
    // then comes from another import was shadowed by this one.
    const std::map<Name, std::string> others = name_origins(**without);
    for (const auto& [name, origin] : origins) {
      const auto other = others.find(name);
      // An unchanged origin means the name did not depend on this import. If A and B both define
      // "lead" and B's wins, removing A changes nothing, while removing B reveals A's: B provides
      // "lead", and A's row records it as shadowed by B.
      if (other != others.end() && other->second == origin) continue;
      row.provides.push_back(name);
      if (other == others.end()) continue;
      if (const auto shadowed = import_of(model, other->second); shadowed && *shadowed != index) {
        rows[*shadowed].shadowed.push_back({name, model.imports[index].path});
      }
    }
    std::ranges::copy_if(row.provides, std::back_inserter(row.used),
                         [&](const Name& name) { return used.contains(name); });
  }
  return rows;
}

std::optional<std::vector<ImportUsage>> text_import_usage(std::string_view source,
                                                          const std::optional<std::filesystem::path>& base) {
  const auto model = edit_song::parse_resolved(source, base);
  if (!model) return std::nullopt;
  return import_usage(*model, source, base);
}

}  // namespace tavrin::imports
