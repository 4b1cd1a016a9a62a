// A note's pitch and volume curves as the sheet drags them: points, fades and
// glides, and the volume slider's 40 dB scale.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"
#include "tavrin/edit/curves.hpp"
#include "tavrin/edit/loudness.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;
using curves::WavePoint;
using sheet_ops::CurveKind;
using Shape = song::CurveShape;

// Drops the curve shapes, so that positions can be compared apart from them.
std::vector<std::pair<float, float>> places(const std::vector<WavePoint>& points) {
  std::vector<std::pair<float, float>> found;
  for (const auto& point : points) found.emplace_back(point.x, point.y);
  return found;
}

// Fades are a pair of fractions of the note, in and out. With 0.25 each, the volume rises to 1 at
// 0.25, holds until 0.75 and falls to 0 at 1. A fade of zero leaves out its silent end, and two
// zeros give no points at all.
TEST(FadeShapes, FadesAreBuiltAndRecognised) {
  struct Case {
    curves::Fades fades;
    std::vector<std::pair<float, float>> points;
  };
  for (const Case& c : {Case{{0.25f, 0.25f}, {{0, 0}, {0.25f, 1}, {0.75f, 1}, {1, 0}}},
                        Case{{0.5f, 0}, {{0, 0}, {0.5f, 1}}}, Case{{0, 0.25f}, {{0, 1}, {0.75f, 1}, {1, 0}}},
                        Case{{0, 0}, {}}}) {
    const auto points = curves::fade_curve(c.fades, Shape::ease_in());
    EXPECT_EQ(places(points), c.points);
    EXPECT_TRUE(std::ranges::all_of(points, [](const WavePoint& p) { return p.curve == Shape::ease_in(); }));
    // Reading the points back must give the same pair, including no points as a pair of zeros
    // rather than as no fades.
    EXPECT_EQ(curves::fades(points), c.fades);
  }
}

// A curve that is not exactly what fade_curve would build reads as nothing, so a hand-drawn curve
// is not mistaken for fades. Positions may be off by a tiny amount: 0.00005 still counts as 0.
TEST(FadeShapes, OnlyExactFadeShapesReadAsFades) {
  struct Case {
    std::vector<WavePoint> points;
    std::optional<curves::Fades> fades;
  };
  const Shape ease = Shape::ease();
  for (const Case& c : {
           Case{{{0.00005f, 0, ease}, {0.25f, 1, ease}, {0.75f, 1, ease}, {1, 0, ease}}, curves::Fades{0.25f, 0.25f}},
           Case{{{0, 0, ease}, {0.5f, 1, ease}, {1, 0, ease}}, std::nullopt},  // (0.5, 0.5) has four points
           Case{{{0, 1, ease}, {1, 0.5f, ease}}, std::nullopt},                // a volume ramp
           Case{{{0, 0, ease}, {0.25f, 1, Shape::linear()}}, std::nullopt},    // mixed shapes
           Case{{{0, 1, ease}}, std::nullopt},
       }) {
    EXPECT_EQ(curves::fades(c.points), c.fades) << c.points.size();
  }
}

// A glide runs from (0, 0) to a second point at the end of the note. Its size is the second
// point's y and its shape is the first point's. A curve that ends at 0.9, starts at 1 or has a
// third point reads as glide 0 with the ease shape.
TEST(GlideShapes, OnlyATwoPointRampToTheEndIsAGlide) {
  struct Case {
    std::vector<WavePoint> points;
    float glide;
    Shape shape;
  };
  for (const Case& c : {Case{{{0, 0, Shape::ease_out()}, {1, 3, Shape::linear()}}, 3, Shape::ease_out()},
                        Case{{{0, 0, Shape::linear()}, {1.0000001f, 2, Shape::linear()}}, 2, Shape::linear()},
                        Case{{{0, 0, Shape::linear()}, {0.9f, 2, Shape::linear()}}, 0, Shape::ease()},
                        Case{{{0, 1, Shape::linear()}, {1, 2, Shape::linear()}}, 0, Shape::ease()},
                        Case{{{0, 0, Shape::linear()}, {0.5f, 2, Shape::linear()}, {1, 0, Shape::linear()}}, 0,
                             Shape::ease()},
                        Case{{}, 0, Shape::ease()}}) {
    EXPECT_EQ(curves::glide(c.points), c.glide);
    EXPECT_EQ(curves::shape(c.points), c.shape);
  }
  // No glide is stored as no points, not as a flat ramp.
  EXPECT_TRUE(curves::ramp(0, Shape::ease()).empty());
  std::vector<WavePoint> points{{0.3f, 1, Shape::ease()}};
  // The old point at 0.3 is replaced, not kept. The shape goes on the first point, which governs
  // the way to the next; the last point is linear.
  curves::set_glide(points, -2, Shape::ease_in());
  EXPECT_EQ(points, (std::vector<WavePoint>{{0, 0, Shape::ease_in()}, {1, -2, Shape::linear()}}));
}

// The gain is 10 to the power of 2 * (position - 1), so half way is -20 dB, or 0.1. Positions
// outside 0 to 1 are clamped, and NaN gives silence.
TEST(Loudness, SlidersSpanFortyDecibels) {
  struct Case {
    float position, gain;
  };
  for (const Case& c : {Case{1, 1}, Case{0.5f, 0.1f}, Case{0, 0}, Case{-3, 0}, Case{7, 1}, Case{NAN, 0}}) {
    EXPECT_FLOAT_EQ(loudness::gain_for_slider(c.position), c.gain) << c.position;
  }
  // The scale ends at -40 dB, a gain of 0.01, just above the bottom; position 0 itself is a jump
  // to true silence.
  EXPECT_NEAR(loudness::gain_for_slider(0.0001f), 0.01f, 0.0001f);
  // The same fields the other way round: gain is now the input. Gains below the scale, such as
  // 0.001 at -60 dB, rest at 0, and gains above 1 rest at the top.
  for (const Case& c : {Case{1, 1}, Case{0.5f, 0.1f}, Case{0, 0.001f}, Case{0, 0}, Case{1, 2}, Case{0, -1}}) {
    EXPECT_FLOAT_EQ(loudness::slider_for_gain(c.gain), c.position) << c.gain;
  }
}

class CurveEdits : public SheetEdits {
 protected:
  // bass's note with a pitch curve of (0, 0), (0.5, 2), (1, 0).
  void SetUp() override { open_curved(); }
  // Opens the song afresh with the curve set on the model before the test edits it. Loops call it
  // again so that one case's edit does not reach the next.
  void open_curved() {
    open(two_layer_song, [](edit_song::Song& model) {
      model.layers[1].notes.edit()[0].set_pitch_curve({{0, 0, Shape::ease()}, {0.5f, 2, Shape::ease()}, {1, 0, Shape::linear()}});
    });
  }
  std::vector<std::pair<float, float>> pitch_points(const edit_song::Song& read) {
    return places(notes_of(read, "bass").at(0).pitch_curve());
  }
};

// A dragged point keeps 0.001 from its neighbours: 0.9995 becomes 0.999 before the end at 1, and
// -4 becomes 0.001 after the start at 0. The last point changes its height but stays at x 1, even
// when dragged to 0.5.
TEST_F(CurveEdits, ADraggedPointStaysBetweenItsNeighboursAndTheLastAtTheEnd) {
  struct Case {
    std::size_t point;
    float x, y;
    std::vector<std::pair<float, float>> points;
  };
  for (const Case& c : {Case{1, 0.9995f, 3, {{0, 0}, {0.999f, 3}, {1, 0}}},
                        Case{2, 0.5f, 1, {{0, 0}, {0.5f, 2}, {1, 1}}},
                        // A path starts at the note's pitch: it jumps to the moved first point.
                        Case{0, 0, -1, {{0, -1}, {0.001f, -1}, {0.5f, 2}, {1, 0}}},
                        Case{1, -4, 2, {{0, 0}, {0.001f, 2}, {1, 0}}}}) {
    open_curved();
    const edit_song::Song read = commit([&] { app.sheet_set_curve_point(1, 0, c.point, c.x, c.y, CurveKind::Pitch); });
    const auto points = pitch_points(read);
    // Checked before the loop because dragging the first point adds one, giving four points where
    // the others keep three.
    ASSERT_EQ(points.size(), c.points.size()) << c.point;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].first, c.points[i].first, 1e-6) << c.point << " " << i;
      EXPECT_NEAR(points[i].second, c.points[i].second, 1e-6) << c.point << " " << i;
    }
  }
  const std::string before = published();
  // The curve's points are 0 to 2 and bass has no note 4, so neither call may publish a change.
  app.sheet_set_curve_point(1, 0, 3, 0.5f, 1, CurveKind::Pitch);
  app.sheet_set_curve_point(1, 4, 0, 0.5f, 1, CurveKind::Pitch);
  EXPECT_EQ(published(), before);
}

// An x of 1.5 is held to 1 and the new point goes behind the one already there, at index 3.
// Likewise a second point at 0.5 gets index 2. The returned index lets the caller go on with the
// new point.
TEST_F(CurveEdits, InsertedPointsGoAfterPointsOfTheSameX) {
  std::optional<std::size_t> index;
  edit_song::Song read = commit([&] { index = app.sheet_insert_curve_point(1, 0, 1.5f, 1, CurveKind::Pitch); });
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(pitch_points(read), (std::vector<std::pair<float, float>>{{0, 0}, {0.5f, 2}, {1, 0}, {1, 1}}));
  open_curved();
  read = commit([&] { index = app.sheet_insert_curve_point(1, 0, 0.5f, 5, CurveKind::Pitch); });
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(app.curve_points(1, 0, CurveKind::Pitch).value().at(2).y, 5.0f);
  EXPECT_FALSE(app.sheet_insert_curve_point(1, 9, 0.5f, 5, CurveKind::Pitch));
}

// Without the middle point, (0, 0) and (1, 0) say nothing that a flat note does not, so the whole
// pitch path is removed. The note must keep its length of 2 all the same.
TEST_F(CurveEdits, DeletingTheLastPointAwayFromNeutralEmptiesTheCurve) {
  const edit_song::Song read = commit([&] { app.sheet_delete_curve_point(1, 0, 1, CurveKind::Pitch); });
  EXPECT_TRUE(notes_of(read, "bass").at(0).segments().empty());
  EXPECT_EQ(notes_of(read, "bass").at(0).last_segment.delta, 0.0f);
  EXPECT_EQ(notes_of(read, "bass").at(0).duration(), 2.0f);

  // For volume the neutral level is 1, not 0. The end points are off by 0.00005, which still
  // counts as neutral once the dip to 0.2 is gone.
  commit([&] {
    app.set_curve_points(1, 0, CurveKind::Volume, {{0, 1.00005f}, {0.5f, 0.2f}, {1, 0.99995f}});
    app.reserialize();
  });
  const edit_song::Song louder = commit([&] { app.sheet_delete_curve_point(1, 0, 1, CurveKind::Volume); });
  EXPECT_TRUE(notes_of(louder, "bass").at(0).volume_curve().empty());
}

TEST_F(CurveEdits, FadesAreWrittenWithoutCrossingAndReadFromTheVolumeCurve) {
  struct Case {
    curves::Fades written, stored;
  };
  for (const Case& c : {Case{{0.7f, 0.6f}, {0.7f, 0.3f}}, Case{{0.25f, 0.25f}, {0.25f, 0.25f}}, Case{{-1, 2}, {0, 1}},
                       Case{{0, 0}, {0, 0}}}) {
    const edit_song::Song read = commit([&] {
      app.sheet_set_fades(1, 0, c.written);
      app.reserialize();
    });
    const auto fades = curves::fades(notes_of(read, "bass").at(0).volume_curve());
    ASSERT_TRUE(fades) << c.written.first;
    EXPECT_FLOAT_EQ(fades->first, c.stored.first);
    EXPECT_FLOAT_EQ(fades->second, c.stored.second);
    EXPECT_EQ(app.sheet_fades(1, 0), fades);
  }
  // The last case wrote two zeros, which must clear the curve written before it.
  EXPECT_TRUE(notes_of(published_model(), "bass").at(0).volume_curve().empty());
  edit_placement();
  // A placed note offers neither fades nor a volume curve here, although its pitch curve can be
  // read and set.
  EXPECT_FALSE(app.sheet_fades(instance_row, 0));
  EXPECT_FALSE(app.curve_points(instance_row, 0, CurveKind::Volume));
}

// Glide 0 removes the bends of the curved note but not its length; glide 3 then gives a two-point
// ramp. Its first point has the ease shape, the same one that curves::shape reports for an empty
// curve.
TEST_F(CurveEdits, AGlideReplacesThePitchPathWithOneRamp) {
  edit_song::Song read = commit([&] {
    app.sheet_set_glide(1, 0, 0);
    app.reserialize();
  });
  auto note = notes_of(read, "bass").at(0);
  EXPECT_TRUE(note.segments().empty());
  EXPECT_EQ(note.last_segment.delta, 0.0f);
  EXPECT_EQ(note.duration(), 2.0f);

  read = commit([&] {
    app.sheet_set_glide(1, 0, 3);
    app.reserialize();
  });
  EXPECT_EQ(app.sheet_note_fields(1, 0)->glide, 3.0f);
  EXPECT_EQ(notes_of(read, "bass").at(0).pitch_curve(),
            (std::vector<WavePoint>{{0, 0, Shape::ease()}, {1, 3, Shape::linear()}}));
}

TEST_F(CurveEdits, APlacedNoteGlidesThroughItsOverride) {
  edit_placement();
  commit([&] {
    // Gives the placement a pitch curve of its own first, so the glide has something to replace.
    app.set_curve_points(instance_row, 0, CurveKind::Pitch, {{0, 0, Shape::ease()}, {1, 5, Shape::linear()}});
    app.reserialize();
  });
  edit_song::Song read = commit([&] {
    app.sheet_set_glide(instance_row, 0, 2);
    app.reserialize();
  });
  const auto& change = placement(read).overrides.at(0);
  // The glide takes over from the curve in the override, so the two are not both stored. The curve
  // read back below is the ramp that the glide of 2 stands for.
  EXPECT_EQ(change.glide, 2.0f);
  EXPECT_FALSE(change.pitch_curve);
  EXPECT_EQ(app.curve_points(instance_row, 0, CurveKind::Pitch),
            (std::vector<WavePoint>{{0, 0, Shape::ease()}, {1, 2, Shape::linear()}}));
  EXPECT_EQ(app.sheet_note_fields(instance_row, 0)->glide, 2.0f);
  // The second note has no override: its motif note's flat curve.
  EXPECT_EQ(app.curve_points(instance_row, 1, CurveKind::Pitch), std::vector<WavePoint>{});
  // The edits belong to this placement: the motif itself must still equal the one in the source
  // song.
  EXPECT_EQ(read.motifs.at("riff"), edit_song::parse(two_layer_song)->motifs.at("riff"));
}

}  // namespace
}  // namespace tavrin::test
