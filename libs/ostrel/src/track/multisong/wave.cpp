/*
 * Reads a wave as one vertex per line, an x, a y and an optional curve, and writes it back in the
 * same form. Each accepted vertex becomes the lower bound for the x of the next, so the points are
 * in order as they are read and need no sort. The first bad line fails the whole wave.
 */
#include "ostrel/track/multisong/wave.hpp"

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/words.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {

std::expected<song::WavePoint, format::ParseError> parse_wave_point(const std::optional<song::WavePoint>& previous,
                                                                    std::string_view line, std::size_t line_number) {
  const auto words = tamsel::split_white_space(line);
  if (words.size() != 2 && words.size() != 3) {
    return format::fail_at(line_number, "wave vertex needs '<x> <y>' plus an optional curve");
  }
  const auto x = format::parse_float(words[0], line_number, "wave x");
  if (!x) return std::unexpected(x.error());
  const auto y = format::parse_float(words[1], line_number, "wave y");
  if (!y) return std::unexpected(y.error());
  // NaN is refused too: a point must have a place within the period.
  if (!(*x >= 0.0f && *x <= 1.0f)) return format::fail_at(line_number, "wave x must be within 0..=1");
  // An equal x passes, so two vertices can make a vertical jump: x 0.5 may follow 0.5, but 0.4 may
  // not.
  if (previous && previous->x > *x) {
    return format::fail_at(line_number, "wave vertices must run in non-decreasing x");
  }
  // A line of two words keeps this ease curve; a third word replaces it.
  song::WavePoint point{*x, *y, song::CurveShape::ease()};
  if (words.size() == 3) {
    const auto curve = format::parse_curve(words[2], line_number);
    if (!curve) return std::unexpected(curve.error());
    point.curve = *curve;
  }
  return point;
}

std::expected<Wave, quillet::ParseError> Wave::parse(const quillet::TextLines& lines) {
  Wave wave;
  const auto read = format::for_each_body_line(lines, [&](std::string_view text, std::size_t line) {
    // Empty for the first vertex, which then has only the 0..=1 range to meet.
    const std::optional<song::WavePoint> previous =
        wave.points.empty() ? std::nullopt : std::optional(wave.points.back());
    auto point = parse_wave_point(previous, text, line);
    if (point) wave.points.push_back(*point);
    return point;
  });
  if (!read) return std::unexpected(format::error_at_block_line(read.error()));
  return wave;
}

void Wave::serialize(std::string& out) const {
  for (const song::WavePoint& point : points) {
    // Nothing is put between y and the curve here, so the suffix has to bring its own space for
    // parse_wave_point to split the words again.
    out += quillet::concat({format::trim_float(point.x), " ", format::trim_float(point.y),
                            format::curve_suffix(point.curve), "\n"});
  }
}

}  // namespace ostrel::track::multisong
