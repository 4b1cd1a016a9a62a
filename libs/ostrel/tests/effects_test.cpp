/*
 * Checks effect lines in both directions. parse_effect turns a line into an Effect, bringing
 * values into range and filling in optional ones as it goes, and format_effect writes the result
 * with its values spelled out. Because of that, written text can differ from what was read, and
 * the tests ask for stability after the first writing instead of identity. Bad lines must return
 * the line number they were given with an exact message.
 */
#include "ostrel/track/format/effects.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::track::format {
namespace {

using song::Effect;

Effect read(const std::string& text) {
  const auto effect = parse_effect(text, 4);
  EXPECT_TRUE(effect.has_value()) << text << ": " << effect.error();
  // The stand-by effect equals no row of the tables, so a failed parse also shows up as a mismatch
  // in the caller instead of ending the test on a read of an empty result.
  return effect.value_or(Effect{Effect::PresetReverb{"not read"}});
}

// Out-of-range numbers are moved to the nearest limit, not refused. Bits are cut to a whole number
// and kept within 1 to 16, so 7.9 gives 7, 40 gives 16 and 0 gives 1; NaN ends at 1. Reverb's
// first value ends at 1 for infinity and at 0 for NaN. Values left out take defaults, such as 300
// and 3000 for the eq frequencies, and words after a complete param form or a preset name are
// ignored.
TEST(EffectsTest, ReadsEachKindToItsValues) {
  const struct {
    std::string text;
    Effect effect;
  } cases[] = {
      {"lowpass 800", {Effect::Lowpass{800.0f}}},
      {"highpass 120.5", {Effect::Highpass{120.5f}}},
      {"lowpass param cut 8000 400", {Effect::LowpassParam{"cut", 8000.0f, 400.0f}}},
      {"highpass param air 20 2000 extra", {Effect::HighpassParam{"air", 20.0f, 2000.0f}}},
      {"echo 0.3 0.4 0.5", {Effect::Echo{0.3f, 0.4f, 0.5f}}},
      {"tremolo 5 0.5", {Effect::Tremolo{5.0f, 0.5f}}},
      {"bitcrusher 8", {Effect::Bitcrusher{8}}},
      {"bitcrusher 40", {Effect::Bitcrusher{16}}},
      {"bitcrusher 0", {Effect::Bitcrusher{1}}},
      {"bitcrusher 7.9", {Effect::Bitcrusher{7}}},
      {"bitcrusher nan", {Effect::Bitcrusher{1}}},
      {"compressor 0.5 4 0.01 0.2", {Effect::Compressor{0.5f, 4.0f, 0.01f, 0.2f}}},
      {"compressor 1.5 0.5", {Effect::Compressor{1.0f, 1.0f, 0.005f, 0.1f}}},
      {"compressor -1 2 -3", {Effect::Compressor{0.0f, 2.0f, 0.0f, 0.1f}}},
      {"eq -3 2", {Effect::Eq{-3.0f, 2.0f, 300.0f, 3000.0f}}},
      {"eq 1 1 0 -5", {Effect::Eq{1.0f, 1.0f, 1.0f, 1.0f}}},
      {"delay_sync 0.5 0.4 0.3", {Effect::DelaySync{0.5f, 0.4f, 0.3f}}},
      {"delay_sync -1 0.4 0.3", {Effect::DelaySync{0.0f, 0.4f, 0.3f}}},
      {"reverb 0.8 0.5 0.3 0.02", {Effect::Reverb{0.8f, 0.5f, 0.3f, 0.02f}}},
      {"reverb 2 0.5 -1", {Effect::Reverb{1.0f, 0.5f, 0.0f, 0.01f}}},
      {"reverb inf 0.5 0.5", {Effect::Reverb{1.0f, 0.5f, 0.5f, 0.01f}}},
      {"reverb nan 0.5 0.5 nan", {Effect::Reverb{0.0f, 0.5f, 0.5f, 0.0f}}},
      {"reverb hall extra words", {Effect::PresetReverb{"hall"}}},
  };
  for (const auto& [text, effect] : cases) EXPECT_EQ(read(text), effect) << text;
}

// Limits and defaults show up in the text: compressor 1.5 0.5 is written as 1 1 0.005 0.1, with
// both given values limited and both optional ones added.
TEST(EffectsTest, WritesNormalisedTextThatReadsBackToTheSameText) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"lowpass 800", "lowpass 800"},
      {"highpass 120.5", "highpass 120.5"},
      {"lowpass param cut 8000 400 more", "lowpass param cut 8000 400"},
      {"highpass param air 20 2000", "highpass param air 20 2000"},
      {"echo 0.3 0.4 0.5", "echo 0.3 0.4 0.5"},
      {"tremolo 5 0.5", "tremolo 5 0.5"},
      {"bitcrusher 7.9", "bitcrusher 7"},
      {"compressor 1.5 0.5", "compressor 1 1 0.005 0.1"},
      {"eq -3 2", "eq -3 2 300 3000"},
      {"delay_sync -1 0.4 0.3", "delay_sync 0 0.4 0.3"},
      {"reverb 2 0.5 -1", "reverb 1 0.5 0 0.01"},
      {"reverb hall extra words", "reverb hall"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(format_effect(read(text)), written) << text;
    // Reading the normalised text must not move a value again, so limits and defaults have to be
    // stable under their own output.
    EXPECT_EQ(format_effect(read(written)), written) << text;
  }
}

// Values are taken in order, and the first absent or unreadable one is named. For the param forms
// the maximum comes before the minimum, so one number after the name leaves the min cutoff open. A
// number after reverb selects the form with values, which is why reverb 0.5 lacks a decay, whereas
// reverb hall is a complete preset. Optional values may be left out, but once present they must be
// numbers. Type names are matched with their case.
TEST(EffectsTest, FailuresCarryTheLineAndTheMessage) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "effect needs a type"},
      {"Echo 0.3 0.4 0.5", "unknown effect 'Echo'"},
      {"lowpass", "effect 'lowpass' missing cutoff"},
      {"lowpass x", "invalid number for cutoff: 'x'"},
      {"highpass", "effect 'highpass' missing cutoff"},
      {"lowpass param", "effect 'lowpass param' needs a parameter name"},
      {"highpass param", "effect 'highpass param' needs a parameter name"},
      {"lowpass param cut 8000", "effect 'lowpass param' missing min cutoff"},
      {"highpass param cut", "effect 'highpass param' missing max cutoff"},
      {"lowpass param cut 1,5 3", "invalid number for max cutoff: '1,5'"},
      {"echo", "effect 'echo' missing delay"},
      {"echo 0.3 0.4", "effect 'echo' missing mix"},
      {"echo 0.3 x 0.5", "invalid number for feedback: 'x'"},
      {"tremolo 5", "effect 'tremolo' missing depth"},
      {"bitcrusher", "effect 'bitcrusher' missing bits"},
      {"compressor 0.5", "effect 'compressor' missing ratio"},
      {"compressor 0.5 2 fast", "invalid number for compressor attack: 'fast'"},
      {"compressor 0.5 2 0.1 slow", "invalid number for compressor release: 'slow'"},
      {"eq -3", "effect 'eq' missing high_db"},
      {"eq -3 2 low", "invalid number for eq low_freq: 'low'"},
      {"eq -3 2 300 high", "invalid number for eq high_freq: 'high'"},
      {"delay_sync 1 0.5", "effect 'delay_sync' missing mix"},
      {"reverb", "effect 'reverb' missing room_size"},
      {"reverb 0.5", "effect 'reverb' missing decay"},
      {"reverb 0.5 0.5 x", "invalid number for mix: 'x'"},
      {"reverb 0.5 0.5 0.5 later", "invalid number for reverb predelay: 'later'"},
  };
  for (const auto& [text, message] : cases) {
    const auto effect = parse_effect(text, 4);
    // The error is read next, which is allowed only when the parse has failed, so the test stops
    // here otherwise.
    ASSERT_FALSE(effect.has_value()) << text;
    EXPECT_EQ(effect.error(), err(4, message)) << text;
  }
}

}  // namespace
}  // namespace ostrel::track::format
