/*
 * Checks how pitches written as degrees of a short tuning become slots of a twelve-slot grid when
 * a track is upgraded. The small pieces come first: map_pitch for one pitch, remap_note for a
 * trajectory, play_order_anchors and remap_overrides for edits that point at notes by index. The
 * later tests build a TrackSections, run upgrade_scale_tunings over it in place and inspect
 * layers, motifs, tunings and scales. They all share the two pentatonic tunings, whose slots give
 * the expected numbers. Anchors have to be taken while pitches are still degrees, which the last
 * test pins down.
 */
#include "ostrel/track/upgrade/scales.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ostrel/track/upgrade/pitch_remap.hpp"

namespace ostrel::track::upgrade {
namespace {

using multisong::Layer;
using multisong::Motif;
using multisong::TrackSections;
using song::Note;

// Just ratios of the major pentatonic scale, on slots 0, 2, 4, 7 and 9 of twelve.
const song::Tuning pentatonic = song::Tuning::from_ratios(2.0f, {1.0f, 9.0f / 8.0f, 5.0f / 4.0f, 3.0f / 2.0f, 5.0f / 3.0f});
// The minor pentatonic on slots 0, 3, 5, 7 and 10.
const song::Tuning minor_pentatonic =
    song::Tuning::from_ratios(2.0f, {1.0f, 6.0f / 5.0f, 4.0f / 3.0f, 3.0f / 2.0f, 9.0f / 5.0f});

// The split is dereferenced unchecked, so the tuning must fit a twelve-slot grid; this one does,
// with degrees 0 to 4 on slots 0, 2, 4, 7 and 9.
song::GridAndScale pentatonic_split() { return *pentatonic.split_grid_and_scale(12); }

template <class T>
void add(quillet::SectionList<T>& list, std::string name, T value) {
  list.items.push_back({std::move(name), std::move(value), std::nullopt});
}

// The glide is a difference from the note's own pitch, in the same unit: pitch 1 with glide 2 ends
// on 3.
Note gliding(float start, float pitch, float glide) {
  Note note = Note::flat("", start, pitch, 1.0f);
  note.last_segment.delta = glide;
  return note;
}

song::MotifInstance placement(std::string motif, float transpose = 0.0f) {
  song::MotifInstance instance;
  instance.motif = std::move(motif);
  instance.sound = "lead";
  instance.transpose = transpose;
  return instance;
}

// Whole periods are split off first and the remainder looked up: degree 5 is degree 0 one period
// up, slot 12, and degree -1 is degree 4 one period down, 9 - 12 = -3. A fraction is interpolated
// between its neighbours, so 2.5 lies midway between slots 4 and 7, at 5.5.
TEST(UpgradeScalesTest, MapPitchGoesFromDegreesToGridSlots) {
  const auto split = pentatonic_split();
  struct Case {
    float degree;
    float slot;
  };
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{4, 9}, Case{5, 12}, Case{-1, -3}, Case{-5, -12}, Case{0.5f, 1},
                       Case{2.5f, 5.5f}, Case{-0.5f, -1.5f}, Case{10, 24}}) {
    EXPECT_EQ(map_pitch(split, c.degree), c.slot) << c.degree;
  }
  // NaN has no degree to look up and must come out as NaN.
  EXPECT_TRUE(std::isnan(map_pitch(split, NAN)));
  // 3.0e9 is beyond the range of a 32-bit integer; the degree is held at INT32_MAX, since
  // converting an out-of-range float to an integer is undefined in C++.
  EXPECT_EQ(map_pitch(split, 3.0e9f), static_cast<float>(split.pitch(INT32_MAX)));
}

// Segment deltas cannot be mapped on their own because the slots are unevenly spaced. The note
// visits degrees 1, 2 and 0, which are slots 2, 4 and 0, so the deltas become 2 and -4. Mapping
// the last delta, -2, directly would give -5.
TEST(UpgradeScalesTest, RemapNoteWalksTheTrajectoryInAbsolutePositions) {
  Note note = Note::flat("", 0.0f, 1.0f, 2.0f);
  note.set_segments({{1.0f, 1.0f, song::CurveShape::linear()}});
  note.last_segment = {-2.0f, 1.0f, song::CurveShape::ease_in()};
  remap_note(note, pentatonic_split());
  EXPECT_EQ(note.pitch, 2.0f);
  EXPECT_EQ(note.segments(), (std::vector<song::NoteSegment>{{2.0f, 1.0f, song::CurveShape::linear()}}));
  EXPECT_EQ(note.last_segment, (song::NoteSegment{-4.0f, 1.0f, song::CurveShape::ease_in()}));
}

// The note starting at 0 comes first although it is second in the list, and the two starting at 2
// keep their list order. The bent note has two segments, so no single glide describes it and its
// anchor holds none; a flat note has a glide of 0, which is a different answer.
TEST(UpgradeScalesTest, AnchorsFollowPlayOrderAndGiveSingleSegmentGlides) {
  Note bent = Note::flat("", 0.0f, 3.0f, 1.0f);
  bent.set_segments({{1.0f, 0.5f, song::CurveShape::linear()}});
  const std::vector<Note> notes = {gliding(2.0f, 1.0f, 2.0f), bent, Note::flat("", 2.0f, 4.0f, 1.0f)};
  EXPECT_EQ(play_order_anchors(notes),
            (std::vector<Anchor>{{3.0f, std::nullopt}, {1.0f, 2.0f}, {4.0f, 0.0f}}));
}

// An override stores changes relative to a note, so the anchor at its index supplies the degree
// that the note had. Each case below sets a different mix of fields, to show when the anchor is
// needed and when it must not leak into the override.
TEST(UpgradeScalesTest, RemapOverridesRewritesPitchGlideAndCurve) {
  const std::vector<Anchor> anchors = {{0.0f, 1.0f}, {1.0f, 0.0f}, {2.0f, std::nullopt}};
  std::vector<song::NoteOverride> overrides(5);
  // Note 0, gliding one degree up, moved to degree 1: gains a glide of one degree.
  overrides[0].index = 0;
  // The same glide of one degree can span a different number of slots from a new pitch: 2 from
  // degree 1, but 3 from degree 2. That is why moving a note writes its glide out.
  overrides[0].pitch = 1.0f;
  // A set glide is mapped from the override's pitch.
  overrides[1].index = 1;
  overrides[1].pitch = 2.0f;
  // Degrees 2 to 3 are slots 4 to 7, hence the glide of 3 expected below.
  overrides[1].glide = 1.0f;
  // A curve is taken from the anchor's pitch.
  overrides[2].index = 2;
  // The curve's values are offsets from degree 2. Its end, 2 + 2 = 4, is slot 9, and 9 - 4 leaves
  // an offset of 5.
  overrides[2].pitch_curve = std::vector<song::WavePoint>{{0.0f, 0.0f}, {1.0f, 2.0f}};
  // Only a volume, and no anchor: left alone.
  overrides[3].index = 7;
  overrides[3].volume = 0.5f;
  // Not moved: the anchor's glide is not copied.
  overrides[4].index = 0;
  overrides[4].volume = 0.5f;
  remap_overrides(overrides, anchors, pentatonic_split());
  EXPECT_EQ(overrides[0].pitch, 2.0f);
  EXPECT_EQ(overrides[0].glide, 2.0f);
  EXPECT_EQ(overrides[1].pitch, 4.0f);
  EXPECT_EQ(overrides[1].glide, 3.0f);
  EXPECT_EQ(overrides[2].pitch, std::nullopt);
  EXPECT_EQ(overrides[2].pitch_curve, (std::vector<song::WavePoint>{{0.0f, 0.0f}, {1.0f, 5.0f}}));
  EXPECT_EQ(overrides[3].pitch, std::nullopt);
  EXPECT_EQ(overrides[3].glide, std::nullopt);
  EXPECT_EQ(overrides[4].glide, std::nullopt);
  // With no anchors at all, an override's pitch is still converted, because it is an absolute
  // degree and needs no reference note.
  std::vector<song::NoteOverride> unanchored = {overrides[3]};
  unanchored[0].pitch = 1.0f;
  remap_overrides(unanchored, std::nullopt, pentatonic_split());
  EXPECT_EQ(unanchored[0].pitch, 2.0f);
}

// Runs the whole upgrade on one tuned layer, one layer without a tuning and a motif reached only
// through a placement. The returned list names the tunings that were converted.
TEST(UpgradeScalesTest, ALayerInAShortTuningMovesOntoTheFullGridWithAScaleOfItsName) {
  TrackSections sections;
  add(sections.tunings, "penta", pentatonic);
  Layer layer("melody");
  layer.tuning = "penta";
  // A scale that differs from the tuning's name, to show that the upgrade replaces it.
  layer.scale = "other";
  layer.notes = {Note::flat("lead", 0.0f, 5.0f, 1.0f), Note::flat("lead", 1.0f, -1.0f, 1.0f),
                 Note::flat("lead", 2.0f, 0.5f, 1.0f), gliding(3.0f, 0.0f, 2.0f)};
  // The placement's transpose is in degrees as well: 1 becomes slot 2. The motif itself names no
  // tuning, so the layer holding the placement decides how its notes are read.
  layer.motifs = {placement("hook", 1.0f)};
  add(sections.layers, "melody", layer);
  Layer plain("plain");
  plain.notes = {Note::flat("lead", 0.0f, 5.0f, 1.0f)};
  add(sections.layers, "plain", plain);
  add(sections.motifs, "hook", Motif{{Note::flat("", 0.0f, 0.0f, 1.0f), Note::flat("", 1.0f, 3.0f, 1.0f)}});

  EXPECT_EQ(upgrade_scale_tunings(sections, 12), std::vector<std::string>{"penta"});
  const Layer& melody = sections.layers.items[0].value;
  std::vector<float> pitches;
  for (const Note& note : melody.notes) pitches.push_back(note.pitch);
  EXPECT_EQ(pitches, (std::vector<float>{12, -3, 1, 0}));
  EXPECT_EQ(melody.notes[3].last_segment.delta, 4.0f);
  EXPECT_EQ(melody.motifs[0].transpose, 2.0f);
  EXPECT_EQ(melody.scale, "penta");
  // A layer in the default tuning keeps its pitches.
  EXPECT_EQ(sections.layers.items[1].value.notes[0].pitch, 5.0f);
  // The motif placed under the tuning is converted too.
  EXPECT_EQ(sections.motifs.items[0].value.notes[1].pitch, 7.0f);

  // The tuning keeps its name but now has twelve ratios. Slots that held a degree keep the just
  // ratio, as slot 2 does with 9/8, and the unused slot 1 takes the equal-tempered one.
  const song::Tuning& grid = sections.tunings.items[0].value;
  ASSERT_EQ(grid.ratios.size(), 12u);
  EXPECT_EQ(grid.period, 2.0f);
  EXPECT_EQ(grid.ratios[2], 9.0f / 8.0f);
  EXPECT_EQ(grid.ratios[1], song::Tuning::equal(12).ratios[1]);
  ASSERT_EQ(sections.scales.items.size(), 1u);
  EXPECT_EQ(sections.scales.items[0].name, "penta");
  // The scale records which grid slots the old degrees occupied, so the layer still names the same
  // five pitches.
  EXPECT_EQ(sections.scales.items[0].value.slots, (std::vector<std::size_t>{0, 2, 4, 7, 9}));
}

// The three tunings are one that already has twelve steps, one with a period of 3 and one whose
// ratios fall from 1.5 to 1.25. Comparing the whole document with a copy also catches a stray
// scale or a half-converted layer.
TEST(UpgradeScalesTest, TuningsThatDoNotSplitLeaveTheDocumentAsItWas) {
  std::vector<float> nonrising = {1.0f, 1.5f, 1.25f};
  for (const song::Tuning& tuning : {song::Tuning::equal(12), song::Tuning::from_ratios(3.0f, {1.0f, 1.5f}),
                                     song::Tuning{nonrising, 2.0f}}) {
    TrackSections sections;
    add(sections.tunings, "t", tuning);
    Layer layer("l");
    layer.tuning = "t";
    layer.notes = {Note::flat("lead", 0.0f, 1.0f, 1.0f)};
    add(sections.layers, "l", layer);
    const TrackSections before = sections;
    EXPECT_TRUE(upgrade_scale_tunings(sections, 12).empty());
    EXPECT_TRUE(sections == before);
  }
}

// A motif has one list of notes, so it can be converted under one tuning only. Degree 1 is slot 2
// in the major and slot 3 in the minor; the first placement's tuning wins, giving 2, and a
// placement under the other tuning is snapped to that tuning's scale.
TEST(UpgradeScalesTest, AMotifUnderTwoSplitTuningsConvertsUnderTheFirstAndSnapsTheOthers) {
  TrackSections sections;
  add(sections.tunings, "major", pentatonic);
  add(sections.tunings, "minor", minor_pentatonic);
  Layer first("first");
  first.tuning = "major";
  first.motifs = {placement("hook")};
  Layer second("second");
  second.tuning = "minor";
  second.motifs = {placement("hook"), placement("hook")};
  // A tuning on the placement takes precedence over the layer's, so this one counts as major
  // inside a minor layer.
  second.motifs[1].tuning = "major";
  add(sections.layers, "first", first);
  add(sections.layers, "second", second);
  add(sections.motifs, "hook", Motif{{Note::flat("", 0.0f, 1.0f, 1.0f)}});
  // This scale already holds the name that the minor tuning would use, with slots unlike those of
  // the tuning.
  add(sections.scales, "minor", song::Scale{{1}});

  EXPECT_EQ(motif_tunings(sections).at("hook"),
            (std::vector<std::optional<std::string>>{"major", "minor"}));
  EXPECT_EQ(motif_placement_tunings(sections).at("hook"), "major");
  EXPECT_EQ(upgrade_scale_tunings(sections, 12), (std::vector<std::string>{"major", "minor"}));
  EXPECT_EQ(sections.motifs.items[0].value.notes[0].pitch, 2.0f);
  const Layer& snapped = sections.layers.items[1].value;
  EXPECT_EQ(snapped.motifs[0].snap, "minor");
  EXPECT_EQ(snapped.motifs[0].tuning, std::nullopt);
  // Under the motif's own conversion tuning: neither snapped nor cleared.
  EXPECT_EQ(snapped.motifs[1].snap, std::nullopt);
  EXPECT_EQ(snapped.motifs[1].tuning, "major");
  // An existing scale of the tuning's name keeps its slots.
  ASSERT_EQ(sections.scales.items.size(), 2u);
  EXPECT_EQ(sections.scales.items[0].value.slots, std::vector<std::size_t>{1});
  EXPECT_EQ(sections.scales.items[1].name, "major");
}

// The source note glides from degree 0 to 1, which becomes 2 slots. If the anchor were read after
// that conversion, the 2 would be taken for degrees: 1 to 3, slots 2 to 7, a glide of 5 instead of
// 2. The subtrack and the motif placement carry the same override, so both paths are checked.
TEST(UpgradeScalesTest, PlacementOverridesUseTheAnchorsTakenBeforeThePitchesMoved) {
  TrackSections sections;
  add(sections.tunings, "penta", pentatonic);
  Layer source("riff");
  source.tuning = "penta";
  source.notes = {gliding(0.0f, 0.0f, 1.0f)};
  // The source layer stands before its user in the list, so converting layers one by one would
  // change it first.
  add(sections.layers, "riff", source);
  Layer holder("holder");
  holder.tuning = "penta";
  song::SubtrackInstance sub;
  sub.layer = "riff";
  song::NoteOverride moved;
  moved.index = 0;
  moved.pitch = 1.0f;
  sub.overrides = {moved};
  holder.subtracks = {sub};
  holder.motifs = {placement("hook")};
  holder.motifs[0].overrides = {moved};
  add(sections.layers, "holder", holder);
  add(sections.motifs, "hook", Motif{{gliding(0.0f, 0.0f, 1.0f)}});

  upgrade_scale_tunings(sections, 12);
  const Layer& result = sections.layers.items[1].value;
  for (const auto& overrides : {result.subtracks[0].overrides, result.motifs[0].overrides}) {
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(overrides[0].pitch, 2.0f);
    // A glide of one degree from degree 1 reaches slot 4.
    EXPECT_EQ(overrides[0].glide, 2.0f);
  }
  EXPECT_EQ(result.subtracks[0].transpose, 0.0f);
}

}  // namespace
}  // namespace ostrel::track::upgrade
