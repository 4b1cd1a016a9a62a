/*
 * Converts one effect between its text form and an Effect value. parse_effect picks a reader by
 * the first word; the readers pull their numbers through a FieldReader, which remembers the first
 * failure, so they can list their fields without a check after each and let finish return the
 * effect or the error. The numbers carry no labels in the text and are told apart by position
 * alone, so the order of reads in a reader and the order of values in format_effect must agree.
 * Some values are clamped while reading, and format_effect writes what it is given without
 * clamping.
 */
#include "ostrel/track/format/effects.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <type_traits>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/format/words.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::format {
namespace {

using song::Effect;

// The clamps keep NaN out of the ranges too: it goes to the lower bound.
float at_least(float value, float lowest) { return value >= lowest ? value : lowest; }
// The lower bound has to be applied first, because std::min would pass a NaN on here. within(20,
// 1, 16) is 16 and within(NaN, 1, 16) is 1.
float within(float value, float lowest, float highest) { return std::min(at_least(value, lowest), highest); }

// Takes the numbers of one effect in order. The first failure is kept and
// every later read is skipped, so a form reads as a plain list of fields.
class FieldReader {
 public:
  // Keeps a reference to the stream and a view of the kind, so both must outlive the reader.
  FieldReader(WordStream& words, std::string_view kind, std::size_t line) : words_(words), kind_(kind), line_(line) {}

  float required(std::string_view label) {
    // The 0 is a filler that callers may clamp and store; finish discards it together with the
    // effect.
    if (error_) return 0.0f;
    return keep(take_float(words_, label, kind_, line_));
  }

  float optional(std::string_view label, float fallback) {
    if (error_) return 0.0f;
    const auto word = words_.next();
    // The fallback stands in only when the words have run out; a word that is no number is an
    // error. Optional fields can thus be left out only from the end: `compressor 0.5 4 0.2` has
    // attack 0.2 and release 0.1.
    return word ? keep(parse_float(*word, line_, label)) : fallback;
  }

  std::expected<Effect, ParseError> finish(Effect::Kind kind) const {
    if (error_) return std::unexpected(*error_);
    return Effect{std::move(kind)};
  }

 private:
  float keep(const std::expected<float, ParseError>& value) {
    if (value) return *value;
    error_ = value.error();
    return 0.0f;
  }

  WordStream& words_;
  std::string_view kind_;
  std::size_t line_;
  std::optional<ParseError> error_;
};

// `lowpass <cutoff>` or `lowpass param <name> <max> <min>`, and the same for
// highpass.
template <class Fixed, class Bound>
std::expected<Effect, ParseError> read_filter(WordStream& words, std::string_view kind, std::size_t line) {
  const auto first = words.next();
  if (!first) return fail(line, concat({"effect '", kind, "' missing cutoff"}));
  // A number gives a fixed cutoff. With `param` the cutoff is bound to a named parameter instead,
  // so `lowpass param sweep 8000 200` gives the name `sweep`, a maximum of 8000 and a minimum of
  // 200.
  if (*first != "param") {
    const auto cutoff = parse_float(*first, line, "cutoff");
    if (!cutoff) return std::unexpected(cutoff.error());
    return Effect{Fixed{*cutoff}};
  }
  // A named local rather than a temporary, because FieldReader holds only a view of it until
  // finish.
  const std::string bound_kind = concat({kind, " param"});
  const auto param = words.next();
  if (!param) return fail(line, concat({"effect '", bound_kind, "' needs a parameter name"}));
  FieldReader fields(words, bound_kind, line);
  Bound bound{std::string(*param), 0.0f, 0.0f};
  bound.max_cutoff = fields.required("max cutoff");
  bound.min_cutoff = fields.required("min cutoff");
  return fields.finish(std::move(bound));
}

std::expected<Effect, ParseError> read_echo(FieldReader& fields) {
  Effect::Echo echo;
  echo.delay = fields.required("delay");
  echo.feedback = fields.required("feedback");
  echo.mix = fields.required("mix");
  return fields.finish(echo);
}

std::expected<Effect, ParseError> read_tremolo(FieldReader& fields) {
  Effect::Tremolo tremolo;
  tremolo.rate = fields.required("rate");
  tremolo.depth = fields.required("depth");
  return fields.finish(tremolo);
}

std::expected<Effect, ParseError> read_bitcrusher(FieldReader& fields) {
  // Clamping to the range 1 to 16 first keeps the value well inside the eight-bit type; 20 becomes
  // 16.
  const float bits = within(fields.required("bits"), 1.0f, 16.0f);
  return fields.finish(Effect::Bitcrusher{tamsel::saturate_cast<std::uint8_t>(bits)});
}

std::expected<Effect, ParseError> read_compressor(FieldReader& fields) {
  Effect::Compressor compressor;
  compressor.threshold = within(fields.required("threshold"), 0.0f, 1.0f);
  compressor.ratio = at_least(fields.required("ratio"), 1.0f);
  compressor.attack = at_least(fields.optional("compressor attack", 0.005f), 0.0f);
  compressor.release = at_least(fields.optional("compressor release", 0.1f), 0.0f);
  return fields.finish(compressor);
}

std::expected<Effect, ParseError> read_eq(FieldReader& fields) {
  Effect::Eq eq;
  eq.low_db = fields.required("low_db");
  eq.high_db = fields.required("high_db");
  // A frequency below 1, zero included, is raised to 1; the two gains above are stored as read.
  eq.low_freq = at_least(fields.optional("eq low_freq", 300.0f), 1.0f);
  eq.high_freq = at_least(fields.optional("eq high_freq", 3000.0f), 1.0f);
  return fields.finish(eq);
}

std::expected<Effect, ParseError> read_delay_sync(FieldReader& fields) {
  Effect::DelaySync delay;
  delay.beats = at_least(fields.required("beats"), 0.0f);
  delay.feedback = fields.required("feedback");
  delay.mix = fields.required("mix");
  return fields.finish(delay);
}

// A first word that reads as a number starts the numeric form; any other
// word names a preset, and the words after it are ignored.
std::expected<Effect, ParseError> read_reverb(WordStream& words, FieldReader& fields, std::size_t line) {
  const auto first = words.peek();
  // The word is only peeked at, so in `reverb 0.5 0.4 0.3` the 0.5 is still there for the
  // room_size read. `reverb hall` gives the preset `hall`, and `reverb` alone is an error.
  if (first && !read_float(*first)) return Effect{Effect::PresetReverb{std::string(*first)}};
  if (!first) return fail(line, "effect 'reverb' missing room_size");
  Effect::Reverb reverb;
  reverb.room_size = within(fields.required("room_size"), 0.0f, 1.0f);
  reverb.decay = within(fields.required("decay"), 0.0f, 1.0f);
  reverb.mix = within(fields.required("mix"), 0.0f, 1.0f);
  reverb.predelay = at_least(fields.optional("reverb predelay", 0.01f), 0.0f);
  return fields.finish(reverb);
}

std::string numbers_text(std::string_view kind, std::initializer_list<float> values) {
  std::string text(kind);
  for (const float value : values) {
    text += ' ';
    text += trim_float(value);
  }
  return text;
}

std::string bound_filter_text(std::string_view kind, const std::string& param, float max_cutoff, float min_cutoff) {
  return concat({kind, " param ", param, " ", trim_float(max_cutoff), " ", trim_float(min_cutoff)});
}

}  // namespace

std::expected<Effect, ParseError> parse_effect(std::string_view text, std::size_t line) {
  WordStream words(text);
  const auto kind = words.next();
  if (!kind) return fail(line, "effect needs a type");
  // Shares its position in the stream with `words`, which read_filter and read_reverb also use
  // directly. read_filter makes its own reader for the `param` form, with a longer kind for the
  // messages.
  FieldReader fields(words, *kind, line);
  if (*kind == "lowpass") return read_filter<Effect::Lowpass, Effect::LowpassParam>(words, *kind, line);
  if (*kind == "highpass") return read_filter<Effect::Highpass, Effect::HighpassParam>(words, *kind, line);
  if (*kind == "echo") return read_echo(fields);
  if (*kind == "tremolo") return read_tremolo(fields);
  if (*kind == "bitcrusher") return read_bitcrusher(fields);
  if (*kind == "compressor") return read_compressor(fields);
  if (*kind == "eq") return read_eq(fields);
  if (*kind == "delay_sync") return read_delay_sync(fields);
  if (*kind == "reverb") return read_reverb(words, fields, line);
  return fail(line, concat({"unknown effect '", *kind, "'"}));
}

std::string format_effect(const Effect& effect) {
  return std::visit(
      [](const auto& value) -> std::string {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, Effect::Lowpass>) {
          return numbers_text("lowpass", {value.cutoff});
        } else if constexpr (std::is_same_v<Kind, Effect::Highpass>) {
          return numbers_text("highpass", {value.cutoff});
        } else if constexpr (std::is_same_v<Kind, Effect::LowpassParam>) {
          return bound_filter_text("lowpass", value.param, value.max_cutoff, value.min_cutoff);
        } else if constexpr (std::is_same_v<Kind, Effect::HighpassParam>) {
          return bound_filter_text("highpass", value.param, value.max_cutoff, value.min_cutoff);
        } else if constexpr (std::is_same_v<Kind, Effect::Echo>) {
          return numbers_text("echo", {value.delay, value.feedback, value.mix});
        } else if constexpr (std::is_same_v<Kind, Effect::Tremolo>) {
          return numbers_text("tremolo", {value.rate, value.depth});
        } else if constexpr (std::is_same_v<Kind, Effect::Bitcrusher>) {
          // to_string prints the bit count as digits, where an eight-bit integer appended to a
          // string directly would become a character.
          return concat({"bitcrusher ", std::to_string(value.bits)});
        } else if constexpr (std::is_same_v<Kind, Effect::Compressor>) {
          // Optional fields are written even at their defaults, so the text does not depend on the
          // fallbacks in read_compressor.
          return numbers_text("compressor", {value.threshold, value.ratio, value.attack, value.release});
        } else if constexpr (std::is_same_v<Kind, Effect::Eq>) {
          return numbers_text("eq", {value.low_db, value.high_db, value.low_freq, value.high_freq});
        } else if constexpr (std::is_same_v<Kind, Effect::DelaySync>) {
          return numbers_text("delay_sync", {value.beats, value.feedback, value.mix});
        } else if constexpr (std::is_same_v<Kind, Effect::Reverb>) {
          return numbers_text("reverb", {value.room_size, value.decay, value.mix, value.predelay});
        } else {
          // The last branch takes the one remaining kind, and the assert stops the build if Effect
          // gains a kind with no text form here.
          static_assert(std::is_same_v<Kind, Effect::PresetReverb>);
          return concat({"reverb ", value.name});
        }
      },
      effect.kind);
}

}  // namespace ostrel::track::format
