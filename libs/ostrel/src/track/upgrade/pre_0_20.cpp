/*
 * Rewrites a parsed document from the older layout in place: one-line sounds ahead of the first
 * block of the sounds section become sound items, and song lines in the document preamble become a
 * song item. upgrade_pre_0_20 drives the steps: it rejects headers it can't handle before anything
 * is changed, converts the sounds, then makes the song if the document has none. The first error
 * ends the upgrade and goes to the caller, and by then earlier sounds may already have been added.
 */
#include "ostrel/track/upgrade/pre_0_20.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::upgrade {
namespace {

using format::concat;
using multisong::TrackDocument;
using multisong::TrackSections;

// The entry words of a one-line sound that were settings rather than harmonics.
constexpr std::array<std::string_view, 16> old_sound_keys{
    "voice",  "distortion", "detune", "vol-jitter", "steps", "volume",  "sustain", "noise",
    "attack", "decay",      "release", "vibrato",   "tremolo", "slide", "sample",  "arpeggio",
};

std::unexpected<quillet::ParseError> fail(std::string message) {
  return std::unexpected(
      quillet::ParseError::from_section_maybe_at(std::nullopt, format::document_err(std::move(message))));
}

// The headers older than 0.13 named one item: a section's heading in the singular,
// then the item's name (`# Sound lead`). Any other section the format does not know
// is the composer's own text, kept as it is whatever its title.
bool is_named_item_header(std::string_view title) {
  const auto words = tamsel::split_white_space(title);
  if (words.size() < 2) return false;
  bool named = false;
  TrackSections::visit_lists([&](auto, std::string_view heading) {
    // Dropping one final 's' turns 'Sounds' into 'Sound', so '# Sound lead' matches on its first
    // word. The comparison is case-sensitive, so '# sound lead' doesn't match.
    const std::string_view singular = heading.ends_with('s') ? heading.substr(0, heading.size() - 1) : heading;
    named = named || words.front() == singular;
  });
  return named;
}

std::expected<void, quillet::ParseError> reject_named_headers(const TrackDocument& document) {
  // Stops at the first match, so a document with several such headers reports them one run at a
  // time.
  for (const quillet::UnknownSection& section : document.unknown) {
    if (!is_named_item_header(section.name)) continue;
    return fail(concat({"'# ", section.name,
                        "' is a pre-0.13 header carrying its name, older than this upgrade handles: rewrite it as a "
                        "'## <name>' block under a plural section header by hand first"}));
  }
  return {};
}

// Every piece between commas, quoted commas included, trimmed, empty pieces dropped.
quillet::TextLines sound_lines(std::string_view entries) {
  quillet::TextLines lines;
  std::size_t from = 0;
  // The bound is <= so that the text after the last comma is still taken; from then becomes size +
  // 1 and ends the loop. 'sine 1, , attack 0.1' gives the lines 'sine 1' and '@attack 0.1'.
  while (from <= entries.size()) {
    const std::size_t comma = std::min(entries.find(',', from), entries.size());
    const std::string_view piece = tamsel::trim(entries.substr(from, comma - from));
    if (!piece.empty()) lines.push_back(sound_entry_line(piece));
    from = comma + 1;
  }
  return lines;
}

std::expected<void, quillet::ParseError> convert_sound_line(TrackDocument& document, std::string_view raw) {
  const std::string_view line = tamsel::trim(raw);
  if (line.empty()) return {};
  // Only the first colon separates the name; later ones stay in the entries.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return fail(concat({"'", line, "' sits before the first block of '# Sounds' and is not a pre-0.20 sound definition either"}));
  }
  const std::string name(tamsel::trim(line.substr(0, colon)));
  const std::string_view entries = line.substr(colon + 1);
  if (std::ranges::count(entries, '"') % 2 != 0) {
    return fail(concat({"sound '", name, "' has an unbalanced quote, so its entries cannot be split on commas safely"}));
  }
  auto& sounds = document.sections.sounds;
  // The lookup also sees sounds added by earlier lines, so a name used by two one-line definitions
  // fails here as well.
  if (sounds.get(name)) {
    return fail(concat({"sound '", name, "' is defined both in the old one-line syntax and as a '## ", name, "' block"}));
  }
  auto sound = song::Sound::parse(sound_lines(entries));
  if (!sound) return std::unexpected(std::move(sound.error()));
  sounds.items.push_back({name, std::move(*sound), std::nullopt});
  return {};
}

// True when the section held any line before its first block.
std::expected<bool, quillet::ParseError> convert_sounds(TrackDocument& document) {
  // The exchange empties the section's preamble at once, so converted lines don't remain beside
  // the items made from them. It stays empty when a line fails.
  const quillet::TextLines lines = std::exchange(document.sections.sounds.preamble, {});
  for (const std::string_view line : lines) {
    if (auto converted = convert_sound_line(document, line); !converted) return std::unexpected(converted.error());
  }
  return !lines.empty();
}

// The file stem of a target written as a path; a target without one stays.
void strip_to_stem(std::string& target) {
  // 'songs/intro.track' becomes 'intro', while 'songs/' has an empty stem and is kept.
  const std::string stem = std::filesystem::path(target).stem().string();
  if (!stem.empty()) target = stem;
}

// True when a song was made from the preamble.
std::expected<bool, quillet::ParseError> convert_preamble_song(TrackDocument& document, std::string_view song_name) {
  quillet::TextLines imports;
  quillet::TextLines song_lines;
  for (const std::string_view line : document.preamble) {
    if (tamsel::is_blank(line)) continue;
    (tamsel::trim_start(line).starts_with("@import") ? imports : song_lines).push_back(line);
  }
  // Returning here leaves the preamble as it was, so a document with nothing but imports keeps its
  // blank lines too.
  if (song_lines.empty()) return false;
  auto song = multisong::Song::parse(song_lines);
  if (!song) return std::unexpected(std::move(song.error()));
  // A song that lists no layers gets all the document's layers, in document order. A list it does
  // give is left alone.
  if (song->layers.empty()) {
    for (const auto& layer : document.sections.layers.items) song->layers.push_back(layer.name);
  }
  for (multisong::Jump& jump : song->jumps) strip_to_stem(jump.target);
  for (multisong::JumpAt& jump : song->jumps_at) strip_to_stem(jump.jump.target);
  document.sections.songs.items.push_back({std::string(song_name), std::move(*song), std::nullopt});
  // Replaced only once the song has parsed, so a parse error leaves the preamble whole. Only the
  // import lines stay; the song lines now live in the new item.
  document.preamble = std::move(imports);
  return true;
}

}  // namespace

std::string sound_entry_line(std::string_view entry) {
  const auto words = tamsel::split_white_space(entry);
  // Compares the whole first word: 'attack 0.1' becomes '@attack 0.1', while 'sine 1' comes back
  // unchanged as a harmonic. An empty entry has no first word and is returned empty.
  if (!words.empty() && std::ranges::find(old_sound_keys, words.front()) != old_sound_keys.end()) {
    return concat({"@", entry});
  }
  return std::string(entry);
}

std::expected<bool, quillet::ParseError> upgrade_pre_0_20(TrackDocument& document, std::string_view song_name) {
  if (auto checked = reject_named_headers(document); !checked) return std::unexpected(std::move(checked.error()));
  const auto sounds = convert_sounds(document);
  if (!sounds) return sounds;
  // A document that already has a song keeps its preamble untouched, and song_name goes unused.
  if (!document.sections.songs.items.empty()) return *sounds;
  const auto song = convert_preamble_song(document, song_name);
  if (!song) return song;
  return *sounds || *song;
}

}  // namespace ostrel::track::upgrade
