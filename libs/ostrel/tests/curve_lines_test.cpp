/*
 * Checks the curve lines that stand under a note. A list of points separated by commas is parsed
 * on its own first, then applied to a note by a line whose first word picks the pitch or the
 * volume curve, and last written back to text. A point without a shape is ease, and ease is
 * written without a name, so the two directions agree.
 */
#include "ostrel/track/format/clips/curve_lines.hpp"

#include <gtest/gtest.h>

namespace ostrel::track::format::clips {
namespace {

using song::CurveShape;
using song::Note;
using song::WavePoint;
using Points = std::vector<WavePoint>;

constexpr CurveShape ease = CurveShape::ease();
constexpr CurveShape linear = CurveShape::linear();

// Shared by the tables below, as a wrong count of words in a point gives this one message whether
// the points are parsed alone or through a note curve line.
const std::string point_message = "envelope point needs '<x> <y> [curve]'";

// Points are not sorted by x: 1 0, 0 2 keeps x 1 in front of x 0. The space after a comma is
// optional.
TEST(ParseWavePointsTest, ReadsPointsInTheOrderWritten) {
  const std::pair<const char*, Points> cases[] = {
      {"0 0, 0.5 2 linear, 1 0", {{0.0f, 0.0f, ease}, {0.5f, 2.0f, linear}, {1.0f, 0.0f, ease}}},
      {"0 1,1 0", {{0.0f, 1.0f, ease}, {1.0f, 0.0f, ease}}},
      {"1 0, 0 2", {{1.0f, 0.0f, ease}, {0.0f, 2.0f, ease}}},
      {"0 0 ease-out", {{0.0f, 0.0f, CurveShape::ease_out()}}},
  };
  for (const auto& [text, points] : cases) EXPECT_EQ(parse_wave_points(text, 1), points) << text;
}

// Within a point x is read before y, so x y reports just the x. Points are read in order too: 0 0
// bend, 1 reports the curve name and not the short second point. A comma at either end leaves an
// empty piece, which fails as a point.
TEST(ParseWavePointsTest, TheFirstBadPieceEndsTheReading) {
  const std::pair<const char*, std::string> cases[] = {
      {"0 1, 1 0,", point_message},
      {",0 1", point_message},
      {"0", point_message},
      {"", point_message},
      {"0 0 linear extra", point_message},
      {"x 0", "invalid number for envelope x: 'x'"},
      {"x y", "invalid number for envelope x: 'x'"},
      {"0 y", "invalid number for envelope y: 'y'"},
      {"0 0 bend, 1", "unknown curve 'bend' (expected linear, ease-in, ease-out or ease)"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(parse_wave_points(text, 4).error(), err(4, message)) << text;
}

TEST(ApplyNoteCurveTest, AVolumeCurveReplacesTheNotesCurve) {
  Note note = Note::flat("s", 0.0f, 0.0f, 2.0f);
  note.set_volume_curve({{0.0f, 1.0f, ease}, {1.0f, 0.5f, linear}});
  ASSERT_TRUE(apply_note_curve(note, "volume 0 0, 0.5 2 linear, 1 0", 1).has_value());
  EXPECT_EQ(note.volume_curve(), (Points{{0.0f, 0.0f, ease}, {0.5f, 2.0f, linear}, {1.0f, 0.0f, ease}}));
  EXPECT_EQ("  volume " + format_curve_points(note.volume_curve()), "  volume 0 0, 0.5 2 linear, 1 0");
}

// The x values stay fractions of the note, so 0.5 on a note of length 2 reads back as 0.5, and the
// length itself must not move.
TEST(ApplyNoteCurveTest, APitchCurveIsSpreadOverTheNotesLength) {
  Note note = Note::flat("s", 0.0f, 0.0f, 2.0f);
  ASSERT_TRUE(apply_note_curve(note, "pitch 0 0, 0.5 2 linear, 1 0", 1).has_value());
  EXPECT_EQ(note.duration(), 2.0f);
  // The last point takes the shape linear as it passes through the trajectory.
  EXPECT_EQ(note.pitch_curve(), (Points{{0.0f, 0.0f, ease}, {0.5f, 2.0f, linear}, {1.0f, 0.0f, linear}}));
}

// The points are parsed before the curve name is judged: bend 0 complains about the point, and
// bend 0 0 about the name.
TEST(ApplyNoteCurveTest, FailuresLeaveTheNoteUnchanged) {
  const std::pair<const char*, std::string> cases[] = {
      {"pitch", "note curve needs points"},
      {"pitch 0", point_message},
      {"pitch 0 0 bend", "unknown curve 'bend' (expected linear, ease-in, ease-out or ease)"},
      {"bend 0 0", "unknown note curve 'bend'"},
      {"bend 0", point_message},
  };
  for (const auto& [text, message] : cases) {
    Note note = Note::flat("s", 0.0f, 0.0f, 2.0f);
    // Gives the note a curve that would be seen to vanish if a failing call cleared or replaced
    // it.
    note.set_volume_curve({{0.0f, 1.0f, ease}});
    const Note before = note;
    EXPECT_EQ(apply_note_curve(note, text, 6).error(), err(6, message)) << text;
    EXPECT_EQ(note, before) << text;
  }
}

// The word must match whole and in lower case. A bare word counts as well, though apply_note_curve
// refuses a bare pitch for its lack of points.
TEST(IsNoteCurveLineTest, LooksAtTheFirstWordOnly) {
  EXPECT_TRUE(is_note_curve_line("pitch 0 0"));
  EXPECT_TRUE(is_note_curve_line("volume"));
  EXPECT_FALSE(is_note_curve_line("Pitch 0 0"));
  EXPECT_FALSE(is_note_curve_line("pitched 0 0"));
  EXPECT_FALSE(is_note_curve_line(""));
}

// The y of -0 is written as 0; as floats the two are equal, so the points still match after
// reading. One third needs the digits 0.33333334 to come back as the same float.
TEST(FormatCurvePointsTest, WritesEveryShapeAndRoundTrips) {
  const Points points{{0.0f, -0.0f, ease},
                      {0.25f, 1.5f, CurveShape::ease_in()},
                      {0.5f, 1.0f / 3.0f, CurveShape::ease_out()},
                      {1.0f, 2.0f, linear}};
  const std::string text = format_curve_points(points);
  EXPECT_EQ(text, "0 0, 0.25 1.5 ease-in, 0.5 0.33333334 ease-out, 1 2 linear");
  EXPECT_EQ(parse_wave_points(text, 1), points);
  EXPECT_EQ(format_curve_points({}), "");
}

}  // namespace
}  // namespace ostrel::track::format::clips
