/*
 * Checks how a choir grows out of one phrase: member_voice, member_notes and member_onset give
 * each singer's variation, and the output of sing_ensemble is compared with a mix built from those
 * parts through sing::sing. The tests share one phrase and one set of spreads and change the
 * singer count or a single spread. Refusals and lengths are checked on ensemble_samples too, which
 * must agree with the rendering.
 */
#include "orvox/ensemble.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "measure.hpp"
#include "tamsel/saturate.hpp"
#include "orvox/sing/sing.hpp"
#include "orvox/sing/syllable.hpp"

namespace orvox::ensemble {
namespace {

using testing::rate;

std::vector<sing::Note> phrase() {
  std::vector<sing::Note> notes;
  for (const auto& [text, from, to] : {std::tuple{"la", 220.0f, 230.0f}, std::tuple{"su", 230.0f, 260.0f}}) {
    auto syllable = sing::syllable(text, from, to, 0.3f).value();
    notes.insert(notes.end(), syllable.begin(), syllable.end());
  }
  return notes;
}

// The numbers are positional: 0.06 for the formant and tilt spreads, 8 cents of detune, 0.018 s of
// onset spread and 0.015 s of timing jitter. The expectations below repeat them as literals, so
// both must change together.
Ensemble choir(std::uint64_t voices) {
  return Ensemble{voice::Voice::from_str("female").value(), voices, 0.06f, 8.0f, 0.06f, 0.018f, 0.015f};
}

// The comparison is bit for bit, so a lone singer gets no detune, delay or new scaling, and a
// count of 0 acts as 1. Two singers must differ, or the equality would prove nothing.
TEST(EnsembleTest, OneVoiceIsExactlyTheSingleSinger) {
  const auto notes = phrase();
  const auto single = sing::sing(notes, choir(1).voice, rate).value();
  EXPECT_EQ(sing_ensemble(notes, choir(1), rate).value(), single);
  EXPECT_EQ(sing_ensemble(notes, choir(0), rate).value(), single);
  EXPECT_NE(sing_ensemble(notes, choir(2), rate).value(), single);
}

TEST(EnsembleTest, FormantShiftSpreadsFromLowestToHighestSinger) {
  const Ensemble three = choir(3);
  // Three singers sit evenly across the spread: 1.17 * 0.94 = 1.0998, then 1.17, then 1.17 * 1.06
  // = 1.2402.
  EXPECT_FLOAT_EQ(member_voice(three, 0).formant_shift, 1.17f * (1.0f - 0.06f));
  EXPECT_FLOAT_EQ(member_voice(three, 1).formant_shift, 1.17f);
  EXPECT_FLOAT_EQ(member_voice(three, 2).formant_shift, 1.17f * (1.0f + 0.06f));
  for (std::uint64_t u = 0; u < 3; ++u) {
    const voice::Voice v = member_voice(three, u);
    EXPECT_LE(std::fabs(v.tilt - 0.40f), 0.06f + 1e-6f);
    EXPECT_EQ(v.breathiness, 0.16f);
    EXPECT_EQ(v.vibrato, 0.42f);
  }
  EXPECT_NE(member_voice(three, 0).tilt, member_voice(three, 1).tilt);
}

TEST(EnsembleTest, SingersDetuneAndMoveInnerBoundariesOnly) {
  const auto notes = phrase();
  const Ensemble four = choir(4);
  for (std::uint64_t u = 0; u < 4; ++u) {
    const auto own = member_notes(notes, four, u);
    ASSERT_EQ(own.size(), notes.size());
    // One ratio holds for the singer's whole phrase. 8 cents is a factor of about 1.0046, roughly
    // 1 Hz at 220 Hz.
    const double ratio = own[0].from / notes[0].from;
    EXPECT_LE(std::fabs(1200.0 * std::log2(ratio)), 8.0 + 1e-3);
    // Running sums compare boundaries, not lengths: two neighbouring boundaries may move 15 ms in
    // opposite directions, so a single note can change by 30 ms within the rules.
    double original_end = 0.0;
    double end = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_NEAR(own[i].to / notes[i].to, ratio, 1e-5);
      EXPECT_EQ(own[i].phoneme, notes[i].phoneme);
      original_end += notes[i].seconds;
      end += own[i].seconds;
      EXPECT_LE(std::fabs(end - original_end), 0.015 + 1e-5) << u << " " << i;
    }
    EXPECT_NEAR(end, original_end, 1e-5);
  }
}

TEST(EnsembleTest, OverlappingBoundariesNeverGiveNegativeLengths) {
  std::vector<sing::Note> notes = phrase();
  // Boundaries 1 ms apart that may each move 50 ms could cross and leave a length near -99 ms.
  for (auto& n : notes) n.seconds = 0.001f;
  Ensemble loose = choir(5);
  loose.timing_jitter = 0.05f;
  for (std::uint64_t u = 0; u < 5; ++u) {
    for (const auto& n : member_notes(notes, loose, u)) EXPECT_GE(n.seconds, 0.0f);
  }
}

TEST(EnsembleTest, SumsTheSingersAtTheirOnsetsAndScalesThePeak) {
  const auto notes = phrase();
  const Ensemble three = choir(3);
  std::vector<double> sum;
  for (std::uint64_t u = 0; u < 3; ++u) {
    const std::size_t onset = member_onset(three, u, rate);
    EXPECT_LT(onset, tamsel::saturate_cast<std::size_t>(0.018 * rate) + 1);
    const auto voice = sing::sing(member_notes(notes, three, u), member_voice(three, u), rate).value();
    // The singer who ends last decides the size. Taking the maximum keeps resize from cutting off
    // one already added.
    sum.resize(std::max(sum.size(), onset + voice.size()), 0.0);
    for (std::size_t i = 0; i < voice.size(); ++i) sum[onset + i] += voice[i];
  }
  const auto out = sing_ensemble(notes, three, rate).value();
  ASSERT_EQ(out.size(), sum.size());
  EXPECT_NEAR(testing::peak(out), 0.9, 1e-6);
  double largest = 0.0;
  for (double s : sum) largest = std::max(largest, std::fabs(s));
  // One factor scales the whole mix: a sum peaking at 1.8 would be halved to reach 0.9.
  for (std::size_t i = 0; i < out.size(); i += 97) ASSERT_NEAR(out[i], 0.9 / largest * sum[i], 1e-4) << i;
  EXPECT_EQ(out, sing_ensemble(notes, three, rate).value());
}

struct RefusedChoir {
  std::string name;
  Ensemble ensemble;
  std::vector<sing::Note> notes;
  std::string message;
};

class EnsembleBounds : public ::testing::TestWithParam<RefusedChoir> {};

// Limits have to be checked before any work, as the largest counts and lengths here could not be
// rendered. ASSERT_FALSE stops the test before error() is read from a successful result.
TEST_P(EnsembleBounds, ChoirsBeyondTheBoundsAreRefusedAtOnce) {
  const auto out = sing_ensemble(GetParam().notes, GetParam().ensemble, rate);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message(), GetParam().message);
  const auto counted = ensemble_samples(GetParam().notes, GetParam().ensemble, rate);
  ASSERT_FALSE(counted);
  EXPECT_EQ(counted.error().message(), GetParam().message);
}

Ensemble with(Ensemble ensemble, float onset, float jitter) {
  ensemble.onset_spread = onset;
  ensemble.timing_jitter = jitter;
  return ensemble;
}

// Each case breaks one limit and keeps the rest valid, so its message can only come from that
// limit. NaN compares false with both ends of a range, so a check for "below or above" alone would
// let it through.
INSTANTIATE_TEST_SUITE_P(
    Choirs, EnsembleBounds,
    ::testing::Values(
        RefusedChoir{"endless_singers", choir(18446744073709551615ull), phrase(),
                     "an ensemble has at most 64 singers, not 18446744073709551615"},
        RefusedChoir{"sixty_five", choir(65), phrase(), "an ensemble has at most 64 singers, not 65"},
        RefusedChoir{"late_onsets", with(choir(3), 1e9f, 0.015f), phrase(),
                     "ensemble onset spread of 1000000000 s is outside 0 to 10 s"},
        RefusedChoir{"nan_onsets", with(choir(3), std::nanf(""), 0.015f), phrase(),
                     "ensemble onset spread of nan s is outside 0 to 10 s"},
        RefusedChoir{"wild_jitter", with(choir(3), 0.018f, -1.0f), phrase(),
                     "ensemble timing jitter of -1 s is outside 0 to 10 s"},
        RefusedChoir{"endless_note", choir(3), {sing::Note{220.0f, 220.0f, 1e9f}},
                     "sung phrase of 1000000000 s is longer than 600 s"}),
    [](const auto& info) { return info.param.name; });

TEST(EnsembleTest, SixtyFourSingersAreStillAChoir) {
  const auto out = sing_ensemble(phrase(), choir(max_voices), rate);
  ASSERT_TRUE(out) << out.error();
  EXPECT_FALSE(out->empty());
}

TEST(EnsembleTest, TheSamplesAreCountedWithoutSinging) {
  const std::vector<sing::Note> one_long_note{sing::Note{220.0f, 220.0f, 1.5f}};
  // The counts 0 and 1 must ignore the onset spread, larger choirs must include their latest
  // onset, and an empty phrase must count as nothing even with a spread of 2.5 s.
  for (const std::vector<sing::Note>& notes : {phrase(), one_long_note, std::vector<sing::Note>{}}) {
    for (const std::uint64_t voices : {0u, 1u, 2u, 3u, 9u}) {
      for (const float onset : {0.0f, 0.06f, 2.5f}) {
        const Ensemble ensemble = with(choir(voices), onset, 0.015f);
        EXPECT_EQ(ensemble_samples(notes, ensemble, rate).value(), sing_ensemble(notes, ensemble, rate).value().size())
            << voices << " singers, onsets over " << onset << " s, " << notes.size() << " notes";
      }
    }
  }
}

TEST(EnsembleTest, LateSingersCountTowardsTheLongestPhrase) {
  // 599 s and a 9 s spread are each allowed; only the late start carries the end past 600 s. The
  // exact total depends on the singers' onsets, so just the end of the message is compared.
  const std::vector<sing::Note> notes{sing::Note{220.0f, 220.0f, 599.0f}};
  const Ensemble late = with(choir(4), 9.0f, 0.0f);
  const auto counted = ensemble_samples(notes, late, rate);
  ASSERT_FALSE(counted);
  EXPECT_NE(counted.error().message().find("s is longer than 600 s"), std::string::npos) << counted.error().message();
}

TEST(EnsembleTest, NothingToSingGivesNoSamples) {
  EXPECT_TRUE(sing_ensemble({}, choir(3), rate).value().empty());
}

}  // namespace
}  // namespace orvox::ensemble
