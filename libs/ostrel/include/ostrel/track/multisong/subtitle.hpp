#pragma once
// The timed text lines of a song: one `## <song name>` block of `# Subtitles`,
// one `<beat> [<text>]` line per subtitle.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong {

struct Subtitle {
  std::string text;  // may be empty
  float beat = 0.0f;  // the beat of the song at which the line is shown

  bool operator==(const Subtitle&) const = default;
};

struct SubtitleTrack {
  std::vector<Subtitle> subtitles;  // sorted by beat, equal beats in file order

  // A failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<SubtitleTrack, quillet::ParseError> parse(const quillet::TextLines& lines);
  void serialize(std::string& out) const;

  bool operator==(const SubtitleTrack&) const = default;
};

// One trimmed, non-empty line: the beat, then the rest of the line as the text.
std::expected<Subtitle, format::ParseError> parse_subtitle_line(std::string_view line, std::size_t line_number);

// "{beat} {text}", or the beat alone for an empty text.
void write_subtitle_line(std::string& out, const Subtitle& subtitle);

}  // namespace ostrel::track::multisong
