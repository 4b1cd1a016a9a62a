/*
 * Reads the body of a motif line by line and writes its notes back as text. A plain line adds a
 * note; an indented line changes the note added last, so the lines must be taken in order. The
 * first line that fails ends the read, and the notes gathered so far are dropped with the motif.
 */
#include "ostrel/track/multisong/motif.hpp"

#include <algorithm>
#include <utility>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/clips/clip_lines.hpp"
#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::multisong {
namespace {

std::unexpected<quillet::ParseError> body_error(std::size_t line, MotifBodyError::Kind kind) {
  return std::unexpected(quillet::ParseError::from_section_maybe_at(line, MotifBodyError{kind}));
}

// An indented line: a pitch or volume curve of the last note.
std::expected<void, quillet::ParseError> apply_curve_line(Motif& motif, std::string_view text, std::size_t line) {
  // The kind of line is checked before the note, so an indented line that is no curve gets that
  // message even when no note has been read yet.
  if (!format::clips::is_note_curve_line(text)) return body_error(line, MotifBodyError::Kind::NonCurveIndent);
  if (motif.notes.empty()) return body_error(line, MotifBodyError::Kind::CurveWithoutNote);
  if (auto applied = format::clips::apply_note_curve(motif.notes.back(), text, line); !applied) {
    return std::unexpected(format::error_at_block_line(std::move(applied.error())));
  }
  return {};
}

// The lines that hold a note: those neither blank nor indented. Room for their notes
// is made at once, and each note is read straight into its place.
std::size_t note_lines(const quillet::TextLines& lines) {
  // These tests mirror the two skips in Motif::parse. A count that drifted from them would cost a
  // reallocation or spare room, not a wrong result.
  const auto holds_note = [](std::string_view raw) {
    return !format::clips::is_indented(raw) && !tamsel::is_blank(raw);
  };
  return static_cast<std::size_t>(std::ranges::count_if(lines, holds_note));
}

// A motif note line read into a note at its defaults; on failure the note is left half read.
std::expected<void, format::ParseError> read_motif_note(song::Note& note, std::string_view line,
                                                        std::size_t line_number) {
  format::WordStream words(line);
  return format::clips::read_note_fields(note, words, line_number, "motif note");
}

}  // namespace

std::string MotifBodyError::message() const {
  switch (kind) {
    case Kind::NonCurveIndent:
      return "indented motif line must be a 'pitch'/'volume' curve";
    case Kind::CurveWithoutNote:
      return "indented curve without a preceding motif note";
  }
  return {};
}

std::expected<Motif, quillet::ParseError> Motif::parse(const quillet::TextLines& lines) {
  Motif motif;
  motif.notes.reserve(note_lines(lines));
  std::size_t line = 0;
  for (const std::string_view raw : lines) {
    ++line;
    const std::string_view text = tamsel::trim(raw);
    // Must come before the indent test, or a line of spaces alone would be refused as an indented
    // line that is no curve.
    if (text.empty()) continue;
    if (format::clips::is_indented(raw)) {
      if (auto applied = apply_curve_line(motif, text, line); !applied) return std::unexpected(applied.error());
      continue;
    }
    // The note joins the list before it is read. A failed read leaves it there half filled, which
    // is harmless because the whole motif is then given up.
    if (auto read = read_motif_note(motif.notes.emplace_back(), text, line); !read) {
      return std::unexpected(format::error_at_block_line(std::move(read.error())));
    }
  }
  return motif;
}

void Motif::serialize(std::string& out) const {
  for (const song::Note& note : notes) {
    out += format_motif_note(note);
    out += '\n';
  }
}

// Reads one note on its own, through the same reader as Motif::parse, but keeps the format error
// as it is instead of turning it into a block error.
std::expected<song::Note, format::ParseError> parse_motif_note(std::string_view line, std::size_t line_number) {
  song::Note note;
  if (auto read = read_motif_note(note, line, line_number); !read) return std::unexpected(std::move(read.error()));
  return note;
}

std::string format_motif_note(const song::Note& note) {
  std::string text;
  format::clips::append_note_values(text, note);
  return text;
}

}  // namespace ostrel::track::multisong
