/*
 * Measures the resonator's gain by feeding it sines, and compares coefficients exactly where two
 * settings should be held to the same limit. The gain tests go through response(), which works on
 * a copy of the filter, so one resonator can be probed at several frequencies without one run
 * disturbing the next. The glide test instead keeps a filter running to show that tuning leaves
 * its state alone.
 */
#include "orvox/formant.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "measure.hpp"

namespace orvox::formant {
namespace {

using testing::rate;

// The steady amplitude of the filter's answer to a sine, measured after it settles.
double response(Resonator filter, double frequency) {
  std::vector<float> out;
  // Half a second passes before measuring. A resonance 100 Hz wide decays as exp(-pi * 100 * t),
  // so its start-up transient is long gone by then.
  const int settle = 22050;
  const int measure = 22050;
  for (int i = 0; i < settle + measure; ++i) {
    const float y = filter.filter(static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
    if (i >= settle) out.push_back(y);
  }
  // The sine has amplitude 1, so the output peak is the gain itself.
  return testing::peak(out);
}

// A centre of 1000 Hz and a width of 100 Hz give a Q of 10. An octave away the gain is about 1 /
// sqrt(1 + (10 * 1.5)^2) = 0.07, under the limit of 0.1.
TEST(ResonatorTest, BandPassHasUnitGainAtItsCentre) {
  EXPECT_NEAR(response(Resonator(1000.0f, 100.0f, rate), 1000.0), 1.0, 0.01);
  EXPECT_NEAR(response(Resonator(300.0f, 80.0f, rate), 300.0), 1.0, 0.01);
  EXPECT_LT(response(Resonator(1000.0f, 100.0f, rate), 2000.0), 0.1);
  EXPECT_LT(response(Resonator(1000.0f, 100.0f, rate), 500.0), 0.1);
  // Half a bandwidth from the centre the answer is down by 3 dB.
  EXPECT_NEAR(response(Resonator(2000.0f, 200.0f, rate), 2100.0), std::numbers::sqrt2 / 2.0, 0.03);
}

TEST(ResonatorTest, NotchRemovesItsCentreOnly) {
  Resonator notch(1000.0f, 100.0f, rate);
  notch.tune_notch(1000.0f, 800.0f, rate);
  EXPECT_LT(response(notch, 1000.0), 0.01);
  EXPECT_GT(response(notch, 4000.0), 0.95);
  EXPECT_GT(response(notch, 100.0), 0.95);
}

// A second-order Butterworth passes 1 / sqrt(2) at its cutoff and about 0.01 a decade beyond it. A
// first-order filter would still pass about 0.1 there and fail.
TEST(ResonatorTest, ButterworthLowpassAndHighpass) {
  const Resonator low = Resonator::lowpass(1000.0f, rate);
  EXPECT_NEAR(response(low, 100.0), 1.0, 0.01);
  EXPECT_NEAR(response(low, 1000.0), std::numbers::sqrt2 / 2.0, 0.01);
  EXPECT_LT(response(low, 10000.0), 0.02);
  const Resonator high = Resonator::highpass(1000.0f, rate);
  EXPECT_NEAR(response(high, 10000.0), 1.0, 0.01);
  EXPECT_NEAR(response(high, 1000.0), std::numbers::sqrt2 / 2.0, 0.01);
  EXPECT_LT(response(high, 100.0), 0.02);
}

TEST(ResonatorTest, FrequencyIsHeldBetweenOneHertzAndFortyFivePercentOfTheRate) {
  EXPECT_EQ(Resonator(30000.0f, 100.0f, rate).coefficients(), Resonator(0.45f * rate, 100.0f, rate).coefficients());
  EXPECT_EQ(Resonator(0.0f, 100.0f, rate).coefficients(), Resonator(1.0f, 100.0f, rate).coefficients());
  EXPECT_EQ(Resonator(-5.0f, 100.0f, rate).coefficients(), Resonator(1.0f, 100.0f, rate).coefficients());
  EXPECT_EQ(Resonator::lowpass(1e9f, rate).coefficients(), Resonator::lowpass(0.45f * rate, rate).coefficients());
  // The upper limit is 0.45 * 44100 = 19845 Hz, so 19000 Hz must be left as it is.
  EXPECT_NE(Resonator(19000.0f, 100.0f, rate).coefficients(), Resonator(0.45f * rate, 100.0f, rate).coefficients());
}

TEST(ResonatorTest, BandwidthBelowOneHertzCountsAsOneAndQNeverFallsBelowATenth) {
  EXPECT_EQ(Resonator(500.0f, 0.2f, rate).coefficients(), Resonator(500.0f, 1.0f, rate).coefficients());
  EXPECT_EQ(Resonator(500.0f, -3.0f, rate).coefficients(), Resonator(500.0f, 1.0f, rate).coefficients());
  // 100 Hz over 1000 Hz is a Q of exactly 0.1; wider bands stay there.
  EXPECT_EQ(Resonator(100.0f, 50000.0f, rate).coefficients(), Resonator(100.0f, 1000.0f, rate).coefficients());
  // A width of 500 Hz gives a Q of 0.2, above the floor, so the width must still matter here.
  EXPECT_NE(Resonator(100.0f, 500.0f, rate).coefficients(), Resonator(100.0f, 1000.0f, rate).coefficients());
}

TEST(ResonatorTest, TuningKeepsTheFilterStateSoAGlideHasNoClick) {
  Resonator gliding(800.0f, 80.0f, rate);
  for (int i = 0; i < 200; ++i) gliding.filter(static_cast<float>(std::sin(0.1 * i)));
  Resonator untouched = gliding;
  gliding.tune(900.0f, 90.0f, rate);
  // Returning to the first tuning restores the coefficients, so a difference in the outputs below
  // could only come from state that tune() had changed.
  gliding.tune(800.0f, 80.0f, rate);
  for (int i = 200; i < 260; ++i) {
    const auto x = static_cast<float>(std::sin(0.1 * i));
    EXPECT_EQ(gliding.filter(x), untouched.filter(x));
  }
  // A fresh filter starts from rest and answers differently.
  Resonator fresh(800.0f, 80.0f, rate);
  Resonator continued = untouched;
  EXPECT_NE(fresh.filter(0.5f), continued.filter(0.5f));
}

TEST(ResonatorTest, PresenceResonatorsRingAtTheShiftedPresenceFrequencies) {
  const auto presence = presence_resonators(1.2f, rate);
  EXPECT_NEAR(response(presence[0], 3400.0 * 1.2), 1.0, 0.02);
  EXPECT_NEAR(response(presence[1], 4500.0 * 1.2), 1.0, 0.02);
  EXPECT_LT(response(presence[0], 4500.0 * 1.2), 0.2);
  // A large shift is held like any resonator.
  const auto held = presence_resonators(4.0f, 22050.0f);
  // 4500 Hz * 4 = 18000 Hz is held at 0.45 * 22050 = 9922.5 Hz. The 250 Hz width is not multiplied
  // by the shift.
  EXPECT_EQ(held[1].coefficients(), Resonator(0.45f * 22050.0f, 250.0f, 22050.0f).coefficients());
}

}  // namespace
}  // namespace orvox::formant
