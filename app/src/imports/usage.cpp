#include "tavrin/imports/usage.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::imports {

namespace {

using Kind = Name::Kind;

void add_keys(Names& names, Kind kind, const edit_song::Origins& origins) {
  for (const auto& [name, origin] : origins) names.insert({kind, name});
}

void add_optional(Names& names, Kind kind, const std::optional<std::string>& name) {
  if (name) names.insert({kind, *name});
}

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
  add_keys(names, Kind::Sound, model.sound_origins);
  add_keys(names, Kind::Motif, model.motif_origins);
  add_keys(names, Kind::Tuning, model.tuning_origins);
  add_keys(names, Kind::Scale, model.scale_origins);
  add_keys(names, Kind::Wave, model.wave_origins);
  return names;
}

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

std::vector<ImportUsage> import_usage(const edit_song::Song& model, std::string_view source,
                                      const std::optional<std::filesystem::path>& base) {
  const Names used = used_names(model);
  const Names all = provided_names(model);
  std::vector<ImportUsage> rows;
  for (std::size_t index = 0; index < model.imports.size(); ++index) {
    ImportUsage row{model.imports[index].path, {}, {}};
    const auto rest = without_import_line(source, index);
    const auto without = rest ? std::optional(edit_song::parse_resolved(*rest, base)) : std::nullopt;
    if (without && *without) {
      const Names others = provided_names(**without);
      std::ranges::set_difference(all, others, std::back_inserter(row.provides));
      std::ranges::copy_if(row.provides, std::back_inserter(row.used),
                           [&](const Name& name) { return used.contains(name); });
    }
    rows.push_back(std::move(row));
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
