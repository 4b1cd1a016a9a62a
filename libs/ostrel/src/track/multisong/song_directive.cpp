// The directives of a song line, one reader per keyword.

#include <array>
#include <limits>
#include <utility>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {
namespace {

using format::fail_at;
using format::ParseError;
using format::WordStream;
using quillet::concat;
using Result = std::expected<SongDirective, ParseError>;

// `param <name> [<scale>]` after `@tempo`.
Result read_param_tempo(WordStream& words, std::size_t line) {
  const auto name = words.next();
  if (!name) return fail_at(line, "@tempo param needs a parameter name");
  // A binding without a scale gets 1, the value that write_tempo leaves out again.
  SongDirective::ParamTempo tempo{std::string(*name), 1.0f};
  if (const auto scale_word = words.next()) {
    const auto scale = format::parse_float(*scale_word, line, "tempo scale");
    if (!scale) return std::unexpected(scale.error());
    tempo.scale = *scale;
  }
  return SongDirective{std::move(tempo)};
}

// An end tempo only counts after a bpm above 0; otherwise it is ignored unread.
Result read_tempo(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto first = words.next();
  if (!first) return fail_at(line, "@tempo needs a value or 'param <name>'");
  // Tested before the word is read as a number. The same stream is handed on, so the next word
  // taken is the parameter's name.
  if (*first == "param") return read_param_tempo(words, line);
  const auto bpm = format::parse_float(*first, line, "tempo");
  if (!bpm) return std::unexpected(bpm.error());
  SongDirective::FixedTempo tempo{*bpm, 1.0f};
  // The test on bpm guards the division below; a NaN bpm fails it too.
  if (const auto end_word = words.next(); end_word && *bpm > 0.0f) {
    const auto end = format::parse_float(*end_word, line, "end tempo");
    if (!end) return std::unexpected(end.error());
    // The end tempo is kept as a ratio: `@tempo 120 180` stores bpm 120 and ramp 1.5, and `@tempo
    // 120 60` stores 0.5. Song's writer multiplies it out again.
    tempo.ramp = *end / *bpm;
  }
  return SongDirective{tempo};
}

// The beat unit is optional and falls back to 4, so `@signature 3` means 3 and 4, while
// `@signature 6 8` sets both.
Result read_signature(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto first = words.next();
  if (!first) return fail_at(line, "@signature needs <beats_per_bar> [beat_unit]");
  const auto beats = format::parse_positive(*first, line, "beats_per_bar");
  if (!beats) return std::unexpected(beats.error());
  SongDirective::Signature signature{*beats, 4};
  if (const auto unit_word = words.next()) {
    const auto unit = format::parse_positive(*unit_word, line, "beat_unit");
    if (!unit) return std::unexpected(unit.error());
    signature.beat_unit = *unit;
  }
  // Checked last, so a bad number is reported before a surplus word. `@signature 3 4 4` is refused
  // here.
  if (!words.empty()) return fail_at(line, "@signature takes only <beats_per_bar> [beat_unit]");
  return SongDirective{signature};
}

Result read_seed(std::string_view rest, std::size_t line) {
  // The limit is the largest 32-bit value, 4294967295, so the cast below can't cut a seed short.
  const auto seed = format::read_unsigned(rest, std::numeric_limits<std::uint32_t>::max());
  if (!seed) return fail_at(line, concat({"invalid seed '", rest, "'"}));
  return SongDirective{SongDirective::Seed{static_cast<std::uint32_t>(*seed)}};
}

// A parameter without a default gets 0. `@param drive 0.5` sets 0.5, and a further word is an
// error.
Result read_param(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto name = words.next();
  if (!name) return fail_at(line, "@param needs a name");
  SongDirective::ParamDefault param{std::string(*name), 0.0f};
  if (const auto default_word = words.next()) {
    const auto value = format::parse_float(*default_word, line, "param default");
    if (!value) return std::unexpected(value.error());
    param.value = *value;
  }
  if (!words.empty()) return fail_at(line, "@param takes only <name> [default]");
  return SongDirective{std::move(param)};
}

Result read_length(std::string_view rest, std::size_t line) {
  const auto beats = format::parse_float(rest, line, "length");
  if (!beats) return std::unexpected(beats.error());
  return SongDirective{SongDirective::Length{*beats}};
}

// The beat comes first and the name second, both required. Whether the name is already in use
// can't be seen from one line; Apply checks that.
Result read_marker(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto beat_word = words.next();
  if (!beat_word) return fail_at(line, "@marker needs a beat");
  const auto beat = format::parse_float(*beat_word, line, "marker beat");
  if (!beat) return std::unexpected(beat.error());
  const auto name = words.next();
  if (!name) return fail_at(line, "@marker needs a name");
  // SongPosition::from tries a number first, so after `@marker 8 16` a `@jump-at 16` would go to
  // beat 16 and never reach the marker at beat 8.
  if (format::read_float(*name)) {
    return fail_at(line, concat({"marker name '", *name, "' is a number, which a jump target could not tell apart from a beat"}));
  }
  return SongDirective{Marker{std::string(*name), *beat}};
}

Result read_jump(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto target = words.next();
  if (!target) return fail_at(line, "@jump needs a target");
  // The stream now stands after the target, so the clause reader starts at the first clause.
  auto jump = parse_jump_clauses(words, line, "jump", std::string(*target));
  if (!jump) return std::unexpected(jump.error());
  return SongDirective{std::move(*jump)};
}

// The first word says where the jump happens and the second where it leads: `@jump-at 32 outro`
// jumps at beat 32 to `outro`.
Result read_jump_at(std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto position = words.next();
  if (!position) return fail_at(line, "@jump-at needs a beat or marker name");
  const auto target = words.next();
  if (!target) return fail_at(line, "@jump-at needs a target");
  auto jump = parse_jump_clauses(words, line, "jump-at", std::string(*target));
  if (!jump) return std::unexpected(jump.error());
  // A marker name is kept without a lookup, because its `@marker` line may come later in the song.
  // SongProgram::unresolved_jump_markers finds those that stay unmatched.
  return SongDirective{JumpAt{std::move(*jump), SongPosition::from(*position)}};
}

// Accepts the keyword so that Apply can refuse it with a message about where imports belong,
// instead of one about an unknown directive.
Result read_import(std::string_view, std::size_t) { return SongDirective{SongDirective::ImportLine{}}; }

// A new keyword needs a row here and a larger array size. If it brings a new kind of
// SongDirective, Apply needs an overload as well, or std::visit won't compile. `layer` is absent
// because song parsing handles it before coming here.
constexpr std::array<std::pair<std::string_view, Result (*)(std::string_view, std::size_t)>, 9> readers{{
    {"tempo", read_tempo},
    {"signature", read_signature},
    {"seed", read_seed},
    {"param", read_param},
    {"length", read_length},
    {"marker", read_marker},
    {"jump", read_jump},
    {"jump-at", read_jump_at},
    {"import", read_import},
}};

}  // namespace

// Expects the keyword without its `@`. Whole names are compared, so `jump` can't catch `jump-at`
// and the order of the rows doesn't matter.
Result parse_song_directive(std::string_view keyword, std::string_view rest, std::size_t line) {
  for (const auto& [name, read] : readers) {
    if (name == keyword) return read(rest, line);
  }
  return fail_at(line, concat({"unknown global directive '", keyword, "'"}));
}

}  // namespace ostrel::track::multisong
