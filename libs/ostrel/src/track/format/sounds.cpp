/*
 * Reads and writes the text body of a sound. A line without `@` becomes a harmonic; a line with
 * `@` is sent by its keyword, through lookup tables, to a reader that takes its values from a word
 * stream and stores them in the `Sound`. Some readers store values before the line is fully read,
 * but `Sound::parse` returns no sound at all after an error. The writer goes the other way in a
 * fixed order, leaves out neutral values and picks spellings that the readers turn back into the
 * same names.
 */
#include "ostrel/track/format/sounds.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/rename.hpp"
#include "ostrel/track/format/words.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::format {
namespace {

using song::EnvelopeStage;
using song::Harmonic;
using song::Modulation;
using song::SampleSource;
using song::SampleZone;
using song::Sound;
using song::VoiceOverride;
using song::VoiceParam;

using Status = std::expected<void, ParseError>;

// The gap between 1 and the next float above it, 2^-23. It serves to recognise values that count
// as 1 and need not be written.
constexpr float float_epsilon = std::numeric_limits<float>::epsilon();

std::string quoted(std::string_view text) { return concat({"'", text, "'"}); }

// The comparison is strict, so besides 1 itself only the float just below it, 1 - 2^-24, passes;
// the next one above is exactly one epsilon away and does not.
bool within_epsilon_of_one(float value) { return std::abs(value - 1.0f) < float_epsilon; }

// ---------------------------------------------------------------------------
// Harmonic lines

// The two names that always stand for another standard waveform.
std::string canonical_wave_name(std::string_view name) {
  // Used for plain harmonic lines and modulation shapes. The wave form skips it, which keeps waves
  // that are really named `tri` or `square` within reach.
  if (name == "tri") return "triangle";
  if (name == "square") return "soft_square";
  return std::string(name);
}

// `word` is compared with the whole first word of a line, and `wave` and `multiplier` then take
// its place.
struct Shorthand {
  std::string_view word;
  std::string_view wave;
  float multiplier;
};

// Words that name a waveform at a fixed multiplier when written without one.
constexpr std::array<Shorthand, 3> shorthands{{
    {"sub", "triangle", 0.5f},
    {"fifth", "sine", 1.5f},
    {"octave", "sine", 2.0f},
}};

// Gives a pointer into the constant table, or null when the word is no shorthand.
const Shorthand* find_shorthand(std::string_view word) {
  for (const Shorthand& shorthand : shorthands) {
    if (shorthand.word == word) return &shorthand;
  }
  return nullptr;
}

// Testing for the `@` as well keeps names that merely begin with "wave", such as "wavetable", in
// the plain form.
bool is_wave_form(std::string_view first) { return first == "wave" || first.starts_with("wave@"); }

// `wave[@multiplier] <name> <weight>`: the name is taken verbatim and there is no duty.
std::expected<Harmonic, ParseError> read_wave_form(std::string_view first, WordStream& words,
                                                   std::size_t line) {
  Harmonic harmonic;
  harmonic.multiplier = 1.0f;
  if (first != "wave") {
    const auto multiplier = parse_float(first.substr(std::string_view("wave@").size()), line, "multiplier");
    if (!multiplier) return std::unexpected(multiplier.error());
    harmonic.multiplier = *multiplier;
  }
  const auto name = words.next();
  if (!name) return fail(line, "wave needs <name> <weight>");
  harmonic.wave = std::string(*name);
  const auto weight = parse_next_float(words, line, "wave weight");
  if (!weight) return std::unexpected(weight.error());
  harmonic.weight = *weight;
  return harmonic;
}

// The optional `duty <width>` after the weight of a plain harmonic line.
std::expected<float, ParseError> read_duty(WordStream& words, std::size_t line) {
  const auto keyword = words.next();
  // A line that ends after the weight has duty 0, the value for which `format_harmonic` writes no
  // duty.
  if (!keyword) return 0.0f;
  if (*keyword != "duty") {
    return fail(line, "unexpected harmonic token " + quoted(*keyword) + " (only 'duty <width>')");
  }
  const auto width = words.next();
  if (!width) return fail(line, "duty needs a value");
  // Read without a message of its own, so that a malformed number and one out of range share the
  // error below. The negated comparison refuses NaN too.
  const auto value = read_float(*width);
  if (!value || !(*value >= 0.0f && *value <= 1.0f)) return fail(line, "duty must be within 0..1");
  return *value;
}

// `<name>[@multiplier] <weight> [duty <width>]`, with the shorthand names.
std::expected<Harmonic, ParseError> read_plain_form(std::string_view first, WordStream& words,
                                                    std::size_t line) {
  const auto weight_word = words.next();
  if (!weight_word) return fail(line, "missing weight for " + quoted(first));
  // The first word serves as the label: "sine x" fails with "invalid number for sine: 'x'".
  const auto weight = parse_float(*weight_word, line, first);
  if (!weight) return std::unexpected(weight.error());

  Harmonic harmonic;
  harmonic.weight = *weight;
  harmonic.multiplier = 1.0f;
  std::string_view name = first;
  // A multiplier in the text switches the shorthands off. "fifth 0.3" becomes a sine at 1.5 with
  // weight 0.3, but "fifth@2 0.3" is a wave named `fifth` at 2. `format_harmonic` relies on this
  // to write waves whose names are shorthands.
  if (const auto at = first.find('@'); at != std::string_view::npos) {
    name = first.substr(0, at);
    const auto multiplier = parse_float(first.substr(at + 1), line, "multiplier");
    if (!multiplier) return std::unexpected(multiplier.error());
    harmonic.multiplier = *multiplier;
  } else if (const Shorthand* shorthand = find_shorthand(first)) {
    name = shorthand->wave;
    harmonic.multiplier = shorthand->multiplier;
  }
  // Runs after the multiplier is split off, so "tri@2" also becomes `triangle`.
  harmonic.wave = canonical_wave_name(name);

  const auto duty = read_duty(words, line);
  if (!duty) return std::unexpected(duty.error());
  harmonic.duty = *duty;
  return harmonic;
}

// ---------------------------------------------------------------------------
// Directives

using SoundDirectiveReader = Status (*)(Sound&, std::string_view keyword, WordStream&, std::size_t line);

// A directive keyword (also the label of its numbers) and the field it sets.
template <typename Value>
struct Field {
  // Matched by `find_field`, and passed to the number readers as the label in their errors.
  std::string_view keyword;
  Value Sound::*field;
};

// An entry here is enough to read a new number, but not to write it: `format_sound` names each of
// these fields itself, with the value at which it is left out.
constexpr std::array<Field<float>, 7> float_fields{{
    {"sustain", &Sound::sustain},
    {"noise", &Sound::noise},
    {"detune", &Sound::detune},
    {"volume", &Sound::volume},
    {"distortion", &Sound::distortion},
    {"vol-jitter", &Sound::vol_jitter},
    {"duty_sweep", &Sound::duty_sweep},
}};

// Serves both directions: `format_sound` loops over this table too, so a new stage is read and
// written from one entry, and the order here is the order of the written lines.
constexpr std::array<Field<EnvelopeStage>, 3> envelope_fields{{
    {"attack", &Sound::attack},
    {"decay", &Sound::decay},
    {"release", &Sound::release},
}};

// Read and written from the same entries, like the envelope table.
constexpr std::array<Field<Modulation>, 2> modulation_fields{{
    {"vibrato", &Sound::vibrato},
    {"tremolo", &Sound::tremolo},
}};

// `Field` is the template parameter here, not the struct above: any entry type with a `keyword`
// member will do, which lets the voice and directive tables use this search too. The result points
// into the given array, so the array has to outlive it; null means no match.
template <typename Field, std::size_t N>
const Field* find_field(const std::array<Field, N>& fields, std::string_view keyword) {
  for (const Field& field : fields) {
    if (field.keyword == keyword) return &field;
  }
  return nullptr;
}

Status read_float_field(Sound& sound, std::string_view keyword, WordStream& words, std::size_t line) {
  const auto value = parse_next_float(words, line, keyword);
  if (!value) return std::unexpected(value.error());
  // The lookup result is used without a null check. That holds because `find_directive` picks this
  // reader only for keywords of `float_fields`; the envelope and modulation readers depend on
  // their own tables in the same way.
  sound.*(find_field(float_fields, keyword)->field) = *value;
  return {};
}

Status read_envelope_field(Sound& sound, std::string_view keyword, WordStream& words,
                           std::size_t line) {
  const auto seconds = words.next();
  if (!seconds) return fail(line, concat({keyword, " needs a duration"}));
  // The seconds were taken in a statement of their own, so the next word can only be the curve. At
  // the end of the line it is absent, and the stage keeps its initial shape.
  const auto stage = parse_envelope(*seconds, words.next(), line);
  if (!stage) return std::unexpected(stage.error());
  sound.*(find_field(envelope_fields, keyword)->field) = *stage;
  return {};
}

Status read_modulation_field(Sound& sound, std::string_view keyword, WordStream& words,
                             std::size_t line) {
  const auto rate = words.next();
  // Looking ahead for a second word lets one message name both values when the depth is missing;
  // the depth itself is read by `parse_lfo`.
  if (!rate || words.empty()) return fail(line, concat({keyword, " needs <rate> <depth>"}));
  const auto modulation = parse_lfo(*rate, words, line, keyword);
  if (!modulation) return std::unexpected(modulation.error());
  sound.*(find_field(modulation_fields, keyword)->field) = *modulation;
  return {};
}

Status read_slide(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  // Both numbers are read before either is stored, so a bad time leaves the earlier slide whole.
  const auto amount = parse_next_float(words, line, "slide amount");
  if (!amount) return std::unexpected(amount.error());
  const auto time = parse_next_float(words, line, "slide time");
  if (!time) return std::unexpected(time.error());
  sound.slide_amount = *amount;
  sound.slide_time = *time;
  return {};
}

Status read_steps(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail(line, "steps needs a value");
  // The limit makes the cast below lossless: 4294967295 is the largest count taken and 4294967296
  // is refused. Zero is accepted, and the writer gives it no line.
  const auto count = read_unsigned(*word, std::numeric_limits<std::uint32_t>::max());
  if (!count) return fail(line, "invalid steps count " + quoted(*word));
  sound.steps = static_cast<std::uint32_t>(*count);
  return {};
}

Status read_arpeggio(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  const auto first = words.next();
  // A line without words is reported here, so `parse_arpeggio` starts from a first word that
  // exists.
  if (!first) return fail(line, "arpeggio needs offsets");
  auto arpeggio = parse_arpeggio(*first, words, line);
  if (!arpeggio) return std::unexpected(arpeggio.error());
  sound.arpeggio = std::move(*arpeggio);
  return {};
}

// `@filter <cutoff> [<env> [<seconds> [<curve>]]]`
Status read_filter(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  const auto cutoff = parse_next_float(words, line, "filter cutoff");
  if (!cutoff) return std::unexpected(cutoff.error());
  // Stored at once, since the line may end after any of its values. "@filter 800 0.5" sets the
  // cutoff and the env and leaves the filter envelope as an earlier line or the new sound had it.
  sound.filter_cutoff = *cutoff;
  const auto env_word = words.next();
  if (!env_word) return {};
  const auto env = parse_float(*env_word, line, "filter env");
  if (!env) return std::unexpected(env.error());
  sound.filter_env = *env;
  const auto seconds = words.next();
  if (!seconds) return {};
  const auto stage = parse_envelope(*seconds, words.next(), line);
  if (!stage) return std::unexpected(stage.error());
  sound.filter_envelope = *stage;
  return {};
}

// `<low>..<high>` of a sample zone.
Status read_sample_range(SampleZone& zone, std::string_view range, std::size_t line) {
  // Both sides have to be numbers, as `parse_float` refuses empty text. An open top can be written
  // as "200..inf", since the number reader knows that word.
  const auto dots = range.find("..");
  if (dots == std::string_view::npos) return fail(line, "sample range must be '<low>..<high>'");
  const auto low = parse_float(range.substr(0, dots), line, "sample range low");
  if (!low) return std::unexpected(low.error());
  const auto high = parse_float(range.substr(dots + 2), line, "sample range high");
  if (!high) return std::unexpected(high.error());
  zone.low = *low;
  zone.high = *high;
  return {};
}

std::expected<SampleSource, ParseError> read_sample_source(std::string_view first, WordStream& words,
                                                           std::size_t line) {
  // The opening quote alone decides between a file path and the name of a samples block, and
  // `format_sample_zone` writes the quotes accordingly.
  if (!first.starts_with('"')) return SampleSource::named(std::string(first));
  auto path = read_quoted_path(first, words, line);
  if (!path) return std::unexpected(path.error());
  return SampleSource::file(std::move(*path));
}

// `@sample "<file>"|<name> [@ <low>..<high>]`
Status read_sample(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  const auto first = words.next();
  if (!first) {
    return fail(line,
                "sample needs a quoted file or a # Samples name: sample \"kick.wav\" or sample kick");
  }
  auto source = read_sample_source(*first, words, line);
  if (!source) return std::unexpected(source.error());
  SampleZone zone;
  zone.source = std::move(*source);
  // The range may stand apart from its `@` or be joined to it: "@ 60..72" and "@60..72" mean the
  // same. Without a range the zone keeps its initial bounds, and of several ranges the last one
  // holds.
  while (const auto word = words.next()) {
    std::string_view range;
    if (*word == "@") {
      const auto next = words.next();
      if (!next) return fail(line, "sample range needs '<low>..<high>' after '@'");
      range = *next;
    } else if (word->starts_with('@')) {
      range = word->substr(1);
    } else if (*word == "loop") {
      return fail(line,
                  "'loop' moved off the @sample line: give the recording a '# Samples' block with "
                  "'@loop <start>..<end>' and reference it by name");
    } else {
      return fail(line, "unexpected sample token " + quoted(*word));
    }
    if (auto status = read_sample_range(zone, range, line); !status) return status;
  }
  // Reached only when the whole line was good. Each `@sample` line adds a zone and keeps the
  // earlier ones.
  sound.sample_zones.push_back(std::move(zone));
  return {};
}

struct VoiceParamWord {
  VoiceParam param;
  std::string_view keyword;
};

// Used in both directions, by keyword in `read_voice` and by parameter in `voice_param_word`, so a
// new voice parameter needs an entry here.
constexpr std::array<VoiceParamWord, 4> voice_param_words{{
    {VoiceParam::FormantShift, "formant-shift"},
    {VoiceParam::Tilt, "tilt"},
    {VoiceParam::Breathiness, "breathiness"},
    {VoiceParam::Vibrato, "vibrato"},
}};

std::string_view voice_param_word(VoiceParam param) {
  for (const auto& entry : voice_param_words) {
    if (entry.param == param) return entry.keyword;
  }
  // A parameter without a table entry has no word, and its value would be written without one; the
  // table has to cover each parameter in use.
  return {};
}

Status read_ensemble(Sound& sound, WordStream& words, std::size_t line) {
  const auto word = words.next();
  if (!word) return fail(line, "voice 'ensemble' needs a singer count");
  // Read with the widest limit so that a count that is merely too high reaches the next check,
  // whose message names the maximum. Only text that is no number, or one beyond 64 bits, ends
  // here.
  const auto count = read_unsigned(*word, std::numeric_limits<std::uint64_t>::max());
  if (!count) return fail(line, "invalid ensemble count " + quoted(*word));
  if (*count > song::max_ensemble_singers) {
    return fail(line, "invalid ensemble count " + quoted(*word) + " (at most " +
                          std::to_string(song::max_ensemble_singers) + " singers)");
  }
  sound.ensemble = *count;
  return {};
}

// `@voice <preset> [<param> <value> | ensemble <count>]...`; a later line
// replaces the preset and adds its parameters to those already read.
Status read_voice(Sound& sound, std::string_view, WordStream& words, std::size_t line) {
  const auto preset = words.next();
  if (!preset) return fail(line, "voice needs a preset name");
  sound.voice = std::string(*preset);
  while (const auto word = words.next()) {
    // Tested before the parameter table because it takes a whole count instead of a float and sets
    // a field of its own.
    if (*word == "ensemble") {
      if (auto status = read_ensemble(sound, words, line); !status) return status;
      continue;
    }
    const auto* entry = find_field(voice_param_words, *word);
    if (entry == nullptr) return fail(line, "unknown voice parameter " + quoted(*word));
    const auto value = parse_next_float(words, line, *word);
    if (!value) return std::unexpected(value.error());
    // Appends without looking for an earlier entry, so a parameter given twice is kept twice, in
    // the order read.
    sound.voice_overrides.push_back(VoiceOverride{entry->param, *value});
  }
  return {};
}

struct DirectiveEntry {
  std::string_view keyword;
  SoundDirectiveReader reader;
};

// Directives that set several fields or need their own checks. Their readers ignore the keyword
// argument, which is there only to fit the common signature.
constexpr std::array<DirectiveEntry, 6> other_directives{{
    {"slide", read_slide},
    {"steps", read_steps},
    {"arpeggio", read_arpeggio},
    {"filter", read_filter},
    {"sample", read_sample},
    {"voice", read_voice},
}};

// The order of the searches does not matter, as no keyword stands in two tables. The first three
// readers serve a whole table each and look the keyword up again to find their field.
SoundDirectiveReader find_directive(std::string_view keyword) {
  if (find_field(float_fields, keyword)) return read_float_field;
  if (find_field(envelope_fields, keyword)) return read_envelope_field;
  if (find_field(modulation_fields, keyword)) return read_modulation_field;
  if (const auto* entry = find_field(other_directives, keyword)) return entry->reader;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Writing

// The seconds of an envelope stage with the curve word of any shape but ease.
std::string envelope_text(const EnvelopeStage& stage) {
  // Nothing is put between the two parts, so the suffix has to bring its own separator.
  return trim_float(stage.seconds) + std::string(curve_suffix(stage.shape));
}

// The plain form reads tri and square as other waves, takes `wave` as the
// start of the wave form and splits a name at its `@`; such names are written
// in the wave form, which has no duty.
bool needs_wave_form(const Harmonic& harmonic) {
  // For example, a wave named `a@b` in the plain form would be read back as wave `a` with the
  // multiplier text "b".
  const std::string& name = harmonic.wave;
  return name == "tri" || name == "square" || name == "wave" ||
         name.find('@') != std::string::npos;
}

std::string format_harmonic(const Harmonic& harmonic) {
  // A shorthand name written without a multiplier would read as another wave.
  const bool writes_multiplier =
      !within_epsilon_of_one(harmonic.multiplier) || find_shorthand(harmonic.wave) != nullptr;
  // A wave really named `sub` with multiplier 1 still gets its `@` part, because a bare `sub`
  // would come back as a triangle at 0.5.
  const std::string multiplier = writes_multiplier ? concat({"@", trim_float(harmonic.multiplier)}) : "";
  const std::string weight = trim_float(harmonic.weight);
  // The multiplier belongs to the word `wave` here, not to the name: a wave `tri` at 2 is written
  // as "wave@2 tri" and its weight.
  if (needs_wave_form(harmonic)) return concat({"wave", multiplier, " ", harmonic.wave, " ", weight});
  std::string text = concat({harmonic.wave, multiplier, " ", weight});
  if (harmonic.duty > 0.0f) text += concat({" duty ", trim_float(harmonic.duty)});
  return text;
}

std::string format_sample_zone(const SampleZone& zone) {
  std::string text = zone.source.kind == SampleSource::Kind::File
                         ? concat({"@sample \"", zone.source.value, "\""})
                         : concat({"@sample ", zone.source.value});
  // A zone over the full range is written without one, and reading it back leaves the initial
  // bounds in place.
  if (!zone.covers_all()) text += concat({" @ ", trim_float(zone.low), "..", trim_float(zone.high)});
  return text;
}

std::string format_voice(const Sound& sound) {
  std::string text = concat({"@voice ", sound.voice});
  // Overrides gathered from several `@voice` lines are joined on one line in their stored order.
  // That reads back the same, since a later line only replaces the preset and appends.
  for (const VoiceOverride& entry : sound.voice_overrides) {
    text += concat({" ", voice_param_word(entry.param), " ", trim_float(entry.value)});
  }
  // Counts of 0 and 1 are left out.
  if (sound.ensemble > 1) text += concat({" ensemble ", std::to_string(sound.ensemble)});
  return text;
}

std::string format_arpeggio(const song::Arpeggio& arpeggio) {
  std::string text = "@arpeggio";
  for (float offset : arpeggio.offsets) text += concat({" ", trim_float(offset)});
  // The rate is written even when the line did not give one, and it follows the last offset.
  return text + concat({" rate ", trim_float(arpeggio.rate)});
}

std::string format_filter(const Sound& sound) {
  std::string text = concat({"@filter ", trim_float(sound.filter_cutoff)});
  // The values are told apart by position, so the envelope can only follow an env. With an env of
  // 0 both are left out.
  if (sound.filter_env != 0.0f) {
    text += concat({" ", trim_float(sound.filter_env)});
    const EnvelopeStage& stage = sound.filter_envelope;
    if (stage.seconds > 0.0f) text += concat({" ", envelope_text(stage)});
  }
  return text;
}


void append_number(std::string& out, std::string_view keyword, float value) {
  append_body_line(out, concat({"@", keyword, " ", trim_float(value)}));
}

}  // namespace

std::expected<void, ParseError> apply_harmonic_line(Sound& sound, std::string_view line,
                                                    std::size_t line_number) {
  WordStream words(line);
  const auto first = words.next();
  if (!first) return fail(line_number, "empty harmonic line");
  // The two forms differ in where the name stands and whether it is taken verbatim. Either gives a
  // finished harmonic, which is added only on success, so a bad line leaves the list unchanged.
  auto harmonic = is_wave_form(*first) ? read_wave_form(*first, words, line_number)
                                       : read_plain_form(*first, words, line_number);
  if (!harmonic) return std::unexpected(harmonic.error());
  sound.harmonics.push_back(std::move(*harmonic));
  return {};
}

std::expected<void, ParseError> apply_sound_directive(Sound& sound, std::string_view keyword,
                                                      std::string_view rest, std::size_t line_number) {
  const SoundDirectiveReader reader = find_directive(keyword);
  if (reader == nullptr) return fail(line_number, "unknown sound directive " + quoted(keyword));
  WordStream words(rest);
  // The keyword goes along because the table readers need it twice, to find the field and to label
  // errors.
  return reader(sound, keyword, words, line_number);
}

std::expected<EnvelopeStage, ParseError> parse_envelope(std::string_view seconds,
                                                        std::optional<std::string_view> curve,
                                                        std::size_t line_number) {
  const auto duration = parse_float(seconds, line_number, "duration");
  if (!duration) return std::unexpected(duration.error());
  EnvelopeStage stage;
  stage.seconds = *duration;
  // The curve comes as an optional word, not from a stream, so the `@attack` group and `@filter`
  // can share this reader. Without it the stage keeps its initial shape.
  if (curve) {
    const auto shape = parse_curve(*curve, line_number);
    if (!shape) return std::unexpected(shape.error());
    stage.shape = *shape;
  }
  return stage;
}

std::expected<Modulation, ParseError> parse_lfo(std::string_view rate, WordStream& words,
                                                std::size_t line_number, std::string_view directive) {
  // The directive's name labels both numbers, so an error in either names the line's keyword.
  const auto rate_value = parse_float(rate, line_number, directive);
  if (!rate_value) return std::unexpected(rate_value.error());
  const auto depth = parse_next_float(words, line_number, directive);
  if (!depth) return std::unexpected(depth.error());
  Modulation modulation;
  modulation.rate = *rate_value;
  modulation.depth = *depth;
  // The shape is optional and its short names are resolved: "5 0.2 tri" stores rate 5, depth 0.2
  // and shape `triangle`.
  if (const auto shape = words.next()) modulation.shape = canonical_wave_name(*shape);
  return modulation;
}

std::string format_envelope(std::string_view name, const EnvelopeStage& stage) {
  return concat({"@", name, " ", envelope_text(stage)});
}

std::string format_modulation(std::string_view name, const Modulation& modulation) {
  std::string text =
      concat({"@", name, " ", trim_float(modulation.rate), " ", trim_float(modulation.depth)});
  // An empty shape and `sine` are both left out, so the two give the same text.
  if (!modulation.shape.empty() && modulation.shape != "sine") text += concat({" ", modulation.shape});
  return text;
}

// The order of the lines is fixed and does not follow the order in which they were read;
// harmonics, zones and overrides keep their own order within their lists.
std::string format_sound(const Sound& sound) {
  std::string out;
  for (const Harmonic& harmonic : sound.harmonics) append_body_line(out, format_harmonic(harmonic));
  for (const SampleZone& zone : sound.sample_zones) append_body_line(out, format_sample_zone(zone));
  // Overrides and the singer count share the preset's line, so without a preset none of them is
  // written.
  if (!sound.voice.empty()) append_body_line(out, format_voice(sound));
  if (!sound.arpeggio.offsets.empty()) append_body_line(out, format_arpeggio(sound.arpeggio));
  if (sound.distortion != 0.0f) append_number(out, "distortion", sound.distortion);
  if (sound.detune != 0.0f) append_number(out, "detune", sound.detune);
  if (sound.vol_jitter != 0.0f) append_number(out, "vol-jitter", sound.vol_jitter);
  if (sound.steps != 0) append_body_line(out, concat({"@steps ", std::to_string(sound.steps)}));
  for (const auto& envelope : envelope_fields) {
    const EnvelopeStage& stage = sound.*envelope.field;
    // A stage of zero seconds gets no line, and its curve goes with it.
    if (stage.seconds > 0.0f) append_body_line(out, format_envelope(envelope.keyword, stage));
  }
  // Strictly more than one epsilon is needed, so here the next float above 1 also counts as 1,
  // unlike in `within_epsilon_of_one`.
  if (std::abs(sound.sustain - 1.0f) > float_epsilon) append_number(out, "sustain", sound.sustain);
  if (sound.noise != 0.0f) append_number(out, "noise", sound.noise);
  for (const auto& modulation : modulation_fields) {
    const Modulation& value = sound.*modulation.field;
    // The depth alone decides; at depth 0 the rate and shape are not written.
    if (value.depth > 0.0f) append_body_line(out, format_modulation(modulation.keyword, value));
  }
  // A slide without time is left out whatever its amount.
  if (sound.slide_time > 0.0f) {
    append_body_line(out, concat({"@slide ", trim_float(sound.slide_amount), " ", trim_float(sound.slide_time)}));
  }
  // The cutoff comes first on the line, so without a positive one the env and the filter envelope
  // are not written either.
  if (sound.filter_cutoff > 0.0f) append_body_line(out, format_filter(sound));
  if (sound.duty_sweep != 0.0f) append_number(out, "duty_sweep", sound.duty_sweep);
  if (std::abs(sound.volume - 1.0f) > float_epsilon) append_number(out, "volume", sound.volume);
  return out;
}

}  // namespace ostrel::track::format

namespace ostrel::song {

std::expected<Sound, quillet::ParseError> Sound::parse(const quillet::TextLines& lines) {
  using namespace track::format;
  Sound sound;
  const auto read = for_each_body_line(lines, [&](std::string_view text, std::size_t line) {
    // The `@` alone tells the two kinds of line apart; it is cut off before the keyword is looked
    // up.
    if (!text.starts_with('@')) return apply_harmonic_line(sound, text, line);
    const auto [keyword, rest] = split_keyword(text.substr(1));
    return apply_sound_directive(sound, keyword, rest, line);
  });
  // Both kinds of line report errors in the form of this format, so one conversion here covers
  // them all.
  if (!read) return std::unexpected(error_at_block_line(read.error()));
  return sound;
}

// Adds to the end of `out` without clearing it.
void Sound::serialize(std::string& out) const { out += track::format::format_sound(*this); }

void Sound::rename_references(const quillet::RenameMap& renames) {
  for (Harmonic& harmonic : harmonics) track::format::rename(harmonic.wave, renames);
  for (SampleZone& zone : sample_zones) {
    // Only zones that refer to a samples block by name are renamed; a file path is left alone even
    // if it equals a name in the map.
    if (zone.source.kind == SampleSource::Kind::Named) track::format::rename(zone.source.value, renames);
  }
}

}  // namespace ostrel::song
