/*
 * Builds a playable program from a parsed document or from named source texts, and lists jumps
 * that lead nowhere. Source texts are parsed, have their imports resolved in place, and then pass
 * through from_document, so both ways in share the same checks. The first song in the list becomes
 * the entry. Unmatched jumps don't stop a program from being built; callers have to ask for them.
 */
#include "ostrel/track/multisong/song_program.hpp"

#include <map>
#include <set>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/multisong/checks.hpp"
#include "quillet/import_resolution.hpp"
#include "song_source_loader.hpp"

namespace ostrel::track::multisong {
namespace {

// An error of the whole program, shown as a line-0 error.
quillet::ParseError program_error(std::string message) {
  return quillet::ParseError::Section{quillet::AnyError(format::err(0, std::move(message)))};
}

}  // namespace

// Looks the entry up by name at each call, so no stored pointer can go stale when the program is
// moved.
const Song* SongProgram::entry_song() const { return document.sections.songs.get(entry); }

std::expected<SongProgram, quillet::ParseError> SongProgram::from_document(
    TrackDocument document, std::optional<std::filesystem::path> origin) {
  // The checks stop at the first failure, and both run before the search for a song, so a document
  // with several faults reports a misplaced directive first.
  if (auto checked = check_meta_directives(document); !checked) return std::unexpected(std::move(checked.error()));
  if (auto checked = check_section_preambles(document); !checked) return std::unexpected(std::move(checked.error()));
  if (document.sections.songs.items.empty()) return std::unexpected(program_error("the entry document defines no song"));
  // Copied before the document is moved from in the next line.
  std::string entry = document.sections.songs.items.front().name;
  return SongProgram{std::move(document), std::move(entry), std::move(origin)};
}

std::expected<SongProgram, quillet::ParseError> SongProgram::from_sources(std::string_view entry,
                                                                          const std::vector<NamedSource>& sources) {
  SourceTexts texts;
  // If two sources share a name, the later text replaces the earlier one.
  for (const auto& [name, text] : sources) texts.insert_or_assign(name, text);
  const auto entry_text = texts.find(entry);
  if (entry_text == texts.end()) {
    return std::unexpected(program_error(format::concat({"entry '", entry, "' is not among the given sources"})));
  }
  auto document = TrackDocument::parse_with(entry_text->second, false);
  if (!document) return std::unexpected(std::move(document.error()));
  auto resolved = quillet::imports::resolve_imports_with_strictness(*document, std::nullopt, false, false,
                                                                     SongSourceLoader(texts, entry));
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  // Texts held in memory have no file behind them, so the program gets no origin path.
  return from_document(std::move(*document), std::nullopt);
}

std::vector<std::string> SongProgram::unresolved_jump_markers() const {
  std::vector<std::string> unresolved;
  for (const auto& item : document.sections.songs.items) {
    for (const JumpAt& jump_at : item.value.jumps_at) {
      // A plain beat needs no marker and can't be unresolved.
      if (!std::holds_alternative<SongPosition::Marker>(jump_at.at.at)) continue;
      if (!jump_at.at.beat_in(item.value.markers)) {
        // Named by song and marker: a `@jump-at drop` in song `intro` without that marker gives
        // `intro::drop`.
        unresolved.push_back(format::concat({item.name, "::", jump_at.at.text()}));
      }
    }
  }
  return unresolved;
}

std::vector<std::string> SongProgram::unresolved_jump_targets() const {
  const auto& songs = document.sections.songs.items;
  // The views point into the songs' own names, which stay unchanged while this const method runs.
  std::set<std::string_view> names;
  for (const auto& item : songs) names.insert(item.name);
  std::vector<std::string> unresolved;
  const auto check = [&](const Jump& jump) {
    // Added once per jump, so two jumps to the same missing song list it twice.
    if (!names.contains(jump.target)) unresolved.push_back(jump.target);
  };
  for (const auto& item : songs) {
    for (const Jump& jump : item.value.jumps) check(jump);
    for (const JumpAt& jump_at : item.value.jumps_at) check(jump_at.jump);
  }
  return unresolved;
}

}  // namespace ostrel::track::multisong
