/*
 * Reads and writes what follows the target of a jump: an optional skip, then `tempo`, `via` and
 * `if`, in that fixed order. parse_jump_clauses hands one WordStream from helper to helper, so
 * each starts at the word where the one before stopped, and the first failure ends the read.
 * append_jump_clauses writes the clauses in the order the parser expects. Both directions look up
 * comparisons in the same table.
 */
#include "ostrel/track/multisong/jump.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "quillet/concat.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::multisong {
namespace {

using format::fail_at;
using format::ParseError;
using format::WordStream;
using quillet::concat;

// This sign takes two bytes in UTF-8, so code that strips it must remove size() bytes, not one.
constexpr std::string_view multiplication_sign = "\u00d7";

// Searched by symbol when reading and by value when writing. Symbols are compared as whole words,
// so `<` standing before `<=` does not shadow it.
constexpr std::array<std::pair<std::string_view, Comparison>, 6> comparisons{{
    {"<", Comparison::Less},
    {"<=", Comparison::LessEqual},
    {">", Comparison::Greater},
    {">=", Comparison::GreaterEqual},
    {"==", Comparison::Equal},
    {"!=", Comparison::NotEqual},
}};

std::string quoted(std::string_view word) { return concat({"'", word, "'"}); }

// The next word when it is exactly `keyword`, which is then taken.
bool take_keyword(WordStream& words, std::string_view keyword) {
  // A word that does not match stays in the stream for the next clause to try; an exhausted stream
  // matches no keyword.
  if (words.peek() != keyword) return false;
  words.next();
  return true;
}

// Reads the value after `tempo`. A leading multiplication sign or `*` makes it a factor, a bare
// number makes it a tempo: `*1.5` becomes Carry 1.5 and `140` becomes Fixed 140. Either sign is
// accepted here, but append_jump_clauses writes the multiplication sign.
std::expected<JumpTempo, ParseError> read_tempo(WordStream& words, std::size_t line, std::string_view kind) {
  const auto word = words.next();
  if (!word) return fail_at(line, concat({kind, " 'tempo' needs a value"}));
  std::string_view factor = *word;
  if (factor.starts_with(multiplication_sign) || factor.starts_with('*')) {
    factor.remove_prefix(factor.starts_with('*') ? 1 : multiplication_sign.size());
    const auto value = format::parse_float(factor, line, "jump tempo carry factor");
    if (!value) return std::unexpected(value.error());
    return JumpTempo{JumpTempo::Carry{*value}};
  }
  const auto bpm = format::parse_float(*word, line, "jump tempo");
  if (!bpm) return std::unexpected(bpm.error());
  return JumpTempo{JumpTempo::Fixed{*bpm}};
}

// Reads the words after `via`: `riser sound koto` gives the motif riser and the sound koto. The
// sound is not optional, and a missing word gets its own message. Both names are copied, so the
// result does not depend on the text being read.
std::expected<JumpTransition, ParseError> read_transition(WordStream& words, std::size_t line,
                                                          std::string_view kind) {
  const auto motif = words.next();
  if (!motif) return fail_at(line, concat({kind, " 'via' needs a motif name"}));
  const auto sound_word = words.next();
  if (!sound_word) return fail_at(line, concat({kind, " 'via' needs 'sound <name>'"}));
  if (*sound_word != "sound") return fail_at(line, concat({"expected 'sound', got ", quoted(*sound_word)}));
  const auto sound = words.next();
  if (!sound) return fail_at(line, concat({kind, " 'via sound' needs a sound name"}));
  return JumpTransition{std::string(*motif), std::string(*sound)};
}

ConditionSource source_of(std::string_view word) {
  if (word == "plays") return {ConditionSource::Plays{}};
  if (word == "random") return {ConditionSource::Random{}};
  // No word is rejected as a source: one that is neither `plays` nor `random` is taken as a
  // parameter name, so a misspelt `play` becomes a parameter called play.
  return {ConditionSource::Param{std::string(word)}};
}

std::expected<float, ParseError> read_condition_value(const ConditionSource& source, std::string_view word,
                                                      std::size_t line) {
  // The source decides how the value is read: `random < 0.5` takes a float, while `plays >= 2.5`
  // fails because plays are counted in whole numbers.
  if (!std::holds_alternative<ConditionSource::Plays>(source.kind)) {
    return format::parse_float(word, line, "condition value");
  }
  const auto plays = format::read_unsigned(word, std::numeric_limits<std::uint32_t>::max());
  if (!plays) return fail_at(line, concat({"plays condition needs a whole number, got ", quoted(word)}));
  // A float holds whole numbers exactly up to 16777216; larger counts are rounded to the nearest
  // float.
  return static_cast<float>(*plays);
}

// The words after `if`.
std::expected<JumpCondition, ParseError> read_condition(WordStream& words, std::size_t line) {
  const auto source_word = words.next();
  if (!source_word) return fail_at(line, "condition needs a source");
  JumpCondition condition;
  condition.source = source_of(*source_word);
  const auto comparison_word = words.next();
  if (!comparison_word) return fail_at(line, "condition needs a comparison");
  const auto comparison = std::ranges::find(comparisons, *comparison_word, &std::pair<std::string_view, Comparison>::first);
  if (comparison == comparisons.end()) return fail_at(line, concat({"unknown comparison ", quoted(*comparison_word)}));
  condition.comparison = comparison->second;
  const auto value_word = words.next();
  if (!value_word) return fail_at(line, "condition needs a value");
  const auto value = read_condition_value(condition.source, *value_word, line);
  if (!value) return std::unexpected(value.error());
  condition.value = *value;
  // The condition is the last clause, so a word left over here belongs to nothing.
  if (!words.empty()) return fail_at(line, "extra tokens after condition");
  return condition;
}

std::string condition_value_text(const JumpCondition& condition) {
  if (std::holds_alternative<ConditionSource::Plays>(condition.source.kind)) {
    // The largest count, 4294967295, is stored as the float 4294967296, which no longer fits in 32
    // bits; a plain cast of it would be undefined.
    return std::to_string(tamsel::saturate_cast<std::uint32_t>(condition.value));
  }
  return format::plain_float(condition.value);
}

// The reverse of source_of. For a parameter the view points into `source`, which must outlive it.
std::string_view source_text(const ConditionSource& source) {
  if (const auto* param = std::get_if<ConditionSource::Param>(&source.kind)) return param->name;
  return std::holds_alternative<ConditionSource::Plays>(source.kind) ? "plays" : "random";
}

}  // namespace

std::string_view comparison_symbol(Comparison comparison) {
  for (const auto& [symbol, value] : comparisons) {
    if (value == comparison) return symbol;
  }
  return "";
}

// Expects the stream to stand just after the target; `kind` serves only the error messages. For
// example, `4 tempo *1.5 via riser sound koto if plays >= 2` gives skip 4, a carry factor of 1.5,
// the transition and the condition. On success the stream is used up.
std::expected<Jump, ParseError> parse_jump_clauses(WordStream& words, std::size_t line, std::string_view kind,
                                                   std::string target) {
  Jump jump;
  jump.target = std::move(target);
  // A word that is no clause keyword is the skip, so a misspelt keyword fails as a number.
  if (const auto next = words.peek(); next && *next != "tempo" && *next != "via" && *next != "if") {
    const auto skip = format::parse_float(*words.next(), line, concat({kind, " skip"}));
    if (!skip) return std::unexpected(skip.error());
    jump.skip = *skip;
  }
  if (take_keyword(words, "tempo")) {
    auto tempo = read_tempo(words, line, kind);
    if (!tempo) return std::unexpected(tempo.error());
    jump.tempo = *tempo;
  }
  if (take_keyword(words, "via")) {
    auto transition = read_transition(words, line, kind);
    if (!transition) return std::unexpected(transition.error());
    jump.transition = std::move(*transition);
  }
  const auto condition_word = words.next();
  if (!condition_word) return jump;
  // Clauses out of order end here: in `via riser sound koto tempo 120` the turn of `tempo` has
  // passed, so the error is that `if` was expected.
  if (*condition_word != "if") return fail_at(line, concat({"expected 'if', got ", quoted(*condition_word)}));
  auto condition = read_condition(words, line);
  if (!condition) return std::unexpected(condition.error());
  jump.condition = std::move(*condition);
  return jump;
}

// Each clause brings its own leading space, so the text can be appended directly after the target.
// A skip of zero, a tempo rule that is neither Carry nor Fixed, and an absent transition or
// condition add nothing.
void append_jump_clauses(std::string& out, const Jump& jump) {
  if (jump.skip != 0.0f) out += concat({" ", format::plain_float(jump.skip)});
  if (const auto* carry = std::get_if<JumpTempo::Carry>(&jump.tempo.rule)) {
    out += concat({" tempo ", multiplication_sign, format::plain_float(carry->factor)});
  } else if (const auto* fixed = std::get_if<JumpTempo::Fixed>(&jump.tempo.rule)) {
    out += concat({" tempo ", format::plain_float(fixed->bpm)});
  }
  if (jump.transition) out += concat({" via ", jump.transition->motif, " sound ", jump.transition->sound});
  if (const auto& condition = jump.condition) {
    out += concat({" if ", source_text(condition->source), " ", comparison_symbol(condition->comparison), " ",
                   condition_value_text(*condition)});
  }
}

}  // namespace ostrel::track::multisong
