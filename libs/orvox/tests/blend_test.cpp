/*
 * Tests the blends that phonemes turn into and the interpolation between two of them. One test
 * runs over the whole alphabet to see what the formant shift touches, and others compare chosen
 * phonemes by voicing, noise, level and formants. The last one checks between() at its ends and
 * halfway.
 */
#include "orvox/sing/blend.hpp"

#include <gtest/gtest.h>

#include "all_phonemes.hpp"

namespace orvox::sing {
namespace {

using phoneme::Phoneme;

// Dereferences the parse result unchecked, so it may only be given characters that are phonemes.
Phoneme read(char32_t c) { return *Phoneme::parse(c); }

// Blends at shifts of 1 and 1.5 are compared field by field. Formant frequencies must scale, while
// bandwidths, gains, noise and voicing must stay the same.
TEST(BlendTest, FormantShiftScalesFormantsAndNasalNotchesOnly) {
  for (const Phoneme& p : testing::all_phonemes()) {
    const Blend plain = Blend::of(p, 1.0f);
    const Blend shifted = Blend::of(p, 1.5f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(shifted.formants[i].frequency, 1.5f * plain.formants[i].frequency) << p.to_string();
      EXPECT_EQ(shifted.formants[i].bandwidth, plain.formants[i].bandwidth) << p.to_string();
      EXPECT_EQ(shifted.formants[i].gain, plain.formants[i].gain) << p.to_string();
    }
    // Only nasals have a notch that moves with the shift; for the others the value has to stay as
    // it is.
    EXPECT_EQ(shifted.nasal_notch, p.is_nasal() ? 1.5f * plain.nasal_notch : plain.nasal_notch) << p.to_string();
    EXPECT_EQ(shifted.noise_highpass, plain.noise_highpass);
    EXPECT_EQ(shifted.noise_peak, plain.noise_peak);
    EXPECT_EQ(shifted.voicing, plain.voicing);
  }
}

// Each pair shares its noise settings and second formant frequency. The voiced partner must differ
// by having some voicing and another first formant.
TEST(BlendTest, VoicedConsonantsTakeTheNoiseOfTheirVoicelessPartners) {
  for (const auto& [voiced, voiceless] : {std::pair{U'z', U's'}, std::pair{U'w', U'f'}, std::pair{U'v', U'y'},
                                          std::pair{U'b', U'p'}, std::pair{U'd', U't'}, std::pair{U'g', U'k'}}) {
    const Blend a = Blend::of(read(voiced), 1.0f);
    const Blend b = Blend::of(read(voiceless), 1.0f);
    EXPECT_EQ(a.noise_highpass, b.noise_highpass) << static_cast<char>(voiced);
    EXPECT_EQ(a.noise_lowpass, b.noise_lowpass);
    EXPECT_EQ(a.noise_peak, b.noise_peak);
    EXPECT_EQ(a.noise_peak_bandwidth, b.noise_peak_bandwidth);
    EXPECT_EQ(a.noise_peak_gain, b.noise_peak_gain);
    EXPECT_EQ(a.noise_level, b.noise_level);
    EXPECT_EQ(a.formants[1].frequency, b.formants[1].frequency);
    EXPECT_GT(a.voicing, 0.0f);
    EXPECT_EQ(b.voicing, 0.0f);
    EXPECT_NE(a.formants[0], b.formants[0]);
  }
}

// The cases cover a vowel, a nasal, another sonorant, voiceless and voiced fricatives and stops,
// and h. The p has amplitude 0 and is silent by itself, while b keeps 0.3. The h has voicing 1 as
// well as aspiration 1, because its breath passes through the formants of the voiced branch.
TEST(BlendTest, ClassesCarryTheirVoicingAndLevel) {
  struct Case {
    char32_t symbol;
    float voicing;
    float amplitude;
    float aspiration;
    float nasal_depth;
  };
  for (const Case& c : {Case{U'a', 1, 1, 0, 0}, Case{U'm', 1, 0.65f, 0, 1}, Case{U'l', 1, 1, 0, 0},
                        Case{U's', 0, 1, 0, 0}, Case{U'z', 0.3f, 1, 0, 0}, Case{U'p', 0, 0, 0, 0},
                        Case{U'b', 1, 0.3f, 0, 0}, Case{U'h', 1, 0.8f, 1, 0}}) {
    const Blend b = Blend::of(read(c.symbol), 1.0f);
    EXPECT_EQ(b.voicing, c.voicing) << static_cast<char>(c.symbol);
    EXPECT_EQ(b.amplitude, c.amplitude) << static_cast<char>(c.symbol);
    EXPECT_EQ(b.aspiration, c.aspiration) << static_cast<char>(c.symbol);
    EXPECT_EQ(b.nasal_depth, c.nasal_depth) << static_cast<char>(c.symbol);
  }
  // h sings with the formants of a.
  EXPECT_EQ(Blend::of(read(U'h'), 1.2f).formants, Blend::of(read(U'a'), 1.2f).formants);
}

// Checks order rather than exact numbers: a has a higher first formant than i, and the second
// formants fall from i over a to u.
TEST(BlendTest, VowelsDifferInTheirFirstTwoFormants) {
  const Blend a = Blend::of(read(U'a'), 1.0f);
  const Blend i = Blend::of(read(U'i'), 1.0f);
  const Blend u = Blend::of(read(U'u'), 1.0f);
  EXPECT_GT(a.formants[0].frequency, i.formants[0].frequency);
  EXPECT_GT(i.formants[1].frequency, a.formants[1].frequency);
  EXPECT_LT(u.formants[1].frequency, a.formants[1].frequency);
}

TEST(BlendTest, BetweenMovesEveryNumber) {
  const Blend a = Blend::of(read(U'a'), 1.0f);
  const Blend s = Blend::of(read(U's'), 1.0f);
  // The ends are compared exactly, so a share of 0 or 1 has to return the blend itself without
  // rounding error.
  EXPECT_EQ(between(a, s, 0.0f), a);
  EXPECT_EQ(between(a, s, 1.0f), s);
  const Blend half = between(a, s, 0.5f);
  EXPECT_FLOAT_EQ(half.noise_highpass, 0.5f * (a.noise_highpass + s.noise_highpass));
  EXPECT_FLOAT_EQ(half.formants[1].frequency, 0.5f * (a.formants[1].frequency + s.formants[1].frequency));
  EXPECT_FLOAT_EQ(half.formants[2].gain, 0.5f * (a.formants[2].gain + s.formants[2].gain));
  // The voicing of a is 1 and that of s is 0, so halfway gives 0.5.
  EXPECT_FLOAT_EQ(half.voicing, 0.5f);
  // The noise levels of the two are 0.3 and 0.7, whose middle is 0.5.
  EXPECT_FLOAT_EQ(half.noise_level, 0.5f * (0.3f + 0.7f));
}

}  // namespace
}  // namespace orvox::sing
