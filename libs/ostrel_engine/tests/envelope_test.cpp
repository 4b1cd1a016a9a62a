/*
 * Checks how a note's volume and pitch become envelope curves, and how a repeated curve is read.
 * The envelope functions return the points of a single copy together with a count, and
 * sample_repeated works out the repeats when a position is read. The tests of that reading compare
 * it with curves whose copies are written out in full, sampled by the ordinary envelope reader.
 */
#include "ostrel/track/player/envelope.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ostrel/waveform.hpp"

namespace {

using ostrel::song::CurveShape;
using ostrel::song::Note;
using ostrel::song::NoteSegment;
using ostrel::song::Tuning;
using ostrel::song::WavePoint;
using namespace ostrel::track::player::envelope;

std::vector<float> xs(const std::vector<WavePoint>& points) {
  std::vector<float> out;
  for (const WavePoint& point : points) out.push_back(point.x);
  return out;
}

std::vector<float> ys(const std::vector<WavePoint>& points) {
  std::vector<float> out;
  for (const WavePoint& point : points) out.push_back(point.y);
  return out;
}

TEST(VolumeEnvelope, IsOneFlatPointForANoteWithoutCurve) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.volume = 0.5f;
  const auto curve = volume_envelope(note, 1.2f);
  EXPECT_EQ(curve.copies, 1u);
  const auto& points = curve.points;
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, 0.0f);
  // The note's volume times the factor, 0.5 * 1.2. One point is enough, as its value holds over
  // the whole note.
  EXPECT_FLOAT_EQ(points[0].y, 0.6f);
  EXPECT_EQ(points[0].curve, CurveShape::linear());
}

TEST(VolumeEnvelope, ScalesTheRepeatedCurveByVolumeAndFactor) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.volume = 0.5f;
  // Curve values may go above 1: the last point becomes 2 * 0.5 * 3 = 3. Only y is scaled, and the
  // repeat shows up in the count alone, so x still runs from 0 to 1.
  note.set_volume_curve({{0.0f, 0.0f, CurveShape::ease_out()}, {1.0f, 2.0f, CurveShape::linear()}});
  note.set_volume_repeat(2);
  const auto curve = volume_envelope(note, 3.0f);
  EXPECT_EQ(curve.copies, 2u);
  EXPECT_EQ(xs(curve.points), (std::vector<float>{0.0f, 1.0f}));
  EXPECT_EQ(ys(curve.points), (std::vector<float>{0.0f, 3.0f}));
  EXPECT_EQ(curve.points[0].curve, CurveShape::ease_out());
}

TEST(FrequencyEnvelope, IsTheFrequencyOfThePitchForANoteWithoutCurve) {
  const Note note = Note::flat("s", 0.0f, 12.0f, 1.0f);
  const auto points = frequency_envelope(note, Tuning::default_tuning(), 440.0f, 0.0f).points;
  ASSERT_EQ(points.size(), 1u);
  EXPECT_FLOAT_EQ(points[0].y, 880.0f);
  EXPECT_EQ(points[0].curve, CurveShape::linear());
  // The offset is added to the pitch before the conversion: 12 - 24 = -12, one octave below 440
  // Hz.
  EXPECT_FLOAT_EQ(frequency_envelope(note, Tuning::default_tuning(), 440.0f, -24.0f).points[0].y, 220.0f);
}

TEST(FrequencyEnvelope, FollowsThePitchCurveInTheTuningWithOffsetAndRepeats) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.set_segments({NoteSegment{12.0f, 1.0f, CurveShape::linear()}});
  note.last_segment = NoteSegment{0.0f, 1.0f, CurveShape::linear()};
  // With one slot per period, each step of pitch triples the frequency. The first point has pitch
  // 0 and the offset is 1, so it lies at 100 * 3 = 300 Hz, the value checked below.
  const Tuning fifths = Tuning::from_ratios(3.0f, {1.0f});  // one slot per period of 3
  const auto once = frequency_envelope(note, fifths, 100.0f, 1.0f).points;
  const auto curve = note.pitch_curve();
  ASSERT_EQ(once.size(), curve.size());
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_EQ(once[i].x, curve[i].x);
    EXPECT_FLOAT_EQ(once[i].y, ostrel::song::pitch_to_frequency_in(fifths, 1.0f + curve[i].y, 100.0f));
  }
  EXPECT_FLOAT_EQ(once.front().y, 300.0f);

  note.set_pitch_repeat(3);
  const auto thrice = frequency_envelope(note, fifths, 100.0f, 1.0f);
  EXPECT_EQ(thrice.copies, 3u);
  EXPECT_EQ(thrice.points, once) << "the copies are read, not built";
}

// The curve's copies laid one after another, squeezed into 0..1: what a repeated
// curve reads as.
std::vector<WavePoint> expanded(const std::vector<WavePoint>& curve, std::uint32_t copies) {
  std::vector<WavePoint> points;
  for (std::uint32_t j = 0; j < copies; ++j) {
    for (const WavePoint& point : curve) {
      // With 2 copies, a point at 0.5 lands at 0.25 and at 0.75. A count of 0 never reaches the
      // division and gives an empty list.
      points.push_back({(point.x + static_cast<float>(j)) / static_cast<float>(copies), point.y, point.curve});
    }
  }
  return points;
}

struct RepeatCase {
  const char* name;
  std::vector<WavePoint> curve;
  std::uint32_t copies;
};

TEST(RepeatedCurve, ReadsAsItsExpandedCopiesForSmallCounts) {
  // The cases differ in what happens where copies meet. In the first, the end of one copy and the
  // start of the next share the position 0.5, a step from 5 to 0. In the second, the point at 0.7
  // has to lead on to the next copy's point at 0.2.
  const std::vector<RepeatCase> cases{
      {"glide over the whole note", {{0.0f, 0.0f, CurveShape::ease()}, {1.0f, 5.0f, CurveShape::linear()}}, 2},
      {"inner points, wrapping into the next copy",
       {{0.2f, 1.0f, CurveShape::ease_in()}, {0.5f, -2.0f, CurveShape::ease_out()}, {0.7f, 3.0f, CurveShape::ease()}},
       3},
      {"a ramp that falls back at each copy", {{0.0f, 1.0f, CurveShape::linear()}, {0.9f, 0.2f, CurveShape::linear()}}, 5},
      {"one point", {{0.4f, 2.5f, CurveShape::linear()}}, 4},
      {"many copies", {{0.1f, 0.0f, CurveShape::ease()}, {0.6f, 1.0f, CurveShape::ease()}}, 37},
  };
  for (const RepeatCase& c : cases) {
    const std::vector<WavePoint> reference = expanded(c.curve, c.copies);
    const ostrel::synth::RepeatedCurve repeated(c.curve, c.copies);
    for (int k = 0; k <= 1000; ++k) {
      // Positions between the copies' points, where float rounding of the squeezed
      // copies cannot move a step to the other side.
      const double x = (k + 0.37) / 1000.0;
      // The reference rounds its squeezed positions to floats while the reader takes a double,
      // hence the tolerance. The last k gives x = 1.00037, so the two are also compared just past
      // the end.
      EXPECT_NEAR(ostrel::synth::sample_repeated(repeated, x),
                  ostrel::waveform::sample_envelope(reference, static_cast<float>(x)), 2e-4)
          << c.name << " at " << x;
    }
    // Outside 0 to 1 the nearest end point's value is returned without interpolation, so these
    // checks are exact.
    EXPECT_EQ(ostrel::synth::sample_repeated(repeated, -1.0), c.curve.front().y) << c.name;
    EXPECT_EQ(ostrel::synth::sample_repeated(repeated, 2.0), c.curve.back().y) << c.name;
  }
}

TEST(RepeatedCurve, OnceOrNoCountReadsTheCurveItself) {
  const std::vector<WavePoint> curve{{0.0f, 1.0f, CurveShape::ease()}, {0.3f, 0.5f, CurveShape::linear()}};
  // A count of 0 reads like a count of 1, not as silence. The position 0.9 lies past the last
  // point at 0.3, so the held value is covered as well.
  for (const std::uint32_t copies : {0u, 1u}) {
    for (const float x : {0.0f, 0.1f, 0.25f, 0.9f}) {
      EXPECT_EQ(ostrel::synth::sample_repeated({curve, copies}, x), ostrel::waveform::sample_envelope(curve, x));
    }
  }
}

}  // namespace
