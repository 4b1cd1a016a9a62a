#include "ostrel/track/multisong/motif.hpp"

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
  if (!format::clips::is_note_curve_line(text)) return body_error(line, MotifBodyError::Kind::NonCurveIndent);
  if (motif.notes.empty()) return body_error(line, MotifBodyError::Kind::CurveWithoutNote);
  if (auto applied = format::clips::apply_note_curve(motif.notes.back(), text, line); !applied) {
    return std::unexpected(format::error_at_block_line(std::move(applied.error())));
  }
  return {};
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
  std::size_t line = 0;
  for (const std::string_view raw : lines) {
    ++line;
    const std::string_view text = tamsel::trim(raw);
    if (text.empty()) continue;
    if (format::clips::is_indented(raw)) {
      if (auto applied = apply_curve_line(motif, text, line); !applied) return std::unexpected(applied.error());
      continue;
    }
    auto note = parse_motif_note(text, line);
    if (!note) return std::unexpected(format::error_at_block_line(std::move(note.error())));
    motif.notes.push_back(std::move(*note));
  }
  return motif;
}

void Motif::serialize(std::string& out) const {
  for (const song::Note& note : notes) {
    out += format_motif_note(note);
    out += '\n';
  }
}

std::expected<song::Note, format::ParseError> parse_motif_note(std::string_view line, std::size_t line_number) {
  format::WordStream words(line);
  return format::clips::parse_note_fields(std::string(), words, line_number, "motif note");
}

std::string format_motif_note(const song::Note& note) {
  std::string text;
  format::clips::append_note_values(text, note);
  return text;
}

}  // namespace ostrel::track::multisong
