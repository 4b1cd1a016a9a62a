/*
 * Pins down the text form of a Sound in both directions: what the lines of a block parse to, and
 * what text the writer gives back. Text goes through block_lines into Sound::parse by way of read,
 * write serializes the result, and expect_stable joins the two to show that written text survives
 * another pass. Expected failures go through expect_line_error, which checks the line number and
 * the full message. Further tests call the harmonic, envelope and modulation functions directly,
 * and the last one checks which file paths a quoted sample can hold. The tests share no mutable
 * state, so their order does not matter.
 */
#include "ostrel/track/format/sounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/track/format/rename.hpp"

#include "block_line_error.hpp"

namespace ostrel::track::format {
namespace {

using song::CurveShape;
using song::EnvelopeStage;
using song::Harmonic;
using song::Modulation;
using song::SampleSource;
using song::SampleZone;
using song::Sound;
using song::VoiceOverride;
using song::VoiceParam;

constexpr CurveShape linear = CurveShape::linear();
constexpr CurveShape ease_in = CurveShape::ease_in();
constexpr CurveShape ease_out = CurveShape::ease_out();
constexpr CurveShape ease = CurveShape::ease();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Cuts the text at '\n' and keeps blank lines, because error line numbers count them. A final
// newline adds no extra line: "\n  \n" gives "" and "  ", and an empty text gives no lines. A '\r'
// stays on its line for the parser to deal with.
quillet::TextLines block_lines(const std::string& text) {
  quillet::TextLines lines;
  std::size_t start = 0;
  // The <= lets start equal text.size() after a final newline; find then returns npos and the
  // inner check stops an empty last line from being added.
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A failed parse is reported but does not stop the test: the caller gets a default Sound and
// carries on. The streamed part runs only on failure, so error() is not reached on a Sound that
// parsed.
Sound read(const std::string& text) {
  const auto sound = Sound::parse(block_lines(text));
  EXPECT_TRUE(sound.has_value()) << text << " -> " << sound.error().message();
  return sound.value_or(Sound{});
}

std::string write(const Sound& sound) {
  std::string out;
  sound.serialize(out);
  return out;
}

// Reading the written text gives the same text again.
void expect_stable(const std::string& written) {
  // The comparison is on text and not on Sound values, so it also works for a NaN field, which
  // would not equal itself.
  EXPECT_EQ(write(read(written)), written);
}

// The ASSERT lines return from this helper only. The calling test goes on, so one bad row in a
// table does not hide the rows after it.
void expect_line_error(const std::string& text, std::size_t line, const std::string& message) {
  const auto sound = Sound::parse(block_lines(text));
  ASSERT_FALSE(sound.has_value()) << text;
  // The error needs a named copy here because get_if below returns a pointer into its variant,
  // which must still be alive when line and message are read.
  const ParseError held = testing::block_line_error(sound.error());
  const auto* error = std::get_if<ParseError::Line>(&held.value());
  ASSERT_NE(error, nullptr) << text;
  EXPECT_EQ(error->line, line) << text;
  EXPECT_EQ(error->message, message) << text;
}

// Blank lines are accepted and set nothing. Sustain and volume start at 1 and not 0, so it is a
// value of 1 that the writer leaves out for them.
TEST(SoundBlockTest, EmptyBlockHasEveryDefaultAndWritesNothing) {
  const Sound sound = read("\n  \n");
  EXPECT_EQ(sound, Sound{});
  EXPECT_EQ(sound.sustain, 1.0f);
  EXPECT_EQ(sound.volume, 1.0f);
  EXPECT_EQ(sound.attack, (EnvelopeStage{0.0f, ease}));
  EXPECT_EQ(write(sound), "");
}

TEST(SoundBlockTest, BankBlockReadsAndWritesBackUnchanged) {
  // This text is already in the writer's form: harmonics first, directives in writing order,
  // "soft_square" in place of "square". That is why it can come back byte for byte.
  const std::string text = "soft_square 1\nsine@2 0.2\n@decay 0.3 ease-out\n@volume 0.28\n";
  const Sound sound = read(text);
  ASSERT_EQ(sound.harmonics.size(), 2u);
  EXPECT_EQ(sound.harmonics[0], (Harmonic{"soft_square", 1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(sound.harmonics[1], (Harmonic{"sine", 2.0f, 0.2f, 0.0f}));
  EXPECT_EQ(sound.decay, (EnvelopeStage{0.3f, ease_out}));
  EXPECT_EQ(sound.volume, 0.28f);
  EXPECT_EQ(write(sound), text);
}

// The input order differs from the written order, so a writer that followed the input would fail.
// Harmonics come first, then samples, voice and arpeggio, and volume is last.
TEST(SoundBlockTest, EveryDirectiveIsWrittenInTheFixedOrderWithDefaultsLeftOut) {
  const std::string text =
      "@volume 0.5\n"
      "  @filter 1200 0.5 0.25 ease-in  \n"
      "@duty_sweep 0.1\n"
      "@slide -2 0.15\n"
      "@tremolo 4 0.3 square\n"
      "@vibrato 5 0.2\n"
      "@noise 0.05\n"
      "@sustain 0.7\n"
      "@release 0.4 linear\n"
      "@attack 0.01\n"
      "@steps +8\n"
      "@vol-jitter 0.1\n"
      "@detune 0.2\n"
      "@distortion 1.5\n"
      "@arpeggio 0 4 7 rate 8\n"
      "@voice alto tilt 0.3 ensemble 3\n"
      "@sample kick @-12..0\n"
      "\n"
      "saw 0.5 duty 0.25\n"
      "@sample \"takes/low  hit.wav\"\n"
      "@decay 0 ease-in\n"
      "@voice tenor breathiness 0.5\n";
  const Sound sound = read(text);
  EXPECT_EQ(sound.steps, 8u);
  EXPECT_EQ(sound.voice, "tenor");
  EXPECT_EQ(sound.voice_overrides, (std::vector<VoiceOverride>{{VoiceParam::Tilt, 0.3f},
                                                                {VoiceParam::Breathiness, 0.5f}}));
  EXPECT_EQ(sound.ensemble, 3u);
  EXPECT_EQ(sound.arpeggio.offsets, (std::vector<float>{0.0f, 4.0f, 7.0f}));
  EXPECT_EQ(sound.arpeggio.rate, 8.0f);
  // A shape alias is resolved while reading, so "square" is held as "soft_square". A shape that
  // was not given stays an empty string and is not filled in with "sine".
  EXPECT_EQ(sound.tremolo, (Modulation{"soft_square", 4.0f, 0.3f}));
  EXPECT_EQ(sound.vibrato, (Modulation{"", 5.0f, 0.2f}));
  EXPECT_EQ(sound.filter_envelope, (EnvelopeStage{0.25f, ease_in}));
  // The ease-in shape is kept in memory although a 0 s decay is not written. This is the one value
  // of this block that a write and a read lose.
  EXPECT_EQ(sound.decay, (EnvelopeStage{0.0f, ease_in}));
  ASSERT_EQ(sound.sample_zones.size(), 2u);
  EXPECT_EQ(sound.sample_zones[0], (SampleZone{SampleSource::named("kick"), -12.0f, 0.0f}));
  // The two spaces inside the quotes survive, so a quoted path is not split into words and joined
  // again.
  EXPECT_EQ(sound.sample_zones[1].source, SampleSource::file("takes/low  hit.wav"));

  const std::string written =
      "saw 0.5 duty 0.25\n"
      "@sample kick @ -12..0\n"
      "@sample \"takes/low  hit.wav\"\n"
      "@voice tenor tilt 0.3 breathiness 0.5 ensemble 3\n"
      "@arpeggio 0 4 7 rate 8\n"
      "@distortion 1.5\n"
      "@detune 0.2\n"
      "@vol-jitter 0.1\n"
      "@steps 8\n"
      "@attack 0.01\n"
      "@release 0.4 linear\n"
      "@sustain 0.7\n"
      "@noise 0.05\n"
      "@vibrato 5 0.2\n"
      "@tremolo 4 0.3 soft_square\n"
      "@slide -2 0.15\n"
      "@filter 1200 0.5 0.25 ease-in\n"
      "@duty_sweep 0.1\n"
      "@volume 0.5\n";
  EXPECT_EQ(write(sound), written);
  Sound without_left_out = sound;
  without_left_out.decay = EnvelopeStage{};  // 0 s is not written, so its shape reads back as ease
  EXPECT_EQ(read(written), without_left_out);
  expect_stable(written);
}

// A harmonic line is <wave>[@multiplier] <weight> [duty <width>], or the same start behind the
// word "wave". The words sub, fifth and octave are shorthands only without '@': "sub 0.5" becomes
// a triangle at multiplier 0.5, while "sub@2 0.5" keeps the wave name "sub".
TEST(SoundBlockTest, HarmonicLines) {
  struct Case {
    std::string line;
    Harmonic expected;
  };
  // The aliases square and tri are replaced with or without a multiplier, and the match is
  // case-sensitive, so "Tri" stays as it is. After "wave" the name is taken literally and words
  // after the weight are ignored, so "wave tri 1 duty 0.5" has duty 0. In the plain form, words
  // after the duty value are ignored too.
  const std::vector<Case> cases = {
      {"sub 0.5", {"triangle", 0.5f, 0.5f, 0.0f}},
      {"fifth 0.3", {"sine", 1.5f, 0.3f, 0.0f}},
      {"octave 0.2", {"sine", 2.0f, 0.2f, 0.0f}},
      {"sub@2 0.5", {"sub", 2.0f, 0.5f, 0.0f}},
      {"square@2 1", {"soft_square", 2.0f, 1.0f, 0.0f}},
      {"tri 1", {"triangle", 1.0f, 1.0f, 0.0f}},
      {"Tri 1", {"Tri", 1.0f, 1.0f, 0.0f}},
      {"wave octave 1", {"octave", 1.0f, 1.0f, 0.0f}},
      {"wave@3 mywave 0.2", {"mywave", 3.0f, 0.2f, 0.0f}},
      {"wave tri 1 duty 0.5", {"tri", 1.0f, 1.0f, 0.0f}},
      {"saw 1 duty 1", {"saw", 1.0f, 1.0f, 1.0f}},
      {"saw 1 duty 0 more words", {"saw", 1.0f, 1.0f, 0.0f}},
      {"pad@0.5 -1", {"pad", 0.5f, -1.0f, 0.0f}},
      {"wavey 1", {"wavey", 1.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const Sound sound = read(c.line);
    // The size has to be asserted before harmonics[0] is read. Here the ASSERT sits in the test
    // body, so a failure ends the whole table.
    ASSERT_EQ(sound.harmonics.size(), 1u) << c.line;
    EXPECT_EQ(sound.harmonics[0], c.expected) << c.line;
  }
}

TEST(SoundBlockTest, HarmonicLineErrors) {
  struct Case {
    std::string line;
    std::string message;
  };
  // A missing weight is reported with the whole first word, as in 'saw@2', but a bad weight with
  // the wave name alone. A duty that is no number, is NaN or lies outside 0..1 gets one shared
  // message, and "saw@ 1" fails on an empty multiplier instead of falling back to 1.
  const std::vector<Case> cases = {
      {"saw", "missing weight for 'saw'"},
      {"saw@2", "missing weight for 'saw@2'"},
      {"saw x", "invalid number for saw: 'x'"},
      {"saw@x 1", "invalid number for multiplier: 'x'"},
      {"saw@ 1", "invalid number for multiplier: ''"},
      {"saw 1 pw 0.5", "unexpected harmonic token 'pw' (only 'duty <width>')"},
      {"saw 1 duty 1.5", "duty must be within 0..1"},
      {"saw 1 duty -0.1", "duty must be within 0..1"},
      {"saw 1 duty wide", "duty must be within 0..1"},
      {"saw 1 duty nan", "duty must be within 0..1"},
      {"saw 1 duty", "duty needs a value"},
      {"wave", "wave needs <name> <weight>"},
      {"wave@2 pad", "wave weight needs a value"},
      {"wave pad heavy", "invalid number for wave weight: 'heavy'"},
      {"wave@x pad 1", "invalid number for multiplier: 'x'"},
  };
  for (const Case& c : cases) expect_line_error(c.line, 1, c.message);

  // Sound::parse accepts blank lines, so the empty-line error is reached by calling the line
  // function directly. The 4 is the line number handed in, and it must come back in the error.
  Sound sound;
  const auto empty = apply_harmonic_line(sound, "", 4);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), err(4, "empty harmonic line"));
}

// An empty expected text means that the line is valid but its value is one the writer leaves out.
// The second check reads the expected text again, so the normalised form must itself be stable.
TEST(SoundBlockTest, DirectivesReadAndWriteBackNormalised) {
  struct Case {
    std::string line;
    std::string written;
  };
  // For a slide the time decides: "3 0" is dropped and "0 0.2" is kept. A filter amount of 0 drops
  // the envelope time with it, and a cutoff of 0 drops the whole line. The last sample range wins,
  // and 7..-3 is kept without swapping its ends. Sustain has a tolerance: 1.0000001 is one float
  // step above 1 and counts as the default, while 1.0000002 is two steps above and is written.
  // Steps go up to 4294967295, the largest 32-bit unsigned value.
  const std::vector<Case> cases = {
      {"@release 0.3 linear", "@release 0.3 linear\n"},
      {"@release 0.3", "@release 0.3\n"},
      {"@release 0.3 ease", "@release 0.3\n"},
      {"@attack 0.25 ease-out", "@attack 0.25 ease-out\n"},
      {"@attack -1", ""},
      {"@vibrato 5 0.2 tri", "@vibrato 5 0.2 triangle\n"},
      {"@vibrato 5 0.2 sine", "@vibrato 5 0.2\n"},
      {"@vibrato 5 0.2 wobble extra", "@vibrato 5 0.2 wobble\n"},
      {"@tremolo 3 0", ""},
      {"@sample kick @ -12..0", "@sample kick @ -12..0\n"},
      {"@sample kick @-12..0", "@sample kick @ -12..0\n"},
      {"@sample kick @0..5 @ 7..-3", "@sample kick @ 7..-3\n"},
      {"@sample kick @-inf..inf", "@sample kick\n"},
      {"@sample \"kick.wav\"", "@sample \"kick.wav\"\n"},
      {"@sample \"my  take.wav\" @ 0..12", "@sample \"my  take.wav\" @ 0..12\n"},
      {"@sample \"\ttab .wav\"", "@sample \"\ttab .wav\"\n"},
      {"@voice female tilt 0.3 ensemble 1", "@voice female tilt 0.3\n"},
      {"@voice female tilt 0.3 ensemble 3", "@voice female tilt 0.3 ensemble 3\n"},
      {"@voice female ensemble 64", "@voice female ensemble 64\n"},
      {"@voice choir vibrato 0.1 formant-shift -2", "@voice choir vibrato 0.1 formant-shift -2\n"},
      {"@filter 800 0 0.5", "@filter 800\n"},
      {"@filter 800 2", "@filter 800 2\n"},
      {"@filter 800 2 0.5 linear", "@filter 800 2 0.5 linear\n"},
      {"@filter 0 2 0.5", ""},
      {"@slide 3 0", ""},
      {"@slide 0 0.2", "@slide 0 0.2\n"},
      {"@steps 007", "@steps 7\n"},
      {"@steps 0", ""},
      {"@steps 4294967295", "@steps 4294967295\n"},
      {"@sustain 1.0000001", ""},
      {"@sustain 1.0000002", "@sustain 1.0000002\n"},
      {"@volume 1", ""},
      {"@detune 0.5 semitones", "@detune 0.5\n"},
      {"@noise 0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write(read(c.line)), c.written) << c.line;
    expect_stable(c.written);
  }
}

// Values missing from the written text are still held in the Sound after reading. Two Sounds can
// therefore give the same text and yet differ, for example a vibrato shape of "sine" against an
// empty one.
TEST(SoundBlockTest, DirectiveValuesThatAreNotWritten) {
  EXPECT_EQ(read("@filter 800 0 0.5").filter_envelope.seconds, 0.5f);
  EXPECT_EQ(read("@voice female tilt 0.3 ensemble 1").ensemble, 1u);
  EXPECT_EQ(read("@vibrato 5 0.2 sine").vibrato.shape, "sine");
  EXPECT_EQ(read("@release 0.3").release, (EnvelopeStage{0.3f, ease}));
  EXPECT_EQ(read("@release 0.3 linear").release, (EnvelopeStage{0.3f, linear}));
  EXPECT_EQ(read("@sample kick @ -12..0").sample_zones, read("@sample kick @-12..0").sample_zones);
  EXPECT_TRUE(read("@sample kick").sample_zones[0].covers_all());
  // A range with one open end still limits the zone, so its text cannot be dropped the way
  // "-inf..inf" is.
  EXPECT_FALSE(read("@sample kick @-inf..0").sample_zones[0].covers_all());
}

// The second line overwrites the preset name and appends its parameter after the earlier one. It
// gives no ensemble, so the 2 from the first line stays.
TEST(SoundBlockTest, LaterVoiceLineReplacesThePresetAndAddsParameters) {
  const Sound sound = read("@voice alto tilt 0.1 ensemble 2\n@voice bass breathiness 0.5");
  EXPECT_EQ(sound.voice, "bass");
  EXPECT_EQ(sound.voice_overrides, (std::vector<VoiceOverride>{{VoiceParam::Tilt, 0.1f},
                                                                {VoiceParam::Breathiness, 0.5f}}));
  EXPECT_EQ(sound.ensemble, 2u);
}

// Directive names must follow '@' directly and match in case: "@ attack 1" has an empty name, and
// "@Attack" is unknown.
TEST(SoundBlockTest, DirectiveErrors) {
  struct Case {
    std::string line;
    std::string message;
  };
  // Some messages depend on where the text is split. A range splits at its first "..", so
  // "1..2..3" leaves "2..3" as the high end, and "1.2" has no split at all. An arpeggio needs an
  // offset first, so "rate 8" fails with "rate" read as a number, and a rate of 0 gets the message
  // for a missing rate. An ensemble of 65 or 18446744073709551615 parses as a count and fails on
  // the limit of 64, whereas -2 is no count and gets the shorter message.
  const std::vector<Case> cases = {
      {"@", "unknown sound directive ''"},
      {"@ attack 1", "unknown sound directive ''"},
      {"@Attack 1", "unknown sound directive 'Attack'"},
      {"@loop 1..2", "unknown sound directive 'loop'"},
      {"@attack", "attack needs a duration"},
      {"@decay", "decay needs a duration"},
      {"@release", "release needs a duration"},
      {"@attack soon", "invalid number for duration: 'soon'"},
      {"@decay 0.3 smooth", "unknown curve 'smooth' (expected linear, ease-in, ease-out or ease)"},
      {"@release 0.3 Ease", "unknown curve 'Ease' (expected linear, ease-in, ease-out or ease)"},
      {"@sustain", "sustain needs a value"},
      {"@sustain high", "invalid number for sustain: 'high'"},
      {"@noise 1,5", "invalid number for noise: '1,5'"},
      {"@detune x", "invalid number for detune: 'x'"},
      {"@volume", "volume needs a value"},
      {"@distortion _", "invalid number for distortion: '_'"},
      {"@vol-jitter", "vol-jitter needs a value"},
      {"@duty_sweep 0x1", "invalid number for duty_sweep: '0x1'"},
      {"@slide", "slide amount needs a value"},
      {"@slide 1", "slide time needs a value"},
      {"@slide 1 t", "invalid number for slide time: 't'"},
      {"@vibrato", "vibrato needs <rate> <depth>"},
      {"@vibrato 5", "vibrato needs <rate> <depth>"},
      {"@tremolo 5", "tremolo needs <rate> <depth>"},
      {"@vibrato fast 1", "invalid number for vibrato: 'fast'"},
      {"@tremolo 4 deep", "invalid number for tremolo: 'deep'"},
      {"@steps", "steps needs a value"},
      {"@steps -1", "invalid steps count '-1'"},
      {"@steps 4294967296", "invalid steps count '4294967296'"},
      {"@steps 2.0", "invalid steps count '2.0'"},
      {"@steps +", "invalid steps count '+'"},
      {"@arpeggio", "arpeggio needs offsets"},
      {"@arpeggio 0 4 7", "arpeggio needs 'rate <steps per second>'"},
      {"@arpeggio 0 rate 0", "arpeggio needs 'rate <steps per second>'"},
      {"@arpeggio rate 8", "invalid number for arpeggio offset: 'rate'"},
      {"@arpeggio 0 rate", "arpeggio rate needs a value"},
      {"@filter", "filter cutoff needs a value"},
      {"@filter low", "invalid number for filter cutoff: 'low'"},
      {"@filter 800 x", "invalid number for filter env: 'x'"},
      {"@filter 800 1 y", "invalid number for duration: 'y'"},
      {"@filter 800 1 0.5 curvy",
       "unknown curve 'curvy' (expected linear, ease-in, ease-out or ease)"},
      {"@sample",
       "sample needs a quoted file or a # Samples name: sample \"kick.wav\" or sample kick"},
      {"@sample kick loop",
       "'loop' moved off the @sample line: give the recording a '# Samples' block with "
       "'@loop <start>..<end>' and reference it by name"},
      {"@sample kick -12..0", "unexpected sample token '-12..0'"},
      {"@sample kick @", "sample range needs '<low>..<high>' after '@'"},
      {"@sample kick @5", "sample range must be '<low>..<high>'"},
      {"@sample kick @ 1.2", "sample range must be '<low>..<high>'"},
      {"@sample kick @..5", "invalid number for sample range low: ''"},
      {"@sample kick @1..", "invalid number for sample range high: ''"},
      {"@sample kick @1..2..3", "invalid number for sample range high: '2..3'"},
      {"@sample \"open kick.wav", "unterminated note text (missing '\"')"},
      {"@voice", "voice needs a preset name"},
      {"@voice alto ensemble", "voice 'ensemble' needs a singer count"},
      {"@voice alto ensemble -2", "invalid ensemble count '-2'"},
      {"@voice alto ensemble many", "invalid ensemble count 'many'"},
      {"@voice male ensemble 18446744073709551615", "invalid ensemble count '18446744073709551615' (at most 64 singers)"},
      {"@voice male ensemble 65", "invalid ensemble count '65' (at most 64 singers)"},
      {"@voice alto growl 1", "unknown voice parameter 'growl'"},
      {"@voice alto Tilt 1", "unknown voice parameter 'Tilt'"},
      {"@voice alto tilt", "tilt needs a value"},
      {"@voice alto breathiness airy", "invalid number for breathiness: 'airy'"},
  };
  for (const Case& c : cases) expect_line_error(c.line, 1, c.message);
}

TEST(SoundBlockTest, ErrorsCarryTheBlockLineCountingBlankLines) {
  expect_line_error("saw 1\n\n@bogus 2", 3, "unknown sound directive 'bogus'");
  expect_line_error("\n\n\n  \n@decay 1\nsine", 6, "missing weight for 'sine'");
  const auto sound = Sound::parse(block_lines("sine 1\n   \n@steps -4"));
  ASSERT_FALSE(sound.has_value());
  EXPECT_EQ(sound.error().message(), "line 3: invalid steps count '-4'");
}

// The no-break, em and ideographic spaces count as white space both at the ends of a line and
// between words. The '\r' left over from "\r\n" is trimmed as well.
TEST(SoundBlockTest, LinesAreTrimmedOfUnicodeWhiteSpace) {
  const Sound sound = read("\u3000@decay\u00A00.3 ease-out\t\r\n\u2003saw\u2003 0.5\u00A0");
  EXPECT_EQ(sound.decay, (EnvelopeStage{0.3f, ease_out}));
  ASSERT_EQ(sound.harmonics.size(), 1u);
  EXPECT_EQ(sound.harmonics[0].weight, 0.5f);
}

// The writer picks the shortest form that reads back to the same name. A plain "sub 0.5" would
// turn into a triangle, so "@1" is added. "square" and "tri" would be replaced even with a
// multiplier, and "my@wave" would be cut at its '@', so these need the "wave" form.
TEST(SoundBlockTest, WriterKeepsHarmonicNamesThatThePlainFormWouldChange) {
  struct Case {
    const char* wave;
    float multiplier;
    float weight;
    float duty;
    const char* written;
  };
  // A multiplier within less than one float step above 1 counts as 1: 0.99999994 is half that
  // distance away and is dropped, while 1.0000001 is exactly one step away and is written. At that
  // same distance sustain is left out. A NaN multiplier is not close to 1 and so is written.
  const Case cases[] = {
      {"sub", 1.0f, 0.5f, 0.0f, "sub@1 0.5\n"},
      {"octave", 1.0f, 0.5f, 0.25f, "octave@1 0.5 duty 0.25\n"},
      {"square", 1.0f, 1.0f, 0.0f, "wave square 1\n"},
      {"tri", 2.0f, 1.0f, 0.0f, "wave@2 tri 1\n"},
      {"wave", 1.0f, 0.3f, 0.0f, "wave wave 0.3\n"},
      {"my@wave", 2.0f, 0.3f, 0.0f, "wave@2 my@wave 0.3\n"},
      {"sine", 0.99999994f, 1.0f, 0.0f, "sine 1\n"},
      {"sine", 1.0000001f, 1.0f, 0.0f, "sine@1.0000001 1\n"},
      {"sine", std::nanf(""), 1.0f, 0.0f, "sine@NaN 1\n"},
  };
  for (const Case& c : cases) {
    Sound sound;
    // The harmonic is built by hand, because a plain line such as "tri 1" would already have its
    // name replaced on reading.
    sound.harmonics.push_back(Harmonic{c.wave, c.multiplier, c.weight, c.duty});
    EXPECT_EQ(write(sound), c.written);
    expect_stable(c.written);
  }
  EXPECT_EQ(read("sub@1 0.5").harmonics[0], (Harmonic{"sub", 1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(read("wave square 1").harmonics[0], (Harmonic{"square", 1.0f, 1.0f, 0.0f}));
}

// With NaN, ordered comparisons are false and != is true, so the form of each writer check decides
// the outcome. Distortion is written, while sustain, volume and the attack time are left out.
// Rewriting such a check in an equivalent-looking form can change this result.
TEST(SoundBlockTest, ValuesThatAreNotNumbersFollowTheWrittenComparisons) {
  Sound sound;
  const float nan = std::nanf("");
  sound.distortion = nan;
  sound.sustain = nan;
  sound.volume = nan;
  sound.attack.seconds = nan;
  EXPECT_EQ(write(sound), "@distortion NaN\n");
  EXPECT_TRUE(std::isnan(read("@distortion NaN").distortion));
}

TEST(SoundBlockTest, PresetSoundsInTheirWrittenForm) {
  EXPECT_EQ(write(Sound::bass()), "sine 0.5\ntriangle 0.3\ntriangle@0.5 0.2\n@volume 0.06\n");
  EXPECT_EQ(write(Sound::bass_dirty()),
            "sine 0.4\ntriangle 0.2\nsoft_square 0.1\ntriangle@0.5 0.3\n@distortion 2\n"
            "@volume 0.05\n");
  EXPECT_EQ(write(Sound::guitar()),
            "sine 0.3\ntriangle 0.3\nsoft_square 0.2\nsine@2 0.15\nsine@1.5 0.1\n@distortion 3\n"
            "@volume 0.05\n");
  EXPECT_EQ(write(Sound::chiptune()),
            "triangle 0.6\nsoft_square 0.2\nsine@2 0.1\ntriangle@0.5 0.1\n@volume 0.05\n");
}

// The name "pad" appears in six places, and the three that change are the two waves and the
// unquoted sample. The quoted sample is a file path, and the vibrato shape and voice preset are
// left alone.
TEST(SoundBlockTest, RenameReferencesTouchesWavesAndNamedSamplesOnly) {
  Sound sound = read(
      "pad 1\nwave@2 pad 0.5\nsine 0.3\n@sample pad\n@sample \"pad\"\n@vibrato 5 1 pad\n@voice pad");
  sound.rename_references(RenameMap{{"pad", "lib::pad"}, {"sine", "unused"}});
  EXPECT_EQ(sound.harmonics[0].wave, "lib::pad");
  EXPECT_EQ(sound.harmonics[1].wave, "lib::pad");
  EXPECT_EQ(sound.harmonics[2].wave, "unused");
  EXPECT_EQ(sound.sample_zones[0].source, SampleSource::named("lib::pad"));
  EXPECT_EQ(sound.sample_zones[1].source, SampleSource::file("pad"));
  EXPECT_EQ(sound.vibrato.shape, "pad");
  EXPECT_EQ(sound.voice, "pad");

  Sound unchanged = sound;
  unchanged.rename_references(RenameMap{});
  EXPECT_EQ(unchanged, sound);
}

// The readers keep values that the writer would drop, such as -2 seconds. The number passed after
// the text is the line to report in an error.
TEST(SoundBlockTest, EnvelopeAndModulationReaders) {
  EXPECT_EQ(parse_envelope("-2", std::nullopt, 1).value(), (EnvelopeStage{-2.0f, ease}));
  EXPECT_EQ(parse_envelope("0.5", "ease-in", 1).value(), (EnvelopeStage{0.5f, ease_in}));
  EXPECT_EQ(parse_envelope("x", std::nullopt, 7).error(), err(7, "invalid number for duration: 'x'"));
  // The rate arrives as its own argument, while depth and shape are taken from the stream. The
  // reader must stop after the shape and leave "rest" for its caller.
  WordStream words(std::string_view("0.4 square rest"));
  EXPECT_EQ(parse_lfo("6", words, 2, "tremolo").value(), (Modulation{"soft_square", 6.0f, 0.4f}));
  EXPECT_EQ(words.next(), "rest");
  // The formatted line has no newline at its end, so the caller has to add one.
  EXPECT_EQ(format_envelope("decay", EnvelopeStage{0.125f, linear}), "@decay 0.125 linear");
  EXPECT_EQ(format_modulation("vibrato", Modulation{"hill", 5.5f, 0.25f}), "@vibrato 5.5 0.25 hill");
}

}  // namespace
}  // namespace ostrel::track::format

namespace ostrel::song {
namespace {

// A double quote would end the quoted path early and a newline would split the directive over two
// lines, so neither could be read back. Repeated spaces are fine, since quoted text keeps them.
TEST(SampleSourceTest, AFilePathADocumentCannotHoldIsRefused) {
  EXPECT_EQ(SampleSource::checked_file("takes/my  take.wav"), SampleSource::file("takes/my  take.wav"));
  for (const char* bad : {"a\"b.wav", "\"", "line\nbreak.wav"}) EXPECT_FALSE(SampleSource::checked_file(bad)) << bad;
}

}  // namespace
}  // namespace ostrel::song
