/*
 * Checks how a note keeps its pitch movement as segments and hands it back as a curve. A curve's
 * points use x from 0 to 1 across the note's length, and laying one turns each step between points
 * into a segment holding a pitch change, a time and a shape. The last segment sits in the note
 * itself, while earlier ones go into a detail that is dropped once it holds nothing but defaults.
 * Overrides then build a changed copy from that state and leave the source note as it was. Smaller
 * groups check override lookup, trim ranges, parameter bindings and reuse of per-thread room.
 */
#include "ostrel/song/note.hpp"

#include <gtest/gtest.h>

#include "ostrel/song/binding.hpp"
#include "ostrel/song/placement.hpp"

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace ostrel::song {
namespace {

constexpr CurveShape linear = CurveShape::linear();
constexpr CurveShape ease = CurveShape::ease();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A flat note still has one segment, with a pitch change of 0 over its whole length. Its curve
// reads back empty rather than as two points at zero, so an empty curve is the sign of a note
// without pitch movement.
TEST(NoteTest, AFlatNoteHasOnlyItsLastSegment) {
  const Note note = Note::flat("lead", 2.0f, 0.0f, 1.5f);
  EXPECT_TRUE(note.segments().empty());
  EXPECT_EQ(note.last_segment, (NoteSegment{0.0f, 1.5f, ease}));
  EXPECT_EQ(note.duration(), 1.5f);
  EXPECT_TRUE(note.pitch_curve().empty());
  EXPECT_EQ(note.volume, 1.0f);
}

// Setting a field to its default must not create a detail, and returning the last changed field to
// its default must remove it. Otherwise two notes that sound alike could differ in whether they
// hold one.
TEST(NoteTest, APlainNoteKeepsNoDetailAndOneBackAtItsDefaultsIsDropped) {
  Note note = Note::flat("lead", 0.0f, 0.0f, 1.0f);
  note.set_text("");
  note.set_clip(std::nullopt);
  note.set_pitch_curve({{0.0f, 0.0f, ease}, {1.0f, 2.0f, linear}});  // a glide has only its last segment
  EXPECT_FALSE(note.has_detail());

  // With two fields set, clearing the text alone must keep the detail, because the repeat count
  // would be lost with it.
  note.set_text("la");
  note.set_pitch_repeat(2);
  ASSERT_TRUE(note.has_detail());
  EXPECT_EQ(note.text(), "la");
  note.set_text("");
  EXPECT_TRUE(note.has_detail()) << "the repeat is still set";
  note.set_pitch_repeat(0);
  EXPECT_FALSE(note.has_detail());

  // An edit through the callback follows the same rule as the setters: the detail is checked again
  // after the callback has run, so turning legato off drops it.
  note.edit_detail([](NoteDetail& detail) { detail.legato = true; });
  EXPECT_TRUE(note.legato());
  note.edit_detail([](NoteDetail& detail) { detail.legato = false; });
  EXPECT_FALSE(note.has_detail());
}

TEST(NoteTest, ACopyCarriesItsOwnDetailAndEqualityComparesIt) {
  Note note = Note::flat("voice", 0.0f, 0.0f, 1.0f);
  note.set_text("la");
  note.set_volume_curve({{0.0f, 1.0f, ease}, {1.0f, 0.5f, linear}});
  // The copy must own its detail. If both notes shared one, changing the copy's text to "lo" would
  // also change the first note's "la".
  Note copy = note;
  EXPECT_EQ(copy, note);
  copy.set_text("lo");
  EXPECT_EQ(note.text(), "la");
  EXPECT_NE(copy, note);
  copy.set_text("la");
  EXPECT_EQ(copy, note);
  // Clearing both detail fields makes the copy equal to a freshly made flat note, so equality does
  // not depend on what a note held earlier.
  copy.set_volume_curve({});
  copy.set_text("");
  EXPECT_EQ(copy, Note::flat("voice", 0.0f, 0.0f, 1.0f));
}

TEST(NoteTest, DurationAddsEverySegment) {
  Note note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  // Only the segments before the last are replaced here; the last keeps the length 1 given to
  // flat. The sum is 1 + 0.25 + 0.5 = 1.75.
  note.set_segments({{1.0f, 0.25f, linear}, {0.0f, 0.5f, ease}});
  EXPECT_EQ(note.duration(), 1.75f);
}

TEST(NoteTest, ACurveThatCannotBeLaidOverTheNoteLeavesItFlat) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Segment times come from x multiplied by the length, so a negative, infinite or NaN length
  // gives no usable times. The three points would otherwise leave one earlier segment and a last
  // segment with a change of -3.
  for (const float length : {-2.0f, infinity, nan}) {
    Note note = Note::flat("s", 0.0f, 0.0f, length);
    note.set_pitch_curve({{0.0f, 0.0f, ease}, {0.5f, 3.0f, linear}, {1.0f, 0.0f, linear}});
    EXPECT_TRUE(note.segments().empty()) << length;
    EXPECT_EQ(note.last_segment.delta, 0.0f) << length;
    EXPECT_TRUE(note.pitch_curve().empty()) << length;
  }
  // One bad point refuses the whole curve, whether its x is infinite or negative or its y is NaN.
  // The good first point is not kept, and the length stays 2.
  for (const WavePoint unplaceable :
       {WavePoint{infinity, 1.0f, linear}, WavePoint{0.5f, nan, linear}, WavePoint{-0.5f, 1.0f, linear}}) {
    Note note = Note::flat("s", 0.0f, 0.0f, 2.0f);
    note.set_pitch_curve({{0.0f, 0.0f, ease}, unplaceable});
    EXPECT_TRUE(note.pitch_curve().empty());
    EXPECT_EQ(note.duration(), 2.0f);
  }
}

TEST(TrajectoryTest, TwoPointsMakeOneGlide) {
  // The change is 2 - 0 = 2 and the time is (1 - 0) * 4 = 4. A segment takes the shape of the
  // point it starts from, so the linear shape of the second point is not used.
  const auto trajectory = trajectory_from_curve({{0.0f, 0.0f, CurveShape::ease_in()}, {1.0f, 2.0f, linear}}, 4.0f);
  EXPECT_TRUE(trajectory.segments.empty());
  EXPECT_EQ(trajectory.last_segment, (NoteSegment{2.0f, 4.0f, CurveShape::ease_in()}));
  Note note = Note::flat("s", 0.0f, 0.0f, 4.0f);
  note.set_pitch_curve({{0.0f, 0.0f, CurveShape::ease_in()}, {1.0f, 2.0f, linear}});
  // No segment leaves the final point, so its shape cannot be stored and reads back as linear. The
  // round trip is exact here because the input already has linear there.
  EXPECT_EQ(note.pitch_curve(), (std::vector<WavePoint>{{0.0f, 0.0f, CurveShape::ease_in()}, {1.0f, 2.0f, linear}}));
}

TEST(TrajectoryTest, ALatePointJumpsHoldsAndHoldsToTheEnd) {
  // With a length of 2, the point at x = 0.5 lies at time 1. The pitch jumps by 3 in no time,
  // holds for 1 until the point, then holds for the remaining 1. Both holds take the point's
  // shape.
  const auto trajectory = trajectory_from_curve({{0.5f, 3.0f, ease}}, 2.0f);
  EXPECT_EQ(trajectory.segments, (std::vector<NoteSegment>{{3.0f, 0.0f, linear}, {0.0f, 1.0f, ease}}));
  EXPECT_EQ(trajectory.last_segment, (NoteSegment{0.0f, 1.0f, ease}));
  Note note = Note::flat("s", 0.0f, 0.0f, 2.0f);
  note.set_segments(trajectory.segments);
  note.last_segment = trajectory.last_segment;
  // (0, 0) comes first and is dropped before the jump at x = 0; each point
  // carries the shape of the segment that leaves it.
  EXPECT_EQ(note.pitch_curve(),
            (std::vector<WavePoint>{{0.0f, 3.0f, ease}, {0.5f, 3.0f, ease}, {1.0f, 3.0f, linear}}));
}

TEST(TrajectoryTest, NoPointsGiveAFlatNoteAndLatePointsLengthenIt) {
  EXPECT_EQ(trajectory_from_curve({}, 3.0f), (Trajectory{{}, {0.0f, 3.0f, ease}}));
  // A point past x = 1 is not cut off. On a length of 1, x = 2 lies at time 2, so the single
  // segment lasts 2 and the note grows to that length.
  const auto longer = trajectory_from_curve({{0.0f, 0.0f, ease}, {2.0f, 1.0f, ease}}, 1.0f);
  EXPECT_TRUE(longer.segments.empty());
  EXPECT_EQ(longer.last_segment, (NoteSegment{1.0f, 2.0f, ease}));
}

TEST(TrajectoryTest, ACurveEndingEarlyIsHeldFlat) {
  // The rise takes 0.5 * 2 = 1, which leaves 1 of the length. A last segment without pitch change
  // fills it in the shape of the final point, so the note keeps its full length.
  const auto trajectory = trajectory_from_curve({{0.0f, 0.0f, linear}, {0.5f, 1.0f, ease}}, 2.0f);
  EXPECT_EQ(trajectory.segments, (std::vector<NoteSegment>{{1.0f, 1.0f, linear}}));
  EXPECT_EQ(trajectory.last_segment, (NoteSegment{0.0f, 1.0f, ease}));
}

TEST(TrajectoryTest, AZeroLengthNoteGivesPointsAtZero) {
  // Turning times back into x divides by the note's length, which is 0 here, so points are put at
  // x = 0 instead. The start (0, 0) then shares its x with the jump to 2 and is dropped, leaving
  // one point.
  Note note = Note::flat("s", 0.0f, 0.0f, 0.0f);
  note.last_segment.delta = 2.0f;
  EXPECT_EQ(note.pitch_curve(), (std::vector<WavePoint>{{0.0f, 2.0f, linear}}));
}

// Start and pitch are deliberately not zero, so a copy that loses either one would compare
// unequal.
Note glide_note(float length, float to) {
  Note note = Note::flat("s", 1.0f, 5.0f, length);
  note.set_pitch_curve({{0.0f, 0.0f, ease}, {1.0f, to, linear}});
  return note;
}

TEST(ApplyOverrideTest, WithoutAnOverrideTheNoteIsCopied) {
  const Note note = glide_note(1.0f, 2.0f);
  EXPECT_EQ(note.apply_override(std::nullopt), note);
}

TEST(ApplyOverrideTest, ANewDurationStretchesTheNotesOwnCurve) {
  const Note note = glide_note(1.0f, 2.0f);
  NoteOverride change;
  // The note's curve is laid again over the new length: the glide still reaches 2 at x = 1, but
  // takes 2 instead of 1. Changing just the last segment's time would be wrong for notes with
  // several segments.
  change.duration = 2.0f;
  const Note result = note.apply_override(change);
  EXPECT_EQ(result.duration(), 2.0f);
  EXPECT_EQ(result.pitch_curve().back(), (WavePoint{1.0f, 2.0f, linear}));
  EXPECT_EQ(note.duration(), 1.0f);
}

TEST(ApplyOverrideTest, AZeroGlideFlattensAndAnEmptyTextClears) {
  Note note = glide_note(1.0f, 2.0f);
  note.set_text("la");
  NoteOverride change;
  // Zero and the empty string are real values here, distinct from an absent field. A glide of 0
  // removes the note's movement but keeps its length of 1, and the empty text replaces "la".
  change.glide = 0.0f;
  change.text = "";
  const Note result = note.apply_override(change);
  EXPECT_TRUE(result.pitch_curve().empty());
  EXPECT_EQ(result.duration(), 1.0f);
  EXPECT_EQ(result.text(), "");
}

TEST(ApplyOverrideTest, PitchCurveWinsOverGlideAndOtherFieldsStayTheNotes) {
  Note note = glide_note(2.0f, 2.0f);
  note.set_volume_curve({{0.0f, 1.0f, ease}});
  note.set_legato(true);
  note.set_pitch_repeat(3);
  NoteOverride change;
  // The curve gives a change of -1 over the note's own length of 2; the glide of 4 is ignored when
  // both are set.
  change.pitch_curve = std::vector<WavePoint>{{0.0f, 0.0f, linear}, {1.0f, -1.0f, linear}};
  change.glide = 4.0f;
  change.pitch = 7.0f;
  change.start = 0.5f;
  change.volume = 0.25f;
  // Skip does not stop the other fields from being applied: the result below still carries the new
  // pitch, start and volume.
  change.skip = true;
  const Note result = note.apply_override(change);
  EXPECT_EQ(result.last_segment, (NoteSegment{-1.0f, 2.0f, linear}));
  EXPECT_EQ(result.pitch, 7.0f);
  EXPECT_EQ(result.start, 0.5f);
  EXPECT_EQ(result.volume, 0.25f);
  EXPECT_EQ(result.volume_curve(), note.volume_curve());
  EXPECT_TRUE(result.legato());
  EXPECT_EQ(result.pitch_repeat(), 3u);
  EXPECT_EQ(result.sound, "s");
}

TEST(ApplyOverrideTest, AGlideReplacesTheTrajectory) {
  NoteOverride change;
  // A glide without a curve becomes one segment in the ease shape over the note's own length, here
  // a change of 3 over 2.
  change.glide = 3.0f;
  const Note result = Note::flat("s", 0.0f, 0.0f, 2.0f).apply_override(change);
  EXPECT_EQ(result.last_segment, (NoteSegment{3.0f, 2.0f, ease}));
}

TEST(PlacementTest, TheFirstOverrideOfAnIndexCounts) {
  // Overrides need not be sorted and may repeat an index. For index 2 the first entry wins, so the
  // skip on the third has no effect. The result points into the vector, so it holds only while the
  // vector is not reallocated.
  std::vector<NoteOverride> overrides(3);
  overrides[0].index = 2;
  overrides[1].index = 1;
  overrides[2].index = 2;
  overrides[2].skip = true;
  EXPECT_EQ(find_override(overrides, 2), &overrides[0]);
  EXPECT_EQ(find_override(overrides, 1), &overrides[1]);
  EXPECT_EQ(find_override(overrides, 0), nullptr);
}

TEST(PlacementTest, TrimHoldsItsRangeWithoutOverflow) {
  // The fields are the first index and a count, not an end: {2, 4} covers 2, 3, 4 and 5.
  const TrimRange range{2, 4};
  EXPECT_FALSE(range.contains(1));
  EXPECT_TRUE(range.contains(2));
  EXPECT_TRUE(range.contains(5));
  EXPECT_FALSE(range.contains(6));
  // First index plus count wraps round to UINT64_MAX - 2 here, so comparing against that sum would
  // wrongly leave out UINT64_MAX. Comparing the distance from the start, 1, with the count does
  // not overflow.
  const TrimRange huge{UINT64_MAX - 1, UINT64_MAX};
  EXPECT_TRUE(huge.contains(UINT64_MAX));
  EXPECT_FALSE(huge.contains(0));
}

TEST(BindingTest, ParamValuesAreHeldWithinZeroToOne) {
  // The parameter is clamped first and then scaled: 1.7 counts as 1 and -3 as 0, while 0.25 gives
  // -1 + 0.25 * 2 = -0.5. NaN ends at the low side, -1.
  const PanBinding pan{"p", -1.0f, 1.0f};
  EXPECT_EQ(pan.pan_at(1.7f), 1.0f);
  EXPECT_EQ(pan.pan_at(-3.0f), -1.0f);
  EXPECT_EQ(pan.pan_at(0.25f), -0.5f);
  EXPECT_EQ(pan.pan_at(nan), -1.0f);
  // A cutoff does not fall below 1, so a range of 0 to 0 gives 1. Halfway between 200 and 1000 is
  // 600. NaN in the parameter or in the range also gives 1, not the low end of 200.
  EXPECT_EQ((CutoffBinding{"c", 0.0f, 0.0f}.cutoff_at(0.5f)), 1.0f);
  EXPECT_EQ((CutoffBinding{"c", 200.0f, 1000.0f}.cutoff_at(0.5f)), 600.0f);
  EXPECT_EQ((CutoffBinding{"c", 200.0f, 1000.0f}.cutoff_at(nan)), 1.0f);
  EXPECT_EQ((CutoffBinding{"c", nan, 1000.0f}.cutoff_at(1.0f)), 1.0f);
}

// Laying a curve reuses room from the curves laid before it on the same thread;
// what was laid before must not show in the result.
TEST(TrajectoryTest, ACurveLaysTheSameWhateverWasLaidBefore) {
  const std::vector<WavePoint> glide{{0.0f, 0.0f, ease}, {1.0f, 2.0f, linear}};
  const auto laid_alone = [&] {
    Note note = Note::flat("lead", 0.0f, 0.0f, 3.0f);
    // A new thread has laid no curve yet, which gives the reference result. Joining before the
    // return makes sure the note is fully written when it is copied out.
    std::thread([&] { note.set_pitch_curve(glide); }).join();
    return note;
  };
  std::vector<WavePoint> long_curve;
  for (int i = 0; i <= 1000; ++i) long_curve.push_back({i / 1000.0f, static_cast<float>(i % 7), linear});
  // The first curve has 1001 points, far more than the glide, so leftovers would be plain. The
  // second starts with a jump to 5 and ends early, so it takes the paths that add segments.
  for (const std::vector<WavePoint>& before : {long_curve, std::vector<WavePoint>{{0.0f, 5.0f, ease}, {0.5f, 1.0f, linear}}}) {
    Note earlier = Note::flat("lead", 0.0f, 0.0f, 7.0f);
    earlier.set_pitch_curve(before);
    // A curve may read back longer than it went in: the two-point one ends at x = 0.5 and gains a
    // point at x = 1 for the hold.
    EXPECT_GE(earlier.pitch_curve().size(), before.size());
    Note note = Note::flat("lead", 0.0f, 0.0f, 3.0f);
    note.set_pitch_curve(glide);
    EXPECT_EQ(note, laid_alone());
    EXPECT_EQ(note.pitch_curve(), glide);
  }
}

}  // namespace
}  // namespace ostrel::song
