#pragma once
// A reusable phrase of notes without sounds: one `## <name>` block of
// `# Motifs`, one `<start> <pitch> <duration> [options]` line per note. A layer
// places it with the sound to play it with.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong {

// The structural errors of a motif block.
struct MotifBodyError {
  enum class Kind { NonCurveIndent, CurveWithoutNote };
  Kind kind;

  std::string message() const;
};

struct Motif {
  // File order, never sorted; every note has an empty sound name.
  std::vector<song::Note> notes;

  // A failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Motif, quillet::ParseError> parse(const quillet::TextLines& lines);
  // One line per note in list order, curve lines indented under their note.
  void serialize(std::string& out) const;

  bool operator==(const Motif&) const = default;
};

// One trimmed motif note line; there is no sound word, the first word is the start.
std::expected<song::Note, format::ParseError> parse_motif_note(std::string_view line, std::size_t line_number);

// The note line without its final line feed; indented curve lines that the
// options cannot say follow it after a line feed.
std::string format_motif_note(const song::Note& note);

}  // namespace ostrel::track::multisong
