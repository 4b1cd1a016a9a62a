/*
 * Reads a tuning ratio written as one number or as a fraction, and passes ratio lists on to be
 * normalized in place.
 */
#include "ostrel/track/format/ratios.hpp"

#include "ostrel/song/tuning.hpp"
#include "ostrel/track/format/numbers.hpp"

namespace ostrel::track::format {

std::expected<float, ParseError> parse_ratio(std::string_view token, std::size_t line) {
  // Only the first slash splits: "3/2" gives 1.5, while "3/2/1" fails because "2/1" is no number.
  const auto slash = token.find('/');
  if (slash == std::string_view::npos) return parse_float(token, line, "ratio");
  const auto numerator = parse_float(token.substr(0, slash), line, "ratio numerator");
  if (!numerator) return numerator;
  const auto denominator = parse_float(token.substr(slash + 1), line, "ratio denominator");
  if (!denominator) return denominator;
  if (*denominator == 0.0f) return std::unexpected(err(line, "ratio has zero denominator"));
  return *numerator / *denominator;
}

void normalize_tuning(std::vector<float>& ratios) { song::normalize_ratios(ratios); }

}  // namespace ostrel::track::format
