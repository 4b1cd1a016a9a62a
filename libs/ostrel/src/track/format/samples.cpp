/*
 * Reads and writes the `@` lines that describe one recording. A block's lines go one by one
 * through `apply_sample_directive`, which finds the keyword's reader in a table, runs it on a copy
 * of the sample and keeps the copy only if the whole line was good. The block parser then checks
 * that a file was named, and the writer gives the settings back in a fixed order.
 */
#include "ostrel/track/format/samples.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/format/words.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::format {
namespace {

using quillet::concat;
using song::Sample;
using song::SampleLoop;
using song::SampleTrim;
using Status = std::expected<void, ParseError>;

// The two sides of the first `..` of a range word; none without one.
std::optional<std::pair<std::string_view, std::string_view>> split_range(std::string_view word) {
  // The first pair of dots splits, so a fraction may follow directly: "0...5" gives "0" and ".5",
  // the range from 0 to 0.5.
  const auto dots = word.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  return std::pair{word.substr(0, dots), word.substr(dots + 2)};
}

Status read_file(Sample& sample, WordStream& words, std::size_t line) {
  const auto first = words.next();
  if (!first || !first->starts_with('"')) return fail_at(line, "file needs a quoted path: @file \"pad.wav\"");
  auto path = read_quoted_path(*first, words, line);
  if (!path) return std::unexpected(path.error());
  sample.file = std::move(*path);
  return {};
}

// NaN fails the range checks as well as values beyond them.
Status read_trim(Sample& sample, WordStream& words, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail_at(line, "trim needs '<start>..[<end>]' in seconds");
  const auto range = split_range(*word);
  if (!range) return fail_at(line, "trim must be '<start>..[<end>]'");
  const auto start = parse_float(range->first, line, "trim start");
  if (!start) return std::unexpected(start.error());
  if (!(*start >= 0.0f)) return fail_at(line, "trim start must not be negative");
  SampleTrim trim{*start, std::nullopt};
  // Nothing after the dots, as in "1.5..", leaves the end unset; any other text there must be a
  // number above the start.
  if (!range->second.empty()) {
    const auto end = parse_float(range->second, line, "trim end");
    if (!end) return std::unexpected(end.error());
    if (!(*end > *start)) return fail_at(line, "trim must end after it starts");
    trim.end = *end;
  }
  sample.trim = trim;
  return {};
}

Status read_stretch(Sample& sample, WordStream& words, std::size_t line) {
  const auto stretch = parse_next_float(words, line, "stretch");
  if (!stretch) return std::unexpected(stretch.error());
  // Infinity passes the first comparison, so it needs the second test; NaN already fails the
  // first.
  if (!(*stretch > 0.0f && std::isfinite(*stretch))) return fail_at(line, "stretch must be a positive factor");
  sample.stretch = *stretch;
  return {};
}

// Takes no words itself; a word after `@reverse` is refused by the check for extra tokens in
// `apply_sample_directive`.
Status read_reverse(Sample& sample, WordStream&, std::size_t) {
  sample.reverse = true;
  return {};
}

Status read_gain(Sample& sample, WordStream& words, std::size_t line) {
  const auto gain = parse_next_float(words, line, "gain");
  if (!gain) return std::unexpected(gain.error());
  sample.gain = *gain;
  return {};
}

Status read_fade(Sample& sample, WordStream& words, std::size_t line) {
  const auto fade_in = parse_next_float(words, line, "fade in");
  if (!fade_in) return std::unexpected(fade_in.error());
  const auto fade_out = parse_next_float(words, line, "fade out");
  if (!fade_out) return std::unexpected(fade_out.error());
  // Asked as a negated `>=` so that NaN is refused too; both lengths are checked before either is
  // stored.
  if (!(*fade_in >= 0.0f && *fade_out >= 0.0f)) return fail_at(line, "fade lengths must not be negative");
  sample.fade_in = *fade_in;
  sample.fade_out = *fade_out;
  return {};
}

Status read_loop(Sample& sample, WordStream& words, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail_at(line, "loop needs '<start>..<end>' in seconds");
  const auto loop = parse_sample_loop(*word, line);
  if (!loop) return std::unexpected(loop.error());
  sample.loop = *loop;
  return {};
}

using DirectiveReader = Status (*)(Sample&, WordStream&, std::size_t);

// The readers share one signature so that they fit this table. The message in `Sample::parse`
// lists the same words by hand, so a new entry has to be added there as well.
constexpr std::array<std::pair<std::string_view, DirectiveReader>, 7> directives{{
    {"file", read_file},
    {"trim", read_trim},
    {"stretch", read_stretch},
    {"reverse", read_reverse},
    {"gain", read_gain},
    {"fade", read_fade},
    {"loop", read_loop},
}};

// A missing end leaves nothing after the dots, which `read_trim` takes as an open range.
std::string range_text(float start, std::optional<float> end) {
  return concat({trim_float(start), "..", end ? trim_float(*end) : std::string()});
}

}  // namespace

Status apply_sample_directive(Sample& sample, std::string_view keyword, std::string_view rest, std::size_t line) {
  const auto directive = std::ranges::find(directives, keyword, &std::pair<std::string_view, DirectiveReader>::first);
  if (directive == directives.end()) return fail_at(line, concat({"unknown sample parameter '", keyword, "'"}));
  WordStream words(rest);
  // Readers write to a copy, so a line that fails, even at an extra word after good values, leaves
  // the caller's sample as it was. A repeated directive replaces the earlier value.
  Sample changed = sample;
  if (auto status = directive->second(changed, words, line); !status) return status;
  if (const auto extra = words.next()) return fail_at(line, concat({"unexpected token '", *extra, "' after ", keyword}));
  sample = std::move(changed);
  return {};
}

// Unlike a trim, a loop needs both sides: for "1.." the empty end reaches `parse_float`, which
// refuses it.
std::expected<SampleLoop, ParseError> parse_sample_loop(std::string_view word, std::size_t line) {
  const auto range = split_range(word);
  if (!range) return fail_at(line, "loop must be '<start>..<end>'");
  const auto start = parse_float(range->first, line, "loop start");
  if (!start) return std::unexpected(start.error());
  const auto end = parse_float(range->second, line, "loop end");
  if (!end) return std::unexpected(end.error());
  // NaN fails the range checks as well as values beyond them.
  if (!(*start >= 0.0f)) return fail_at(line, "loop start must not be negative");
  // Equal ends fail as well, so a loop always has a length above zero.
  if (!(*start < *end)) return fail_at(line, "loop must end after it starts");
  return SampleLoop{*start, *end};
}

// Settings equal to 1 or 0, or unset, get no line, so reading the text back relies on a new
// `Sample` starting with those same values. The file line is written in every case.
std::string format_sample(const Sample& sample) {
  std::string out = concat({"@file \"", sample.file, "\"\n"});
  if (sample.trim) out += concat({"@trim ", range_text(sample.trim->start, sample.trim->end), "\n"});
  if (sample.stretch != 1.0f) out += concat({"@stretch ", trim_float(sample.stretch), "\n"});
  if (sample.reverse) out += "@reverse\n";
  if (sample.gain != 1.0f) out += concat({"@gain ", trim_float(sample.gain), "\n"});
  // One non-zero length is enough to write both, because `read_fade` requires two numbers.
  if (sample.fade_in != 0.0f || sample.fade_out != 0.0f) {
    out += concat({"@fade ", trim_float(sample.fade_in), " ", trim_float(sample.fade_out), "\n"});
  }
  if (sample.loop) out += concat({"@loop ", range_text(sample.loop->start, sample.loop->end), "\n"});
  return out;
}

}  // namespace ostrel::track::format

namespace ostrel::song {

std::expected<Sample, quillet::ParseError> Sample::parse(const quillet::TextLines& lines) {
  using namespace track::format;
  Sample sample;
  const auto read = for_each_body_line(
      lines, [&](std::string_view text, std::size_t line) -> std::expected<void, quillet::ParseError> {
        // Checked before the first character is cut off as the `@`; blocks of this kind have no
        // plain lines.
        if (!text.starts_with('@')) {
          return std::unexpected(error_at_block_line(err(
              line, concat({"'", text,
                            "' is not a sample parameter: a # Samples block holds only '@' lines (@file, @trim, "
                            "@stretch, @reverse, @gain, @fade, @loop)"}))));
        }
        const auto [keyword, rest] = split_first_word(text.substr(1));
        const auto status = apply_sample_directive(sample, keyword, tamsel::trim(rest), line);
        if (!status) return std::unexpected(error_at_block_line(status.error()));
        return {};
      });
  // The lambda has already converted its errors to the block's form, so this one is passed on
  // unchanged.
  if (!read) return std::unexpected(read.error());
  // Can only be checked after the last line, since directives may come in any order; an empty path
  // counts as missing.
  if (sample.file.empty()) return std::unexpected(error_at_block_line(document_err("a sample needs '@file \"<path>\"'")));
  return sample;
}

// Appends to `out` and keeps what it already holds.
void Sample::serialize(std::string& out) const { out += track::format::format_sample(*this); }

}  // namespace ostrel::song
