#include "ostrel/track/player/envelope.hpp"

#include <gtest/gtest.h>

#include <vector>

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

TEST(RepeatEnvelope, SqueezesCopiesOneAfterAnother) {
  const std::vector<WavePoint> curve{{0.0f, 1.0f, CurveShape::ease_in()}, {1.0f, 0.0f, CurveShape::linear()}};
  const auto twice = repeat_envelope(curve, 2);
  EXPECT_EQ(xs(twice), (std::vector<float>{0.0f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(ys(twice), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(twice[2].curve, CurveShape::ease_in());
  EXPECT_EQ(xs(repeat_envelope({{0.5f, 2.0f}}, 4)), (std::vector<float>{0.125f, 0.375f, 0.625f, 0.875f}));
}

TEST(RepeatEnvelope, KeepsTheCurveForCountsUpToOneAndForEmptyCurves) {
  const std::vector<WavePoint> curve{{0.0f, 1.0f}, {0.3f, 0.5f}};
  EXPECT_EQ(repeat_envelope(curve, 0), curve);
  EXPECT_EQ(repeat_envelope(curve, 1), curve);
  EXPECT_TRUE(repeat_envelope({}, 3).empty());
}

TEST(VolumeEnvelope, IsOneFlatPointForANoteWithoutCurve) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.volume = 0.5f;
  const auto points = volume_envelope(note, 1.2f);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, 0.0f);
  EXPECT_FLOAT_EQ(points[0].y, 0.6f);
  EXPECT_EQ(points[0].curve, CurveShape::linear());
}

TEST(VolumeEnvelope, ScalesTheRepeatedCurveByVolumeAndFactor) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.volume = 0.5f;
  note.volume_curve = {{0.0f, 0.0f, CurveShape::ease_out()}, {1.0f, 2.0f, CurveShape::linear()}};
  note.volume_repeat = 2;
  const auto points = volume_envelope(note, 3.0f);
  EXPECT_EQ(xs(points), (std::vector<float>{0.0f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(ys(points), (std::vector<float>{0.0f, 3.0f, 0.0f, 3.0f}));
  EXPECT_EQ(points[0].curve, CurveShape::ease_out());
}

TEST(FrequencyEnvelope, IsTheFrequencyOfThePitchForANoteWithoutCurve) {
  const Note note = Note::flat("s", 0.0f, 12.0f, 1.0f);
  const auto points = frequency_envelope(note, Tuning::default_tuning(), 440.0f, 0.0f);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_FLOAT_EQ(points[0].y, 880.0f);
  EXPECT_EQ(points[0].curve, CurveShape::linear());
  EXPECT_FLOAT_EQ(frequency_envelope(note, Tuning::default_tuning(), 440.0f, -24.0f)[0].y, 220.0f);
}

TEST(FrequencyEnvelope, FollowsThePitchCurveInTheTuningWithOffsetAndRepeats) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  note.segments = {NoteSegment{12.0f, 1.0f, CurveShape::linear()}};
  note.last_segment = NoteSegment{0.0f, 1.0f, CurveShape::linear()};
  const Tuning fifths = Tuning::from_ratios(3.0f, {1.0f});  // one slot per period of 3
  const auto once = frequency_envelope(note, fifths, 100.0f, 1.0f);
  const auto curve = note.pitch_curve();
  ASSERT_EQ(once.size(), curve.size());
  for (std::size_t i = 0; i < curve.size(); ++i) {
    EXPECT_EQ(once[i].x, curve[i].x);
    EXPECT_FLOAT_EQ(once[i].y, ostrel::song::pitch_to_frequency_in(fifths, 1.0f + curve[i].y, 100.0f));
  }
  EXPECT_FLOAT_EQ(once.front().y, 300.0f);

  note.pitch_repeat = 3;
  const auto thrice = frequency_envelope(note, fifths, 100.0f, 1.0f);
  EXPECT_EQ(thrice.size(), 3 * curve.size());
  EXPECT_FLOAT_EQ(thrice[curve.size()].x, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(thrice[curve.size()].y, 300.0f);
}

}  // namespace
