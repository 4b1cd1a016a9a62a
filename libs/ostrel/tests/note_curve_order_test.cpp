// A pitch curve laid over its note and read back as points: the points never go
// back, however close together the curve's own points lie.

#include <gtest/gtest.h>

#include <vector>

#include "ostrel/song/note.hpp"

namespace ostrel::song {
namespace {

TEST(NotePitchCurve, PointsAFloatApartNeverComeBackOutOfOrder) {
  const std::vector<float> xs = {0.0580290444f, 0.147366032f, 0.147366047f, 0.189698204f, 0.189698249f, 0.189698264f,
                                 0.189698324f,  0.189698339f, 0.189698353f, 0.245598912f, 0.307621986f};
  const std::vector<float> ys = {-1.12988281f, 1.23339844f, 0.688964844f, 1.23999023f,  1.74438477f, 0.276611328f,
                                 1.95678711f,  -1.68798828f, 0.933837891f, -0.197509766f, -0.522949219f};
  std::vector<WavePoint> points;
  for (std::size_t i = 0; i < xs.size(); ++i) points.push_back({xs[i], ys[i], CurveShape::linear()});
  Note note = Note::flat("lead", 0.0f, 0.0f, 200.409058f);
  note.set_pitch_curve(points);
  const std::vector<WavePoint> curve = note.pitch_curve();
  ASSERT_GE(curve.size(), points.size());
  for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LE(curve[i - 1].x, curve[i].x) << i;
  // Laid over a note of the same length again, as reading its text does, the curve stays.
  Note reread = Note::flat("lead", 0.0f, 0.0f, note.duration());
  reread.set_pitch_curve(curve);
  EXPECT_EQ(reread.pitch_curve(), curve);
}

}  // namespace
}  // namespace ostrel::song
