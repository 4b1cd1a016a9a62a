/*
 * Renders short phrases and measures the sound: length, peak, pitch, formant positions, noise
 * bands and the timing of glides between notes. Most tests build notes with note(), sing them with
 * the plain robot voice, cut a steady stretch with window() and pass it to the helpers in testing.
 * Output is scaled to a peak of 0.9, so levels are compared as ratios within one rendering or
 * after working out the scale between two. Limits and odd input are checked as well, with
 * sung_samples expected to agree with sing.
 */
#include "orvox/sing/sing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "all_phonemes.hpp"
#include "measure.hpp"
#include "tamsel/saturate.hpp"

namespace orvox::sing {
namespace {

using testing::rate;

// A clean voice: abrupt closure, no breath, no vibrato.
constexpr voice::Voice robot{1.0f, 0.05f, 0.0f, 0.0f};

// The arguments put the length before the pitches, while Note stores the pitches first. The parse
// result is dereferenced unchecked, so the symbol must belong to the alphabet. The final 0 leaves
// the short transition off.
Note note(char32_t symbol, float seconds, float from, float to) {
  return Note{from, to, seconds, *phoneme::Phoneme::parse(symbol), 0};
}
Note note(char32_t symbol, float seconds, float frequency = 110.0f) { return note(symbol, seconds, frequency, frequency); }

// The result points into the vector, so the vector must outlive it; a temporary would leave it
// dangling. subspan does not check its range, so start and end have to lie inside the rendering.
std::span<const float> window(const std::vector<float>& samples, double start, double end) {
  const auto first = tamsel::saturate_cast<std::size_t>(start * rate);
  const auto last = tamsel::saturate_cast<std::size_t>(end * rate);
  return std::span<const float>(samples).subspan(first, last - first);
}

std::size_t samples(double seconds) { return tamsel::saturate_cast<std::size_t>(seconds * rate); }

TEST(SingTest, EachNoteLastsItsWholeSamples) {
  struct Case {
    std::vector<Note> notes;
    std::size_t length;
  };
  // Lengths use the same float literals as the notes: 0.08f * 44100 falls just below 3528, so a
  // double 0.08 might convert to another count. Notes under one sample (0.00001 s is 0.44
  // samples), negative or infinite ones add nothing, and the rest are still sung.
  for (const Case& c : {
           Case{{note(U'a', 0.25f)}, samples(0.25f)},
           Case{{note(U's', 0.08f), note(U'a', 0.3f), note(U'n', 0.1f)},
                samples(0.08f) + samples(0.3f) + samples(0.1f)},
           Case{{note(U'a', 0.00001f), note(U'o', 0.2f), note(U'p', -1.0f)}, samples(0.2f)},
           Case{{note(U'a', std::numeric_limits<float>::infinity()), note(U'e', 0.1f)}, samples(0.1f)},
       }) {
    EXPECT_EQ(sing(c.notes, robot, rate).value().size(), c.length);
    EXPECT_EQ(sung_samples(c.notes, rate).value(), c.length);
  }
}

TEST(SingTest, NothingToSingGivesNoSamples) {
  EXPECT_TRUE(sing({}, robot, rate).value().empty());
  const std::vector<Note> tiny{note(U'a', 0.00001f), note(U'e', 0.0f)};
  EXPECT_TRUE(sing(tiny, robot, rate).value().empty());
}

TEST(SingTest, RatesOutsideTheBoundsAreRefused) {
  const std::vector<Note> fine{note(U'a', 0.2f)};
  for (const float bad : {0.0f, 2.9f, 999.0f, -44100.0f, 1e9f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    const auto out = sing(fine, robot, bad);
    ASSERT_FALSE(out) << bad;
    EXPECT_NE(out.error().message().find("Hz is outside 1000 to 384000 Hz"), std::string::npos) << bad;
    EXPECT_EQ(sung_samples(fine, bad).error(), out.error()) << bad;
  }
  // Both ends of the range are allowed. At 1000 Hz the formants of a, near 800 and 1150 Hz, lie
  // above half the rate, and the samples must still be finite.
  for (const float good : {1000.0f, 8000.0f, 384000.0f}) {
    const auto out = sing(fine, robot, good);
    ASSERT_TRUE(out) << good;
    EXPECT_FALSE(out->empty());
    for (const float x : *out) ASSERT_TRUE(std::isfinite(x)) << good;
  }
}

TEST(SingTest, APhraseLongerThanTenMinutesIsRefusedBeforeAnythingIsSung) {
  // The limit applies to the sum: 300 + 300 + 1 = 601 s is refused although each note alone would
  // fit. Singing 1e9 s first would need about 4.4e13 samples.
  for (const std::vector<Note>& notes : {std::vector<Note>{note(U'a', 1e9f)},
                                         std::vector<Note>{note(U'a', 300.0f), note(U'o', 300.0f), note(U'u', 1.0f)}}) {
    const auto out = sing(notes, robot, rate);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().message().find("s is longer than 600 s"), std::string::npos) << out.error().message();
    EXPECT_EQ(sung_samples(notes, rate).error(), out.error());
  }
  EXPECT_EQ(sing(std::vector<Note>{note(U'a', 1e9f)}, robot, rate).error().message(),
            "sung phrase of 1000000000 s is longer than 600 s");
}

TEST(SingTest, FadesAtBothEndsAndPeaksAtNineTenths) {
  const std::vector<Note> notes{note(U'l', 0.1f, 220.0f, 220.0f), note(U'a', 0.4f, 220.0f, 220.0f)};
  const auto out = sing(notes, voice::Voice::from_str("female").value(), rate).value();
  EXPECT_EQ(out.front(), 0.0f);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_NEAR(testing::peak(out), 0.9, 1e-6);
  // The first 12 ms and the last 20 ms are quieter than the middle.
  EXPECT_LT(testing::peak(window(out, 0.0, 0.002)), 0.3 * testing::peak(window(out, 0.2, 0.3)));
  // A straight 20 ms ramp would have reached only 0.15 at 3 ms from the end, and a 12 ms one about
  // 0.17 after 2 ms, so both limits of 0.3 leave room for another curve.
  EXPECT_LT(testing::peak(std::span<const float>(out).last(samples(0.003))), 0.3 * testing::peak(out));
}

// s and the ghost voice bring noise into the phrase, so equal output means the noise repeats from
// run to run. Another voice must change the samples.
TEST(SingTest, SameNotesSingTheSameSamples) {
  const std::vector<Note> notes{note(U's', 0.08f, 180.0f, 190.0f), note(U'o', 0.3f, 190.0f, 240.0f),
                                note(U'm', 0.1f, 240.0f, 250.0f)};
  const auto voice = voice::Voice::from_str("ghost").value();
  EXPECT_EQ(sing(notes, voice, rate).value(), sing(notes, voice, rate).value());
  EXPECT_NE(sing(notes, voice, rate).value(), sing(notes, robot, rate).value());
}

struct VowelCase {
  char32_t symbol;
  double f1;
  double f2;
};

// The strongest harmonics of a steady vowel sit on its first two formants.
TEST(SingTest, VowelsShowTheirFormantPeaks) {
  const double fundamental = 110.0;
  for (const VowelCase& c :
       {VowelCase{U'a', 800, 1150}, VowelCase{U'i', 300, 2300}, VowelCase{U'u', 300, 850},
        VowelCase{U'e', 440, 1950}, VowelCase{U'o', 470, 780}}) {
    const std::vector<Note> notes{note(c.symbol, 0.8f, 110.0f, 110.0f)};
    const auto out = sing(notes, robot, rate).value();
    const auto steady = window(out, 0.15, 0.75);
    // The midpoint of the two formants separates the searches, 975 Hz for a. Starting at 150 Hz
    // leaves out the fundamental. Energy sits only at multiples of 110 Hz, so the nearest harmonic
    // can miss the formant, as 770 Hz does for 800 Hz, and the tolerance is one harmonic.
    const double first = testing::strongest_harmonic(steady, fundamental, 150.0, 0.5 * (c.f1 + c.f2));
    EXPECT_NEAR(first, c.f1, fundamental) << static_cast<char>(c.symbol);
    const double second = testing::strongest_harmonic(steady, fundamental, 0.5 * (c.f1 + c.f2), 3000.0);
    EXPECT_NEAR(second, c.f2, fundamental) << static_cast<char>(c.symbol);
  }
}

TEST(SingTest, FormantShiftMovesThePeaks) {
  const double fundamental = 110.0;
  voice::Voice high = robot;
  high.formant_shift = 1.5f;
  const std::vector<Note> notes{note(U'a', 0.8f)};
  const auto out = sing(notes, high, rate).value();
  // The first formant of a moves from 800 to 1200 Hz and the second from 1150 to 1725 Hz, so
  // stopping at 1500 Hz keeps the second out of the search.
  const double first = testing::strongest_harmonic(window(out, 0.15, 0.75), fundamental, 150.0, 1500.0);
  EXPECT_NEAR(first, 1200.0, fundamental);
}

TEST(SingTest, SingsAtTheNotePitch) {
  for (const float frequency : {110.0f, 196.0f, 330.0f}) {
    const std::vector<Note> notes{note(U'a', 0.5f, frequency, frequency)};
    const auto out = sing(notes, robot, rate).value();
    EXPECT_NEAR(testing::pitch(window(out, 0.1, 0.4), 80.0, 500.0), frequency, frequency * 0.01) << frequency;
  }
}

TEST(SingTest, PitchGlidesFromTheStartToTheEndOfTheNote) {
  const std::vector<Note> notes{note(U'o', 1.0f, 200.0f, 300.0f)};
  const auto out = sing(notes, robot, rate).value();
  // A straight line from 200 to 300 Hz passes 225 Hz at 0.25 s and 275 Hz at 0.75 s, the centres
  // of the two windows.
  EXPECT_NEAR(testing::pitch(window(out, 0.2, 0.3), 150.0, 400.0), 225.0, 4.0);
  EXPECT_NEAR(testing::pitch(window(out, 0.7, 0.8), 150.0, 400.0), 275.0, 4.0);
}

TEST(SingTest, AVoicelessSoundKeepsItsNeighboursPitchWhileGliding) {
  // s is written an octave up; while it glides in from a, the voice stays at 200 Hz,
  // so the odd harmonics of 200 Hz (absent from a 400 Hz voice) are still there.
  const std::vector<Note> notes{note(U'a', 0.3f, 200.0f, 200.0f), note(U's', 0.3f, 400.0f, 400.0f)};
  const auto out = sing(notes, robot, rate).value();
  const auto gliding = window(out, 0.3, 0.334);  // s glides in over 36 ms
  double odd = 0.0;
  double even = 0.0;
  // The conditional picks the sum to add to: 200, 600 and 1000 Hz go to odd, 400, 800 and 1200 Hz
  // to even.
  for (int k = 1; k <= 6; ++k) (k % 2 == 1 ? odd : even) += testing::amplitude_at(gliding, 200.0 * k);
  EXPECT_GT(odd, 0.1 * even);  // a 400 Hz voice gives well under 0.01
}

TEST(SingTest, StopClosureIsSilentAndItsBurstSounds) {
  const std::vector<Note> notes{note(U'a', 0.3f), note(U'p', 0.3f), note(U'a', 0.3f)};
  const auto out = sing(notes, robot, rate).value();
  // p: 30 ms glide in (12 % of the note is longer: 36 ms), closure, then a 28 ms burst.
  const auto closure = window(out, 0.3 + 0.04, 0.6 - 0.029);
  // Exactly zero also rules out a decaying tail of the vowel. The window begins 4 ms after the
  // glide and ends 1 ms before the burst, so rounding at the edges cannot let either in.
  EXPECT_EQ(testing::peak(closure), 0.0);
  const auto burst = window(out, 0.6 - 0.025, 0.6);
  EXPECT_GT(testing::rms(burst), 0.01);
  EXPECT_GT(testing::rms(window(out, 0.1, 0.25)), 0.05);
  EXPECT_GT(testing::rms(window(out, 0.7, 0.85)), 0.05);
}

TEST(SingTest, ALoneStopIsClosureThenBurst) {
  const std::vector<Note> notes{note(U't', 0.2f)};
  const auto out = sing(notes, robot, rate).value();
  const std::size_t burst = samples(0.028);
  // Adding burst to i avoids subtracting unsigned sizes, which would wrap if the output were
  // shorter than the burst. With no note before it, t has nothing to glide from and is silent from
  // its first sample.
  for (std::size_t i = 0; i + burst < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_NEAR(testing::peak(std::span<const float>(out).last(burst)), 0.9, 1e-6);
}

// Both bands come from the same window, so the scaling to a 0.9 peak cancels out of each ratio.
TEST(SingTest, FricativeNoiseSitsHighAndVowelsLow) {
  const auto fricative = sing(std::vector<Note>{note(U's', 0.3f)}, robot, rate).value();
  const auto s_part = window(fricative, 0.05, 0.25);
  EXPECT_GT(testing::band_energy(s_part, 5000.0, 9000.0), 10.0 * testing::band_energy(s_part, 100.0, 2000.0));
  const auto vowel = sing(std::vector<Note>{note(U'a', 0.3f)}, robot, rate).value();
  const auto a_part = window(vowel, 0.05, 0.25);
  EXPECT_LT(testing::band_energy(a_part, 5000.0, 9000.0), 0.1 * testing::band_energy(a_part, 100.0, 2000.0));
}

TEST(SingTest, NasalNotchDampsTheMiddleOfM) {
  // m keeps its low murmur and loses the band around its 1000 Hz notch.
  const auto m = sing(std::vector<Note>{note(U'm', 0.4f)}, robot, rate).value();
  const auto steady = window(m, 0.1, 0.3);
  // At 110 Hz the harmonic at 220 Hz falls in the low band and those at 990 and 1100 Hz in the
  // notch band, so both would hold voiced energy without the notch. A factor of 100 in energy is
  // 20 dB.
  EXPECT_GT(testing::band_energy(steady, 200.0, 300.0, 10.0), 100.0 * testing::band_energy(steady, 900.0, 1100.0, 10.0));
}

// The first sample at which a phrase stops being a scaled copy of another; both
// share their notes up to the point where one of them starts gliding away.
std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b) {
  const std::size_t settled = samples(0.015);  // past the fade-in
  // Each phrase is scaled by its own peak, so shared notes differ by a constant factor. Raw peaks
  // of 2 and 1.8 would give factors of 0.45 and 0.5, a ratio of 0.9. One settled sample yields
  // that ratio, so b must not be zero there.
  const double scale = a[settled] / b[settled];
  for (std::size_t i = settled; i < std::min(a.size(), b.size()); ++i) {
    if (std::fabs(a[i] - scale * b[i]) > 1e-3) return i;
  }
  // Phrases that do not part within the tolerance report the shorter length.
  return std::min(a.size(), b.size());
}

TEST(SingTest, TransitionsOutOfANoteTakeTheirShareOfIt) {
  struct Case {
    char32_t next;
    float seconds;
    std::uint8_t short_flag;
    std::size_t glide;  // samples of the first note's glide out
  };
  const std::size_t n = samples(0.4);
  for (const Case& c : {Case{U'i', 0.4f, 0, n * 45 / 100},  // between vowels: 45 %
                        Case{U'l', 0.4f, 0, n * 45 / 100},
                        Case{U'm', 0.4f, 0, n * 12 / 100},  // into a nasal: 12 %
                        Case{U'i', 0.4f, 1, n * 12 / 100},  // the next note asks for a short one
                        Case{U'i', 0.2f, 1, samples(0.03)},  // never shorter than 30 ms
                        Case{U'i', 0.05f, 0, samples(0.05) / 2}}) {  // never more than half the note
    const float length = c.seconds;
    std::vector<Note> moving{note(U'a', length), note(c.next, 0.3f)};
    // The flag belongs to the second note but shortens the glide out of the first.
    moving[1].short_transition = c.short_flag;
    // The same first note followed by the same vowel glides toward nothing.
    const std::vector<Note> still{note(U'a', length), note(U'a', 0.3f)};
    const std::size_t first = samples(length);
    // For 0.4 s, 45 % of 17640 samples is 7938, so the glide starts at 9702. For 0.2 s with the
    // flag, 12 % is 1058, the 30 ms floor of 1323 wins, and it starts at 7497. For 0.05 s, half of
    // 2205 caps it at 1102.
    const std::size_t expected_start = first - std::min(c.glide, first / 2);
    const std::size_t found = first_difference(sing(moving, robot, rate).value(), sing(still, robot, rate).value());
    EXPECT_GE(found, expected_start) << static_cast<char>(c.next) << " " << length;
    // A glide starts gently, so the difference may take up to 10 ms to pass the tolerance, but it
    // must not appear early.
    EXPECT_LT(found, expected_start + samples(0.01)) << static_cast<char>(c.next) << " " << length;
  }
}

TEST(SingTest, AVowelAfterAVoicelessStopStartsBreathed) {
  // Energy between the harmonics against energy on them, early in the vowel.
  const auto breathiness = [](char32_t stop) {
    // At 220.5 Hz a period is exactly 200 samples. The robot voice has no breath of its own, so
    // extra noise between the harmonics comes from the stop before the vowel.
    const std::vector<Note> notes{note(stop, 0.2f, 220.5f, 220.5f), note(U'a', 0.4f, 220.5f, 220.5f)};
    const auto out = sing(notes, robot, rate).value();
    const auto start = window(out, 0.205, 0.235);
    double between = 0.0;
    double on = 0.0;
    for (int k = 1; k <= 12; ++k) {
      on += testing::amplitude_at(start, 220.5 * k);
      between += testing::amplitude_at(start, 220.5 * (k + 0.5));
    }
    return between / on;
  };
  EXPECT_GT(breathiness(U'p'), 4.0 * breathiness(U'b'));
  EXPECT_GT(breathiness(U't'), 4.0 * breathiness(U'd'));
}

TEST(SingTest, EveryPhonemeBesideEveryKindSingsFiniteSamples) {
  std::vector<Note> notes;
  const auto all = testing::all_phonemes();
  for (const auto& p : all) notes.push_back(Note{180.0f, 200.0f, 0.06f, p, 0});
  // Going back through the list in reverse puts each neighbouring pair in both orders, the second
  // time with short transitions. Half of a 0.06 s note is just the 30 ms minimum glide, so these
  // notes have little or no steady part.
  for (auto p = all.rbegin(); p != all.rend(); ++p) notes.push_back(Note{200.0f, 150.0f, 0.06f, *p, 1});
  for (const auto& voice : {robot, voice::Voice::from_str("child").value(), voice::Voice{4.0f, 1.0f, 1.0f, 1.0f}}) {
    const auto out = sing(notes, voice, rate).value();
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    EXPECT_NEAR(testing::peak(out), 0.9, 1e-6);
  }
}

TEST(SingTest, OddInputStaysFinite) {
  const float nan = std::nanf("");
  const std::vector<Note> notes{note(U'a', 0.1f, nan, nan), note(U's', 0.1f, -100.0f, 1e30f),
                                note(U'e', 0.1f, 1e9f, 0.0f)};
  const voice::Voice wild{100.0f, -4.0f, 7.0f, nan};
  const auto out = sing(notes, wild, rate).value();
  // Pitches that are NaN, negative or huge must not change the length: each note still gives its
  // 4410 samples.
  ASSERT_EQ(out.size(), 3 * samples(0.1f));
  for (float s : out) ASSERT_TRUE(std::isfinite(s));
  // Out-of-range voice numbers act as the nearest bound.
  EXPECT_EQ(out, sing(notes, wild.clamped(), rate).value());
}

}  // namespace
}  // namespace orvox::sing
