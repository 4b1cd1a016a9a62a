#include "ostrel/track/multisong/layer.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "ostrel/song/total_order.hpp"
#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/clips/clip_lines.hpp"
#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/format/clips/placement_lines.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/multisong/layer_clips.hpp"
#include "ostrel/track/multisong/layer_directives.hpp"
#include "tamsel/huge_pages.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::multisong {
namespace {

using format::ParseError;
using format::clips::ClipKind;

using Status = std::expected<void, ParseError>;

std::unexpected<ParseError> body_error(std::size_t line, LayerBodyError::Kind kind) {
  return std::unexpected(format::err(line, LayerBodyError{kind}.message()));
}

// Every directive of a line, in order.
Status apply_directive_line(Layer& layer, std::string_view text, std::size_t line) {
  for (const std::string_view directive : format::split_directives(text)) {
    const auto [keyword, rest] = format::split_keyword(directive);
    if (const auto applied = apply_layer_directive(layer, keyword, rest, line); !applied) return applied;
  }
  return {};
}

// An indented line: a curve of the last note, or an override of the last
// placement.
Status apply_indented_line(Layer& layer, std::optional<ClipKind> last_clip, std::string_view text,
                           std::size_t line) {
  if (format::clips::is_note_curve_line(text)) {
    if (last_clip != ClipKind::Note) return body_error(line, LayerBodyError::Kind::CurveWithoutNote);
    return format::clips::apply_note_curve(layer.notes.edit().back(), text, line);
  }
  if (last_clip == ClipKind::Motif) return format::clips::apply_motif_override(layer.motifs.back(), text, line);
  if (last_clip == ClipKind::Subtrack) {
    return format::clips::apply_subtrack_override(layer.subtracks.back(), text, line);
  }
  return body_error(line, LayerBodyError::Kind::OverrideWithoutPlacement);
}

// The notes by start in the total order of floats, equal starts in list order.
std::vector<const song::Note*> notes_by_start(const std::vector<song::Note>& notes) {
  std::vector<const song::Note*> sorted(notes.size());
  std::ranges::transform(notes, sorted.begin(), [](const song::Note& note) { return &note; });
  song::stable_sort_by_total_order(sorted, [](const song::Note* note) { return note->start; });
  return sorted;
}

// Room made at once in a layer's note list at most: a layer of the song of a long
// MIDI file holds tens of thousands of notes, which growing the list would move
// again and again, while a body of lines that fail to read as notes takes no more
// than this (address space the system gives only as notes are written into it)
// before its first failure ends the read.
constexpr std::size_t most_notes_reserved = std::size_t{1} << 20;

// How many lines of the body can only hold a note or fail, up to the most reserved:
// those that begin with a printable ASCII character and are neither directives nor
// placements. Each of them that reads has a place in the note list, so room for
// them is made at once; a body with other lines costs no room for those.
std::size_t note_lines_to_reserve(const quillet::TextLines& lines) {
  std::size_t count = 0;
  for (const std::string_view raw : lines) {
    if (raw.empty() || raw[0] <= ' ' || raw[0] > '~' || raw[0] == '@') continue;
    // Only a line starting as "motif" or "subtrack" does can be a placement.
    const bool may_place = raw[0] == 'm' || raw[0] == 's';
    if (!may_place || !format::clips::is_placement_keyword(*format::WordStream(raw).peek())) ++count;
    if (count == most_notes_reserved) break;
  }
  return count;
}

// A line that is not blank, `text` being the trimmed `raw`: directives, a clip, or
// an indented line under the last clip, which a clip line sets.
Status read_layer_line(Layer& layer, tamsel::TextPool& sounds, std::optional<ClipKind>& last_clip,
                       std::string_view raw, std::string_view text, std::size_t line) {
  if (text.starts_with('@')) return apply_directive_line(layer, text, line);
  if (format::clips::is_indented(raw)) return apply_indented_line(layer, last_clip, text, line);
  const auto kind = add_clip_line(layer, sounds, text, line);
  if (!kind) return std::unexpected(kind.error());
  last_clip = *kind;
  return {};
}

// Room for the note lines of the body, in huge pages where it is large enough: the
// notes of a long MIDI file's song fill tens of megabytes, whose first writes would
// otherwise take most of the time of the read.
void make_room_for_notes(Layer& layer, const quillet::TextLines& lines) {
  std::vector<song::Note>& notes = layer.notes.edit();
  notes.reserve(note_lines_to_reserve(lines));
  tamsel::advise_huge_pages(notes.data(), notes.capacity() * sizeof(song::Note));
}

std::expected<Layer, ParseError> read_body(const quillet::TextLines& lines) {
  Layer layer;
  make_room_for_notes(layer, lines);
  // The layer's notes share one copy of each sound's name.
  tamsel::TextPool sounds;
  std::optional<ClipKind> last_clip;
  std::size_t line = 0;
  for (const std::string_view raw : lines) {
    ++line;
    const std::string_view text = tamsel::trim(raw);
    if (text.empty()) continue;
    if (auto read = read_layer_line(layer, sounds, last_clip, raw, text, line); !read) {
      return std::unexpected(std::move(read.error()));
    }
  }
  song::stable_sort_by_total_order(layer.notes.edit(), &song::Note::start);
  return layer;
}

}  // namespace

std::string LayerBodyError::message() const {
  switch (kind) {
    case Kind::CurveWithoutNote:
      return "indented pitch/volume curve without a preceding note";
    case Kind::OverrideWithoutPlacement:
      return "indented override without a preceding motif or subtrack instance";
  }
  return {};
}

std::expected<Layer, quillet::ParseError> Layer::parse(const quillet::TextLines& lines) {
  auto layer = read_body(lines);
  if (!layer) return std::unexpected(format::error_at_block_line(std::move(layer.error())));
  return std::move(*layer);
}

std::expected<Layer, quillet::ParseError> Layer::parse_nested(const quillet::Instance& instance) {
  auto layer = parse(instance.lines);
  if (!layer) return std::unexpected(layer.error().shifted(instance.start_line));
  layer->name = instance.title;
  return layer;
}

void Layer::serialize(std::string& out) const {
  if (const std::string directives = layer_directives(*this); !directives.empty()) {
    out += directives;
    out += '\n';
  }
  for (const song::Note* note : notes_by_start(notes)) format::clips::append_note_line(out, *note);
  for (const song::MotifInstance& placement : motifs) format::clips::append_motif_instance(out, placement);
  for (const song::SubtrackInstance& placement : subtracks) format::clips::append_subtrack_instance(out, placement);
}

void Layer::rename_references(const format::RenameMap& renames) {
  using format::rename;
  rename(name, renames);
  rename(tuning, renames);
  rename(scale, renames);
  // Only a layer that plays a renamed sound changes its notes, which other copies may share.
  const auto plays_renamed = [&](const song::Note& note) { return renames.contains(note.sound.str()); };
  if (std::ranges::any_of(notes, plays_renamed)) {
    tamsel::TextPool renamed;
    for (song::Note& note : notes.edit()) rename(note.sound, renames, renamed);
  }
  for (song::MotifInstance& placement : motifs) {
    rename(placement.motif, renames);
    rename(placement.sound, renames);
    rename(placement.tuning, renames);
    rename(placement.snap, renames);
  }
  for (song::SubtrackInstance& placement : subtracks) {
    rename(placement.layer, renames);
    rename(placement.sound, renames);
    rename(placement.tuning, renames);
    rename(placement.snap, renames);
  }
  for (song::Effect& effect : effects) {
    if (auto* preset = std::get_if<song::Effect::PresetReverb>(&effect.kind)) rename(preset->name, renames);
  }
}

}  // namespace ostrel::track::multisong
