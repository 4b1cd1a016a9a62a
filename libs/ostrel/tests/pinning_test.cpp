/*
 * Checks the step that fixes placed notes to the pitches of a target scale. A note's pitch is
 * looked up as a degree of the source scale, and the same degree of the target scale gives the new
 * pitch. The result goes into the placement, either as a tuning name when snapping alone reaches
 * the right pitches or as overrides on single notes. The call returns false when it declines or
 * finds nothing to change, and then the placement stays as it was.
 */
#include "ostrel/track/upgrade/pinning.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel::track::upgrade {
namespace {

using song::Note;
using song::NoteOverride;

const std::vector<std::size_t> pentatonic = {0, 2, 4, 7, 9};
// Holds the slots of the target scale, the name of the tuning they belong to and the number of
// slots in a period. Slot 12 is thus degree 7, the first of the next period.
const Pinning major{{0, 2, 4, 5, 7, 9, 11}, "just", 12};

std::vector<Note> motif_of(std::initializer_list<float> pitches) {
  std::vector<Note> notes;
  float start = 0.0f;
  // Notes start at 0, 1, 2 and so on, so a note's place in the list is also the index its override
  // uses.
  for (const float pitch : pitches) notes.push_back(Note::flat("", start++, pitch, 1.0f));
  return notes;
}

NoteOverride pitch_override(std::uint64_t index, std::optional<float> pitch, std::optional<float> glide = {}) {
  NoteOverride change;
  change.index = index;
  change.pitch = pitch;
  change.glide = glide;
  return change;
}

struct Placement {
  float transpose = 0.0f;
  std::optional<std::string> tuning;
  std::vector<NoteOverride> overrides;

  // The tuning and overrides are handed over so that pin can change them in place, and the tests
  // read the outcome from these members.
  bool pin(const Pinning& pinning, std::span<const std::size_t> source, const std::vector<Note>& notes,
           std::optional<song::TrimRange> range = {}) {
    return pinning.pin(source, {transpose, tuning, overrides}, range, notes);
  }
};

TEST(PinningTest, DeclinesWhatItCannotPin) {
  const auto notes = motif_of({0, 2, 7});
  struct Case {
    float transpose;
    std::optional<std::string> tuning;
    Pinning pinning;
  };
  // In order: a transposition that is not whole, a placement tuned to something else, a shift of 1
  // that is not a whole period of 12, a target scale without slots, and a transposition that is
  // NaN.
  const Case cases[] = {{0.5f, std::nullopt, major},
                        {0.0f, "other", major},
                        {1.0f, std::nullopt, major},
                        {0.0f, std::nullopt, Pinning{{}, "just", 12}},
                        {NAN, std::nullopt, major}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transpose);
    Placement placement{c.transpose, c.tuning, {}};
    EXPECT_FALSE(placement.pin(c.pinning, pentatonic, notes));
    EXPECT_EQ(placement.tuning, c.tuning);
    EXPECT_TRUE(placement.overrides.empty());
  }
}

TEST(PinningTest, NotesOffTheirDegreeGetPitchOverridesSortedByIndex) {
  NoteOverride volume;
  volume.index = 4;
  volume.volume = 0.5f;
  // Pitches 0, 2 and 4 already match and get no override. Pitch 7 moves to 5 and pitch 9 to 7.
  // Note 4 already has a volume override, so the pitch is added to that entry instead of making a
  // second one, and the new entry for note 3 goes before it.
  Placement placement{0.0f, std::nullopt, {volume}};
  // Degrees 0..4 of the pentatonic land on degrees 0..4 of the major scale: slots 0 2 4 5 7.
  EXPECT_TRUE(placement.pin(major, pentatonic, motif_of({0, 2, 4, 7, 9})));
  EXPECT_EQ(placement.tuning, std::nullopt);
  ASSERT_EQ(placement.overrides.size(), 2u);
  EXPECT_EQ(placement.overrides[0], pitch_override(3, 5.0f));
  EXPECT_EQ(placement.overrides[1].index, 4u);
  EXPECT_EQ(placement.overrides[1].pitch, 7.0f);
  EXPECT_EQ(placement.overrides[1].volume, 0.5f);
}

TEST(PinningTest, ATranspositionOfAPeriodShiftsByAWholeScale) {
  // The placement already names the target's own tuning, which is allowed. The second note, pitch
  // 0, goes to degree 7, slot 12, and minus 12 is 0 again, so it needs no override.
  Placement placement{12.0f, "just", {}};
  EXPECT_TRUE(placement.pin(major, pentatonic, motif_of({7, 0})));
  // Degree 3 plus seven degrees is degree 10: slot 5 of the next period, 17; minus the 12 of the transposition.
  EXPECT_EQ(placement.overrides, (std::vector<NoteOverride>{pitch_override(0, 5.0f)}));
}

TEST(PinningTest, SnappingReplacesOverridesWhenItReachesEveryPinnedPitch) {
  const std::vector<std::size_t> source = {0, 3};
  const Pinning wide{{0, 4}, "wide", 12};
  Placement placement;
  // Slot 3 is degree 1, pinned to slot 4, which snapping 3 onto {0, 4} also gives.
  EXPECT_TRUE(placement.pin(wide, source, motif_of({0, 3})));
  EXPECT_EQ(placement.tuning, "wide");
  EXPECT_TRUE(placement.overrides.empty());
}

TEST(PinningTest, ANoteOffTheSourceSlotsKeepsSnappingOffButOthersArePinned) {
  const std::vector<std::size_t> source = {0, 3};
  const Pinning wide{{0, 4}, "wide", 12};
  Placement placement;
  // Pitch 1 is not a slot of the source scale and so has no degree to keep. Setting the tuning
  // would act on that note too, so the note at pitch 3 gets its own override instead.
  EXPECT_TRUE(placement.pin(wide, source, motif_of({0, 3, 1})));
  EXPECT_EQ(placement.tuning, std::nullopt);
  EXPECT_EQ(placement.overrides, (std::vector<NoteOverride>{pitch_override(1, 4.0f)}));
}

TEST(PinningTest, GlideTargetsArePinnedAndTheRangeLimitsTheNotes) {
  std::vector<Note> notes = motif_of({4, 7});
  // The glide ends at 4 + 3 = 7, and its new size is counted from the pinned start: 5 - 4 = 1. The
  // override names the pitch as well, although 4 does not change.
  notes[0].last_segment.delta = 3.0f;
  Placement placement;
  EXPECT_TRUE(placement.pin(major, pentatonic, notes, song::TrimRange{0, 1}));
  // Degree 2 gliding to degree 3: pitch 4 stays, the glide reaches slot 5; note 1 is outside the range.
  EXPECT_EQ(placement.overrides, (std::vector<NoteOverride>{pitch_override(0, 4.0f, 1.0f)}));
}

TEST(PinningTest, AnOverriddenPitchIsWhatGetsPinned) {
  // The override's 9 is degree 4 and moves to slot 7, while the note's own 0 is not looked at. The
  // entry is changed in place, so there is still one.
  Placement placement{0.0f, std::nullopt, {pitch_override(0, 9.0f)}};
  EXPECT_TRUE(placement.pin(major, pentatonic, motif_of({0})));
  EXPECT_EQ(placement.overrides, (std::vector<NoteOverride>{pitch_override(0, 7.0f)}));
  Placement in_place;
  // All three pitches already lie on their target slots, so there is nothing to pin and the result
  // is false.
  EXPECT_FALSE(in_place.pin(major, pentatonic, motif_of({0, 2, 4})));
  EXPECT_TRUE(in_place.overrides.empty());
}

}  // namespace
}  // namespace ostrel::track::upgrade
