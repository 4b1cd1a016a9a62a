/*
 * Reads a block of subtitle lines into a track and writes a track back, one line per subtitle.
 * Parsing splits each line into a beat and its trimmed text, fails with the error of a bad line,
 * and sorts by beat once every line is read. Writing does not sort: it follows the stored order.
 */
#include "ostrel/track/multisong/subtitle.hpp"

#include "ostrel/song/total_order.hpp"
#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::multisong {

std::expected<Subtitle, format::ParseError> parse_subtitle_line(std::string_view line, std::size_t line_number) {
  const auto [first, rest] = format::split_first_word(line);
  const auto beat = format::parse_float(first, line_number, "subtitle beat");
  if (!beat) return std::unexpected(beat.error());
  return Subtitle{std::string(tamsel::trim(rest)), *beat};
}

void write_subtitle_line(std::string& out, const Subtitle& subtitle) {
  out += format::trim_float(subtitle.beat);
  // A subtitle without text is its beat alone, with no trailing space.
  if (!subtitle.text.empty()) {
    out += ' ';
    out += subtitle.text;
  }
  out += '\n';
}

std::expected<SubtitleTrack, quillet::ParseError> SubtitleTrack::parse(const quillet::TextLines& lines) {
  SubtitleTrack track;
  const auto read = format::for_each_body_line(lines, [&](std::string_view text, std::size_t line) {
    auto subtitle = parse_subtitle_line(text, line);
    if (subtitle) track.subtitles.push_back(std::move(*subtitle));
    return subtitle;
  });
  if (!read) return std::unexpected(format::error_at_block_line(read.error()));
  // The sort is stable, so subtitles on the same beat keep the order of their lines.
  song::stable_sort_by_total_order(track.subtitles, &Subtitle::beat);
  return track;
}

void SubtitleTrack::serialize(std::string& out) const {
  for (const Subtitle& subtitle : subtitles) write_subtitle_line(out, subtitle);
}

}  // namespace ostrel::track::multisong
