#include "ostrel/track/format/clips/curve_lines.hpp"

#include <algorithm>

#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/format/words.hpp"

namespace ostrel::track::format::clips {
namespace {

// Room made at once for the points of a curve line; nearly every curve has fewer.
constexpr std::size_t most_points_reserved = 16;

std::expected<song::WavePoint, ParseError> parse_point(std::string_view piece, std::size_t line) {
  WordStream words(piece);
  const auto x_word = words.next();
  const auto y_word = words.next();
  const auto curve_word = words.next();
  if (!y_word || !words.empty()) return std::unexpected(err(line, "envelope point needs '<x> <y> [curve]'"));
  const auto x = parse_float(*x_word, line, "envelope x");
  if (!x) return std::unexpected(x.error());
  const auto y = parse_float(*y_word, line, "envelope y");
  if (!y) return std::unexpected(y.error());
  song::WavePoint point{*x, *y, song::CurveShape::ease()};
  if (curve_word) {
    const auto curve = parse_curve(*curve_word, line);
    if (!curve) return std::unexpected(curve.error());
    point.curve = *curve;
  }
  return point;
}

}  // namespace

bool is_indented(std::string_view line) { return line.starts_with(' ') || line.starts_with('\t'); }

bool is_note_curve_line(std::string_view line) {
  const auto keyword = WordStream(line).next();
  return keyword == "pitch" || keyword == "volume";
}

std::expected<std::vector<song::WavePoint>, ParseError> parse_wave_points(std::string_view text, std::size_t line) {
  std::vector<song::WavePoint> points;
  // A point between every two commas; a text of many commas need not hold as many
  // points, so room beyond the most reserved is made only as points are read.
  const auto pieces = static_cast<std::size_t>(std::ranges::count(text, ',')) + 1;
  points.reserve(std::min(pieces, most_points_reserved));
  while (true) {
    const auto comma = text.find(',');
    const auto point = parse_point(text.substr(0, comma), line);
    if (!point) return std::unexpected(point.error());
    points.push_back(*point);
    if (comma == std::string_view::npos) return points;
    text.remove_prefix(comma + 1);
  }
}

std::expected<void, ParseError> apply_note_curve(song::Note& note, std::string_view line_text, std::size_t line) {
  const auto first = WordStream(line_text).next();
  // The keyword ends at the first white space; a line without any has no points.
  const std::string_view keyword = first.value_or(line_text);
  const auto keyword_end = static_cast<std::size_t>(keyword.data() - line_text.data()) + keyword.size();
  if (keyword_end == line_text.size()) return std::unexpected(err(line, "note curve needs points"));
  auto points = parse_wave_points(line_text.substr(keyword_end), line);
  if (!points) return std::unexpected(points.error());
  if (keyword == "volume") {
    note.set_volume_curve(std::move(*points));
  } else if (keyword == "pitch") {
    note.set_pitch_curve(*points);
  } else {
    return std::unexpected(err(line, "unknown note curve '" + std::string(keyword) + "'"));
  }
  return {};
}

std::string format_curve_points(const std::vector<song::WavePoint>& points) {
  std::string text;
  for (const song::WavePoint& point : points) {
    if (!text.empty()) text += ", ";
    text += trim_float(point.x);
    text += ' ';
    text += trim_float(point.y);
    text += curve_suffix(point.curve);
  }
  return text;
}

}  // namespace ostrel::track::format::clips
