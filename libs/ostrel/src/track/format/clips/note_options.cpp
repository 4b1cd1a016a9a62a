/*
 * Turns the option words of a note into a NoteOptions and writes a note's options back as text.
 * parse_note_options takes one word at a time and hands it to read_option, which picks a reader by
 * keyword; that reader takes its values from the same WordStream, so the stream's position is the
 * state they share. append_note_options goes the other way and leaves out what is at its default.
 * A pitch or volume curve that is not flat goes out as a short ramp on the note line or as a line
 * of its own below it, with is_ramp_form choosing between them.
 */
#include "ostrel/track/format/clips/note_options.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/words.hpp"
#include "ostrel/waveform.hpp"

namespace ostrel::track::format::clips {
namespace {

using song::CurveShape;
using song::WavePoint;

constexpr float float_epsilon = std::numeric_limits<float>::epsilon();

// The value word of an option; `missing` is the message when there is none.
std::expected<float, ParseError> option_number(WordStream& words, std::string_view name, std::string_view missing,
                                               std::size_t line) {
  const auto word = words.next();
  if (!word) return fail(line, std::string(missing));
  return parse_float(*word, line, name);
}

// A glide or volume ramp: the target, then an optional curve word for the
// first point (ease without one).
using RampBuilder = std::vector<WavePoint> (*)(float, bool, bool);

std::expected<std::vector<WavePoint>, ParseError> read_ramp(WordStream& words, std::string_view name,
                                                            std::string_view missing, RampBuilder build,
                                                            std::size_t line) {
  // The target stands first in the stream, so it has to be taken before the curve word is looked
  // for. `glide` and `vol-ramp` differ only in their messages and in the builder that turns target
  // and easing into points.
  const auto target = option_number(words, name, missing, line);
  if (!target) return std::unexpected(target.error());
  const CurveShape shape = curve_token(words).value_or(CurveShape::ease());
  return build(*target, shape.eases_in, shape.eases_out);
}

// A start, then an end when the next word reads as a number.
std::expected<song::ClipWindow, ParseError> read_clip(WordStream& words, std::size_t line) {
  const auto start = option_number(words, "clip", "clip needs a start in seconds", line);
  if (!start) return std::unexpected(start.error());
  song::ClipWindow clip{*start, std::nullopt};
  // The next word is only peeked at, because it may be the next option: in `clip 0.5 volume 2` the
  // word `volume` stays in the stream for parse_note_options, while in `clip 0.5 2` the 2 is taken
  // as the end.
  if (const auto next = words.peek()) {
    clip.end = read_float(*next);
    if (clip.end) words.next();
  }
  // A NaN start is refused along with negative ones.
  if (!(clip.start >= 0.0f) || (clip.end && !(*clip.end > clip.start))) {
    return fail(line, "clip needs a start of at least 0 and an end after it");
  }
  return clip;
}

std::expected<std::uint32_t, ParseError> read_repeat(WordStream& words, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail(line, "repeat needs a count");
  const auto count = read_unsigned(*word, std::numeric_limits<std::uint32_t>::max());
  if (!count) return fail(line, concat({"invalid repeat count '", *word, "'"}));
  // The cast loses nothing, since the limit given to read_unsigned is the largest 32-bit value.
  return static_cast<std::uint32_t>(*count);
}

// A leading apostrophe of the text marks a legato note and is not part of it.
void set_text(NoteOptions& options, std::string_view text) {
  options.legato = text.starts_with('\'');
  if (options.legato) text.remove_prefix(1);
  options.text.assign(text);
}

std::expected<void, ParseError> read_option(NoteOptions& options, std::string_view word, WordStream& words,
                                            std::size_t line) {
  // Moves a reader's result into its option and leaves the field as it was on failure. An option
  // given twice ends up with the later value.
  const auto store = [](auto& field, auto value) -> std::expected<void, ParseError> {
    if (!value) return std::unexpected(value.error());
    field = std::move(*value);
    return {};
  };
  if (word.starts_with('"')) {
    auto text = read_quoted(word.substr(1), words, line);
    if (!text) return std::unexpected(text.error());
    set_text(options, *text);
    return {};
  }
  if (word == "glide") {
    return store(options.pitch_curve, read_ramp(words, "glide", "glide needs an offset", waveform::ramp_curve, line));
  }
  if (word == "vol-ramp") {
    return store(options.volume_curve,
                 read_ramp(words, "vol-ramp", "vol-ramp needs a target factor", waveform::volume_ramp, line));
  }
  if (word == "volume") return store(options.volume, option_number(words, "volume", "volume needs a value", line));
  if (word == "clip") return store(options.clip, read_clip(words, line));
  if (word == "repeat") return store(options.repeat_count, read_repeat(words, line));
  if (word == "arpeggio") {
    const auto first = words.next();
    if (!first) return fail(line, "arpeggio needs an offset");
    return store(options.arpeggio, parse_arpeggio(*first, words, line));
  }
  return fail(line, concat({"unexpected note token '", word, "'"}));
}

// Two points from (0, `rest`) to x = 1, the form a glide or volume ramp
// writes on the note line.
bool is_ramp_form(std::span<const WavePoint> points, float rest) {
  return points.size() == 2 && points[0].x == 0.0f && points[0].y == rest &&
         std::abs(points[1].x - 1.0f) <= float_epsilon;
}

void append_ramp(std::string& out, std::string_view keyword, std::span<const WavePoint> points, float rest) {
  // A ramp that ends at `rest` is flat, and neither this function nor append_curve_line writes it.
  // For a glide with points (0, 0) and (1, 7) the text is ` glide 7`, followed by the suffix for
  // the first point's curve.
  if (!is_ramp_form(points, rest) || points[1].y == rest) return;
  out += ' ';
  out += keyword;
  out += ' ';
  out += trim_float(points[1].y);
  out += curve_suffix(points[0].curve);
}

// A curve that is not of the ramp form (whatever its target) needs a line of
// its own under the note.
void append_curve_line(std::string& out, std::string_view keyword, const std::vector<WavePoint>& points,
                       float rest) {
  if (points.empty() || is_ramp_form(points, rest)) return;
  out += "\n  ";
  out += keyword;
  out += ' ';
  out += format_curve_points(points);
}

void append_text(std::string& out, const song::Note& note) {
  // A legato note with an empty text still has to be written, as `"'"`, or the mark would be lost.
  if (!note.legato() && note.text().empty()) return;
  out += " \"";
  if (note.legato()) out += '\'';
  out += note.text();
  out += '"';
}

void append_arpeggio(std::string& out, const song::Arpeggio& arpeggio) {
  // Offsets 0, 4 and 7 with a rate of 8 give ` arpeggio 0 4 7 rate 8`. Without offsets the rate is
  // not written either.
  if (arpeggio.offsets.empty()) return;
  out += " arpeggio";
  for (const float offset : arpeggio.offsets) out += concat({" ", trim_float(offset)});
  out += concat({" rate ", trim_float(arpeggio.rate)});
}

}  // namespace

std::expected<NoteOptions, ParseError> parse_note_options(WordStream& words, std::size_t line) {
  NoteOptions options;
  while (const auto word = words.next()) {
    if (const auto read = read_option(options, *word, words, line); !read) return std::unexpected(read.error());
  }
  return options;
}

void append_note_options(std::string& out, const song::Note& note) {
  const std::vector<WavePoint> pitch_curve = note.pitch_curve();
  append_text(out, note);
  append_ramp(out, "glide", pitch_curve, 0.0f);
  // Written when it differs from 1, NaN included.
  if (!(std::abs(note.volume - 1.0f) <= float_epsilon)) out += concat({" volume ", trim_float(note.volume)});
  append_ramp(out, "vol-ramp", note.volume_curve(), 1.0f);
  if (note.clip()) {
    out += concat({" clip ", trim_float(note.clip()->start)});
    if (note.clip()->end) out += concat({" ", trim_float(*note.clip()->end)});
  }
  append_arpeggio(out, note.arpeggio());
  // The note line has one `repeat` for both curves, so the larger count is written. Counts of 0
  // and 1 write nothing.
  if (const std::uint32_t repeat = std::max(note.pitch_repeat(), note.volume_repeat()); repeat > 1) {
    out += concat({" repeat ", std::to_string(repeat)});
  }
  // A curve line starts with a line break, so these two calls must come after the last option of
  // the note line; an option appended below them could land on a curve line.
  append_curve_line(out, "pitch", pitch_curve, 0.0f);
  append_curve_line(out, "volume", note.volume_curve(), 1.0f);
}

}  // namespace ostrel::track::format::clips
