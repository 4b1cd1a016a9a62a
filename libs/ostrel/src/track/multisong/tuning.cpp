/*
 * Reads tuning lines into one Tuning and writes a Tuning back as such lines. Each line works on
 * what the lines before it left: `equal` replaces the tuning whole, `period` sets only the period,
 * and other lines append ratios. The ratios are normalized once, after the last line. Writing uses
 * `equal` when the ratios fit equal steps of an octave and lists them otherwise.
 */
#include "ostrel/track/multisong/tuning.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/ratios.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {
namespace {

using format::fail_at;
using format::ParseError;
using song::Tuning;
using Status = std::expected<void, ParseError>;

// A NaN period counts as the octave.
bool spans_an_octave(const Tuning& tuning) {
  // Comparisons with NaN are false, so the negated `>` accepts a NaN period where a plain `<=`
  // would refuse it.
  return !(std::abs(tuning.period - 2.0f) > std::numeric_limits<float>::epsilon());
}

Status apply_equal(format::WordStream& words, Tuning& tuning, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail_at(line, "equal needs a step count");
  const auto steps = format::read_unsigned(*word, std::numeric_limits<std::uint64_t>::max());
  if (!steps) return fail_at(line, quillet::concat({"invalid step count '", *word, "'"}));
  // Checked on the 64-bit value, before the cast to size_t and the call that takes the count.
  if (*steps > max_equal_steps) {
    return fail_at(line, quillet::concat({"step count ", *word, " is too large: a tuning has at most ",
                                       std::to_string(max_equal_steps), " steps"}));
  }
  // Ratios and a period from earlier lines are dropped here; a `period` line after this one still
  // takes effect.
  tuning = Tuning::equal(static_cast<std::size_t>(*steps));
  return {};
}

Status apply_period(format::WordStream& words, Tuning& tuning, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail_at(line, "period needs a ratio");
  const auto period = format::parse_ratio(*word, line);
  if (!period) return std::unexpected(period.error());
  tuning.period = *period;
  return {};
}

// Every ratio of the line or none of them.
Status append_ratios(format::WordStream& words, Tuning& tuning, std::size_t line) {
  // Gathered apart from the tuning, so a bad word halfway through the line leaves its ratios as
  // they were.
  std::vector<float> read;
  while (const auto word = words.next()) {
    const auto ratio = format::parse_ratio(*word, line);
    if (!ratio) return std::unexpected(ratio.error());
    read.push_back(*ratio);
  }
  tuning.ratios.insert(tuning.ratios.end(), read.begin(), read.end());
  return {};
}

void write_ratio_line(std::string& out, const Tuning& tuning) {
  for (std::size_t i = 0; i < tuning.ratios.size(); ++i) {
    if (i != 0) out += ' ';
    out += format::trim_float(tuning.ratios[i]);
  }
  out += '\n';
}

}  // namespace

Status apply_tuning_line(std::string_view line, Tuning& tuning, std::size_t line_number) {
  format::WordStream words(line);
  // The word is only peeked at: a line of plain ratios must still hand its first word to
  // append_ratios.
  const auto first = words.peek();
  if (!first) return fail_at(line_number, "empty tuning line");
  if (*first == "equal") {
    words.next();
    return apply_equal(words, tuning, line_number);
  }
  if (*first == "period") {
    words.next();
    return apply_period(words, tuning, line_number);
  }
  return append_ratios(words, tuning, line_number);
}

// Ratio i must lie within a relative 1e-5 of 2^(i/n). With n = 12, ratio 7 has to be near 1.49831,
// so a pure 1.5 is about 0.0017 off and the result is none. A NaN ratio fails the negated test as
// well.
std::optional<std::size_t> equal_steps(const Tuning& tuning) {
  const std::size_t n = tuning.ratios.size();
  if (n < 2 || !spans_an_octave(tuning)) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    const double step = std::exp2(static_cast<double>(i) / static_cast<double>(n));
    if (!(std::abs(tuning.ratios[i] - step) <= 1e-5 * step)) return std::nullopt;
  }
  return n;
}

}  // namespace ostrel::track::multisong

namespace ostrel::song {

std::expected<Tuning, quillet::ParseError> Tuning::parse(const quillet::TextLines& lines) {
  // The period starts as the octave, which lets serialize leave out the period line for an octave
  // tuning.
  Tuning tuning{{}, 2.0f};
  const auto read = track::format::for_each_body_line(lines, [&](std::string_view text, std::size_t line) {
    return track::multisong::apply_tuning_line(text, tuning, line);
  });
  if (!read) return std::unexpected(track::format::error_at_block_line(read.error()));
  track::format::normalize_tuning(tuning.ratios);
  return tuning;
}

void Tuning::serialize(std::string& out) const {
  // After a period line the ratios are listed even when evenly spaced, since equal_steps holds for
  // an octave only.
  if (!track::multisong::spans_an_octave(*this)) {
    out += quillet::concat({"period ", track::format::trim_float(period), "\n"});
  } else if (const auto steps = track::multisong::equal_steps(*this)) {
    out += quillet::concat({"equal ", std::to_string(*steps), "\n"});
    return;
  }
  track::multisong::write_ratio_line(out, *this);
}

}  // namespace ostrel::song
