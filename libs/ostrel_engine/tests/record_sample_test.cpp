/*
 * Pins down the sample conversions, the names of sample formats and the texts of start failures,
 * with no device or buffer involved. Most tests walk a table of inputs and expected results. The
 * 16-bit conversions scale to about -1 to 1, while floats go through untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ostrel/record/capture_device.hpp"
#include "ostrel/record/record_error.hpp"
#include "ostrel/record/sample_format.hpp"

namespace ostrel::record {
namespace {

TEST(RecordSamples, SignedSixteenBitReachesOneAtItsTop) {
  struct Case {
    std::int16_t in;
    float out;
  };
  const std::vector<Case> cases = {
      {32767, 1.0F}, {-32768, -32768.0F / 32767.0F}, {0, 0.0F}, {16384, 16384.0F / 32767.0F}, {-1, -1.0F / 32767.0F}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(to_float(c.in), c.out) << c.in;
  // The negative side has one more step than the positive one, so the bottom value passes -1.
  EXPECT_LT(to_float(std::int16_t{-32768}), -1.0F);
  // The tolerance of 0.00001 is smaller than the overshoot of about 0.00003, so a result clamped
  // to -1 would fail.
  EXPECT_NEAR(to_float(std::int16_t{-32768}), -1.00003F, 1e-5F);
}

TEST(RecordSamples, UnsignedSixteenBitSpansMinusOneToOne) {
  struct Case {
    std::uint16_t in;
    float out;
  };
  // The midpoint 32767.5 lies between two integers, so no input gives exactly 0: 32767 becomes
  // -0.5 / 32767.5 and 32768 the same amount above zero. For 49151 the distance is 49151 - 32767.5
  // = 16383.5.
  const std::vector<Case> cases = {
      {0, -1.0F}, {65535, 1.0F}, {32767, -0.5F / 32767.5F}, {32768, 0.5F / 32767.5F}, {49151, 16383.5F / 32767.5F}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(to_float(c.in), c.out) << c.in;
}

TEST(RecordSamples, FloatSamplesPassUnchanged) {
  // -1.5 and 3.0 show that floats outside -1 to 1 are not clamped.
  for (const float sample : {0.0F, 0.25F, -1.5F, 3.0F}) EXPECT_EQ(to_float(sample), sample);
}

TEST(RecordSamples, FormatsAreNamedByKindAndWidth) {
  struct Case {
    SampleFormat format;
    const char* name;
    // Whether blocks can arrive in this format; one that cannot still needs a name, because error
    // texts quote it.
    bool delivered;
  };
  using Kind = SampleFormat::Kind;
  const std::vector<Case> cases = {
      {float_32, "f32", true},
      {signed_16, "i16", true},
      {unsigned_16, "u16", true},
      {{Kind::SignedInteger, 32}, "i32", false},
      {{Kind::UnsignedInteger, 8}, "u8", false},
      {{Kind::SignedInteger, 8}, "i8", false},
      {{Kind::Float, 64}, "f64", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format.name(), c.name);
    EXPECT_EQ(delivers_blocks_of(c.format), c.delivered) << c.name;
  }
}

TEST(RecordSamples, EveryStartFailureShowsItsText) {
  struct Case {
    RecordError error;
    const char* text;
  };
  // The unsupported format is quoted by its short name, and the stream error keeps the library's
  // own text behind a prefix.
  const std::vector<Case> cases = {
      {RecordError::NoInputDevice{}, "no input device available"},
      {RecordError::UnsupportedSampleFormat{{SampleFormat::Kind::SignedInteger, 32}},
       "unsupported input sample format 'i32'"},
      {RecordError::StreamError{"ALSA: Couldn't open audio device"},
       "input stream error: ALSA: Couldn't open audio device"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.message(), c.text);
}

}  // namespace
}  // namespace ostrel::record
