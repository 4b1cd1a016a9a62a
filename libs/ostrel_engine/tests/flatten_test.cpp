/*
 * Checks how a layer is flattened: its own notes, the motifs it places and the layers nested in it
 * become one list of notes, each with its final start, pitch, sound and voicing. Most tests write
 * a small document as text, read it, flatten one named layer through a bank built over the
 * document, and compare a short outline of the result. Placements add up on the way down, scales
 * snap the transposed pitches, and unknown names, cycles and runaway nesting end the work with an
 * error. Two tests call flatten_into directly to see what it leaves behind when it fails.
 */
#include "ostrel/track/player/flatten.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin_test/numbered.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::flatten {
namespace {

using multisong::Layer;
using multisong::TrackSections;
using song::Note;

// In the texts below, a note line in a layer gives the sound, then start and pitch; a note in a
// motif has no sound, since the placement supplies it. Motif and subtrack lines give the name, the
// start, and then a sound and options such as transpose, tuning and snap.
TrackSections read(std::string_view text) { return testing::read_document(text).sections; }

// Gives a reference that can be changed, so tests can add to a document what they do not write in
// its text, such as trims and overrides.
Layer& layer_named(TrackSections& document, std::string_view name) {
  for (auto& item : document.layers.items) {
    if (item.name == name) return item.value;
  }
  ADD_FAILURE() << "no layer " << name;
  // A reference has to be returned even after the failure is recorded, so the first layer stands
  // in. The document must hold at least one layer.
  return document.layers.items.front().value;
}

// Voicings are built from the address of this one object, so it has to outlive the notes flattened
// with it.
const song::Tuning twelve = song::Tuning::default_tuning();

// Starts the layer in the default tuning at the layer's own root. The bank is gone when this
// returns while the notes live on, so the tunings their voicings refer to must belong to the
// document, which the caller keeps.
std::expected<FlatNotes, PlayerError> flatten_named(const TrackSections& document, std::string_view name) {
  const bank::DocumentBank bank(document);
  const Layer* layer = bank.layer(name);
  EXPECT_NE(layer, nullptr) << name;
  return flatten_layer(*layer, twelve, layer->root, bank);
}

FlatNotes flattened(const TrackSections& document, std::string_view name = "a") {
  auto notes = flatten_named(document, name);
  EXPECT_TRUE(notes) << (notes ? "" : notes.error().message());
  // A failed flattening gives an empty list, so the test goes on and reports its own mismatch too.
  return notes.value_or(FlatNotes{});
}

// The counterpart of flattened(): success is recorded as a failure of the test and gives an empty
// text.
std::string failure(const TrackSections& document, std::string_view name = "a") {
  const auto notes = flatten_named(document, name);
  EXPECT_FALSE(notes);
  return notes ? "" : notes.error().message();
}

// "sound@start:pitch" for each note, in list order.
std::vector<std::string> outline(const FlatNotes& notes) {
  std::vector<std::string> lines;
  for (const FlatNote& flat : notes) {
    const auto number = [](float value) {
      std::string text = std::to_string(value);
      // std::to_string writes six decimals: 20.500000 becomes 20.5, and 10.000000 becomes "10."
      // and then 10. The point stops the trimming, so the zero of the 10 itself is kept.
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.pop_back();
      return text;
    };
    lines.push_back(flat.note.sound.str() + "@" + number(flat.note.start) + ":" + number(flat.note.pitch));
  }
  return lines;
}

// The start is 4 + 1 = 5 and the pitch 0 + 2 = 2. The layer names no root or tuning, so the note
// sounds in the default tuning at 440.
TEST(FlattenLayer, AMotifIsPlacedAtItsStartWithItsTranspositionAndSound) {
  const TrackSections document = read(
      "# Layers\n\n## a\nmotif hook 4 bell transpose 2\n\n"
      "# Motifs\n\n## hook\n1 0 1\n");
  const FlatNotes notes = flattened(document);
  EXPECT_EQ(outline(notes), (std::vector<std::string>{"bell@5:2"}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].voicing, (Voicing{&twelve, 440.0f}));
}

TEST(FlattenLayer, OwnNotesThenMotifsThenSubtracksEachExpandedInPlace) {
  const TrackSections document = read(
      "# Layers\n\n## a\nlead 3 0 1\nsubtrack b 10\nmotif hook 20 bell\nlead 1 5 1\n\n"
      "## b\nbass 0 -12 1\nsubtrack c 1\nmotif hook 2 pluck\n\n"
      "## c\nkick 0 0 1\n\n"
      "# Motifs\n\n## hook\n0 0 1\n0.5 7 1\n");
  EXPECT_EQ(outline(flattened(document)),
            (std::vector<std::string>{"lead@1:5", "lead@3:0", "bell@20:0", "bell@20.5:7", "bass@10:-12", "pluck@12:0",
                                      "pluck@12.5:7", "kick@11:0"}));
}

TEST(FlattenLayer, ASubtrackSoundReplacesEverySoundBelowIt) {
  const TrackSections document = read(
      "# Layers\n\n## a\nsubtrack own 0\nsubtrack forced 100 kit\n\n"
      "## own\nsnare 0 0 1\nhat 1 0 1\n\n"
      "## forced\nsnare 0 0 1\nsubtrack inner 1\n\n"
      "## inner\nclap 0 0 1\nmotif roll 2 tom\n\n"
      "# Motifs\n\n## roll\n0 0 1\n");
  // The sound "kit" reaches the notes of "forced" and those of "inner" one level deeper, but a
  // motif keeps the sound of its own placement: tom stands, at 100 + 1 + 2 = 103. Without a sound
  // on the subtrack, the notes of "own" keep theirs.
  EXPECT_EQ(outline(flattened(document)),
            (std::vector<std::string>{"snare@0:0", "hat@1:0", "kit@100:0", "kit@101:0", "tom@103:0"}));
}

TEST(FlattenLayer, OffsetsAndTranspositionsAddUpThroughNestedPlacements) {
  const TrackSections document = read(
      "# Layers\n\n## a\nsubtrack b 4 transpose 12\n\n"
      "## b\nsubtrack c 2 transpose -5\n\n"
      "## c\nlead 1 1 1\nmotif hook 0.5 bell transpose 1\n\n"
      "# Motifs\n\n## hook\n0 0 1\n");
  // For the lead, 4 + 2 + 1 = 7 and 12 - 5 + 1 = 8. For the motif, 4 + 2 + 0.5 = 6.5 and 12 - 5 +
  // 1 = 8.
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"lead@7:8", "bell@6.5:8"}));
}

// The index counts the notes of the placed motif or layer from 0, before any trim.
song::NoteOverride skipping(std::uint64_t index) {
  song::NoteOverride change;
  change.index = index;
  change.skip = true;
  return change;
}

// The pitch replaces the note's own and is not added to it. What is not set here, such as the
// start, stays as the note has it.
song::NoteOverride repitching(std::uint64_t index, float pitch) {
  song::NoteOverride change;
  change.index = index;
  change.pitch = pitch;
  return change;
}

// A layer "a" placing the motif "five" of notes 0 .. 4 at pitches 0 .. 4.
TrackSections five_note_placement() {
  return read(
      "# Layers\n\n## a\nmotif five 0 bell\n\n"
      "# Motifs\n\n## five\n0 0 1\n1 1 1\n2 2 1\n3 3 1\n4 4 1\n");
}

// A trim is a first index and a count, so {2, 3} keeps notes 2, 3 and 4.
TEST(FlattenLayer, ATrimKeepsOnlyItsRangeOfNotes) {
  TrackSections document = five_note_placement();
  song::MotifInstance& placement = layer_named(document, "a").motifs.front();
  placement.trim = song::TrimRange{2, 3};
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"bell@2:2", "bell@3:3", "bell@4:4"}));
  // Index 3 means the motif's fourth note even though the trim begins at 2. Index 7 names no note
  // and is ignored.
  placement.overrides.push_back(skipping(3));
  placement.overrides.push_back(repitching(7, 30.0f));
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"bell@2:2", "bell@4:4"}));
  // First index plus count would wrap around to 3 in 64 bits; the range must still mean all notes
  // from 4 to the end.
  placement.trim = song::TrimRange{4, std::numeric_limits<std::uint64_t>::max()};
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"bell@4:4"}));
}

TEST(FlattenLayer, TheFirstOverrideOfAnIndexChangesItsNoteBeforeThePlacementApplies) {
  TrackSections document = five_note_placement();
  song::MotifInstance& placement = layer_named(document, "a").motifs.front();
  placement.start = 10.0f;
  placement.transpose = 12.0f;
  // Note 1 becomes start 0.5 and pitch 7, and only then is the placement added: 0.5 + 10 = 10.5
  // and 7 + 12 = 19.
  song::NoteOverride change = repitching(1, 7.0f);
  change.start = 0.5f;
  change.text = "la";
  placement.overrides.push_back(change);
  // A second override for the same index has no effect; if it had, the note would be missing.
  placement.overrides.push_back(skipping(1));
  const FlatNotes notes = flattened(document);
  EXPECT_EQ(outline(notes),
            (std::vector<std::string>{"bell@10:12", "bell@10.5:19", "bell@12:14", "bell@13:15", "bell@14:16"}));
  EXPECT_EQ(notes[1].note.text(), "la");
}

TEST(FlattenLayer, APlacementsChangesDoNotReachTheMotifsOfThePlacedLayer) {
  TrackSections document = read(
      "# Layers\n\n## a\nsubtrack b 0\n\n"
      "## b\nlead 0 0 1\nlead 1 1 1\nmotif hook 4 bell\n\n"
      "# Motifs\n\n## hook\n0 0 1\n1 1 1\n");
  // Drops the first of b's own notes. The motif placed inside "b" has a note 0 as well, and it
  // must still sound, as bell@4:0.
  layer_named(document, "a").subtracks.front().overrides.push_back(skipping(0));
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"lead@1:1", "bell@4:0", "bell@5:1"}));
}

TEST(SnapPitch, GoesToTheNearestScaleSlotAndDownOnATie) {
  // The slots repeat every 12, so the neighbours of -1 are -5 and 0, and those of 10 are 7 and 12.
  // Pitch 2 is as far from 0 as from 4 and goes down. The halves fit a pitch rounded to a whole
  // slot first, away from zero: 9.5 counts as 10 and goes to 12, -2.5 counts as -3 and goes to -5.
  const song::Scale triad{{0, 4, 7}};
  const struct {
    float pitch;
    float expected;
  } cases[] = {
      {5.6f, 7.0f},  {-1.0f, 0.0f}, {2.0f, 0.0f},  {1.9f, 0.0f},    {2.5f, 4.0f},   {10.0f, 12.0f}, {9.5f, 12.0f},
      {-3.0f, -5.0f}, {25.0f, 24.0f}, {-2.5f, -5.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const auto& test : cases) EXPECT_EQ(snap_pitch(test.pitch, triad, 12), test.expected) << test.pitch;
  // A scale without slots admits each whole slot, so snapping only rounds.
  EXPECT_EQ(snap_pitch(5.4f, song::Scale{}, 12), 5.0f);
  // The result is held within 32-bit integers; converting 1e30 to one without that bound would be
  // undefined.
  EXPECT_EQ(snap_pitch(1e30f, song::Scale{}, 12), static_cast<float>(std::numeric_limits<std::int32_t>::max()));
}

TEST(SnapPitch, CountsSlotsOfTheGivenGrid) {
  // In 5 slots a period, 4 lies between slot 3 and slot 0 of the next period (5)
  // and goes down; 5 is that slot itself.
  EXPECT_EQ(snap_pitch(4.0f, song::Scale{{0, 3}}, 5), 3.0f);
  EXPECT_EQ(snap_pitch(4.6f, song::Scale{{0, 3}}, 5), 5.0f);
  // With 12 slots a period the next slot above 3 is 12, so the same pitch goes down to 3 instead
  // of up to 5.
  EXPECT_EQ(snap_pitch(4.6f, song::Scale{{0, 3}}, 12), 3.0f);
}

TEST(SnapNote, EveryPointOfTheMelodyLandsOnTheScale) {
  const song::Scale triad{{0, 4, 7}};
  Note note = Note::flat("lead", 0.0f, 0.0f, 1.0f);
  // Each delta is a step from the point before, so the melody runs through 0, 1, 4 and 7.
  note.set_segments({{1.0f, 0.5f, song::CurveShape::ease()}, {3.0f, 0.5f, song::CurveShape::ease()}});
  note.last_segment.delta = 3.0f;
  snap_note(note, triad, 12);
  EXPECT_EQ(note.pitch, 0.0f);
  // Running pitch 1 snaps to 0, 4 to 4, 7 to 7.
  EXPECT_EQ(note.segments()[0].delta, 0.0f);
  // The step is the distance between the snapped points, 4 - 0, and not the written 3. Snapping
  // each step by itself would turn both 3s into 4 and end the melody on 8, off the scale.
  EXPECT_EQ(note.segments()[1].delta, 4.0f);
  EXPECT_EQ(note.last_segment.delta, 3.0f);
  EXPECT_EQ(note.segments()[1].duration, 0.5f);
}

TEST(FlattenLayer, ASnapScaleActsAfterTheTransposition) {
  const TrackSections document = read(
      "# Layers\n\n## a\nmotif hook 0 bell transpose 0.6 snap triad\nsubtrack b 8 snap triad\n\n"
      "## b\nlead 0 5.6 1\nmotif hook 1 pluck\nmotif hook 2 pluck snap all\n\n"
      "# Motifs\n\n## hook\n0 5 1\n1 -1 1\n2 2 1\n\n"
      "# Scales\n\n## triad\n0 4 7\n\n## all\n\n");
  // The motif's 5 + 0.6 = 5.6 goes to 7; snapped before the transposition it would have ended at
  // 4.6. The subtrack's scale also reaches the motif in "b" that names none, while "snap all"
  // replaces it there with a scale without slots, so whole pitches stay as they are.
  EXPECT_EQ(outline(flattened(document)),
            (std::vector<std::string>{"bell@0:7", "bell@1:0", "bell@2:4", "lead@8:7", "pluck@9:4", "pluck@10:0",
                                      "pluck@11:0", "pluck@10:5", "pluck@11:-1", "pluck@12:2"}));
}

TEST(FlattenLayer, ASnappedSegmentStepIsStoredRelativeToTheSnappedPitch) {
  TrackSections document = read(
      "# Layers\n\n## a\nmotif hook 0 bell snap triad\n\n"
      "# Motifs\n\n## hook\n0 0 1\n\n"
      "# Scales\n\n## triad\n0 4 7\n");
  song::Note& note = document.motifs.items.front().value.notes.front();
  // The step leads from 0 to 1, which snaps back to 0, so the stored step is 0.
  note.set_segments({{1.0f, 0.5f, song::CurveShape::ease()}});
  const FlatNotes notes = flattened(document);
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_EQ(notes[0].note.segments().size(), 1u);
  EXPECT_EQ(notes[0].note.segments()[0].delta, 0.0f);
}

TEST(FlattenLayer, APlacedTuningSoundsAtTheRootOfTheLayerItBelongsTo) {
  TrackSections document = read(
      "# Layers\n\n## a\n@root 220\nmotif hook 0 bell tuning five\nmotif hook 1 bell\n"
      "subtrack b 2 tuning seven\nsubtrack b 3\n\n"
      "## b\n@root 330\n@tuning five\nlead 0 0 1\nmotif hook 1 pluck\n\n"
      "# Motifs\n\n## hook\n0 0 1\n\n"
      "# Tunings\n\n## five\nequal 5\n\n## seven\nequal 7\n");
  const bank::DocumentBank bank(document);
  const song::Tuning* five = bank.tuning("five");
  const song::Tuning* seven = bank.tuning("seven");
  const FlatNotes notes = flattened(document);
  ASSERT_EQ(notes.size(), 6u);
  EXPECT_EQ(layer_named(document, "a").root, 220.0f);
  // A placed tuning sounds at the root of the layer whose notes it tunes: 220 for the motif in
  // "a", 330 for everything in "b". Without one, the placed layer keeps the voicing of the layer
  // that places it, so in the last two notes b's own root and tuning play no part.
  const Voicing expected[] = {{five, 220.0f}, {&twelve, 220.0f}, {seven, 330.0f},
                              {seven, 330.0f}, {&twelve, 220.0f}, {&twelve, 220.0f}};
  for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].voicing, expected[i]) << i;
}

// Only a snap on a placement moves pitches. If the layer's scale did so too, 5.6 would become 7.
TEST(FlattenLayer, ALayersOwnScaleNeverSnapsItsNotes) {
  const TrackSections document = read("# Layers\n\n## a\n@scale triad\nlead 0 5.6 1\n\n# Scales\n\n## triad\n0 4 7\n");
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"lead@0:5.6"}));
}

TEST(FlattenLayer, NamesThatCannotBeResolvedEndIt) {
  // Tunings and scales are looked up even where the placed motif or layer has no notes. They also
  // come before the cycle check: "a" placing itself with an unknown tuning reports the tuning.
  const struct {
    std::string layers;
    std::string message;
  } cases[] = {
      {"## a\nlead 0 0 1\nmotif gone 0 bell\n", "unknown motif 'gone'"},
      {"## a\nmotif empty 0 bell tuning gone\n", "unknown tuning 'gone'"},
      {"## a\nmotif empty 0 bell snap gone\n", "unknown scale 'gone'"},
      {"## a\nsubtrack gone 0\n", "unknown layer 'gone'"},
      {"## a\nsubtrack b 0 tuning gone\n\n## b\n", "unknown tuning 'gone'"},
      {"## a\nsubtrack b 0 snap gone\n\n## b\n", "unknown scale 'gone'"},
      {"## a\nsubtrack b 0\n\n## b\nsubtrack c 0 snap Gone\n\n## c\n", "unknown scale 'Gone'"},
      // The guard starts empty, so "a" is expanded once more inside "b" and the name
      // found again first is "b".
      {"## a\nsubtrack b 0\n\n## b\nsubtrack a 0\n", "cyclic subtrack 'b'"},
      {"## a\nsubtrack a 0\n", "cyclic subtrack 'a'"},
      {"## a\nsubtrack a 0 tuning gone\n", "unknown tuning 'gone'"},
      {"## a\nsubtrack b 0\n\n## b\nsubtrack c 0\n\n## c\nsubtrack b 4\n", "cyclic subtrack 'b'"},
  };
  for (const auto& test : cases) {
    // The motif "empty" is added to each document so that cases can place it without defining it.
    const TrackSections document = read("# Layers\n\n" + test.layers + "\n# Motifs\n\n## empty\n");
    EXPECT_EQ(failure(document), test.message) << test.layers;
  }
}

// The guard holds the layers being expanded at the moment, not all those seen so far. "b" leaves
// it after the first placement, so the second is allowed.
TEST(FlattenLayer, ALayerPlacedTwiceSideBySideIsNoCycle) {
  const TrackSections document = read(
      "# Layers\n\n## a\nsubtrack b 0\nsubtrack b 4\n\n## b\nsubtrack c 0\n\n## c\nlead 0 0 1\n");
  EXPECT_EQ(outline(flattened(document)), (std::vector<std::string>{"lead@0:0", "lead@4:0"}));
}

TEST(FlattenInto, AppendsToTheListAndLeavesTheGuardAsItWas) {
  const TrackSections document = read(
      "# Layers\n\n## a\nlead 0 0 1\nsubtrack b 1\n\n## b\nlead 0 0 1\nsubtrack c 0\n\n## c\nsubtrack x 0\n");
  const bank::DocumentBank bank(document);
  FlatNotes out = {FlatNote{Note::flat("earlier", 0.0f, 0.0f, 1.0f), Voicing{&twelve, 440.0f}}};
  // No layer "x" exists in the document, so the cycle error below also shows that the guard is
  // asked before the name is looked up.
  std::vector<std::string> visiting = {"x"};
  // The notes start 2 beats later, one step higher and with the sound "organ": the lead of "a" at
  // 2, that of "b" at 2 + 1 = 3.
  const PlacementContext context{2.0f, 1.0f, "organ", Voicing{&twelve, 100.0f}, std::nullopt, nullptr};
  const auto done = flatten_into(*bank.layer("a"), context, bank, visiting, out);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "cyclic subtrack 'x'");
  // Names pushed on the way down must be popped on failure too, or a caller going on with the same
  // guard would meet false cycles.
  EXPECT_EQ(visiting, (std::vector<std::string>{"x"}));
  // Notes built before the error stay in the list, after the one that was there, so a caller has
  // to drop them itself if it does not want them.
  EXPECT_EQ(outline(out), (std::vector<std::string>{"earlier@0:0", "organ@2:1", "organ@3:1"}));
  EXPECT_EQ(out[1].voicing, (Voicing{&twelve, 100.0f}));
}

TEST(FlattenLayer, AChainOfThousandsOfNestedLayersFlattens) {
  // Layers l0 to l3000 each add one note and start one beat after the layer above. The nesting
  // must not exhaust the stack, and own notes come before subtracks, so the deepest note is the
  // last.
  constexpr int depth = 3000;
  std::string text = "# Layers\n\n";
  for (int i = 0; i < depth; ++i) {
    text += "## l" + std::to_string(i) + "\nlead 0 0 1\nsubtrack l" + std::to_string(i + 1) + " 1\n\n";
  }
  text += "## l" + std::to_string(depth) + "\nlead 0 0 1\n";
  const TrackSections document = read(text);
  const FlatNotes notes = flattened(document, "l0");
  ASSERT_EQ(notes.size(), static_cast<std::size_t>(depth + 1));
  EXPECT_EQ(notes.back().note.start, static_cast<float>(depth));
}

TEST(FlattenLayer, PlacementsThatMultiplyBeyondTheBoundFail) {
  // Each layer places the next four times: 4^9 times 4 notes at the bottom.
  std::string text = "# Layers\n\n";
  for (int i = 0; i < 9; ++i) {
    text += "## l" + std::to_string(i) + "\n";
    for (int k = 0; k < 4; ++k) text += "subtrack l" + std::to_string(i + 1) + " " + std::to_string(k) + "\n";
    text += "\n";
  }
  text += "## l9\nlead 0 0 1\nlead 1 0 1\nlead 2 0 1\nlead 3 0 1\n";
  const TrackSections document = read(text);
  // 4^9 * 4 is 2^20 notes, four times the bound of 2^18. From "l1" there are 4^8 * 4 = 2^18, which
  // is exactly the bound and still allowed.
  EXPECT_EQ(failure(document, "l0"), "layer 'l0' expands to more than 262144 notes");
  // One level less stays within it.
  EXPECT_EQ(flattened(document, "l1").size(), std::size_t{1} << 18);
}

// A layer "a" placing the motif "m" of `notes` notes `placements` times.
TrackSections motif_placed(std::size_t notes, std::size_t placements) {
  // The notes and placements are set in the document directly, so the large counts need no huge
  // text to parse.
  TrackSections document = read("# Layers\n\n## a\n\n# Motifs\n\n## m\n0 0 1\n");
  document.motifs.items.front().value.notes.assign(notes, Note::flat("", 0.0f, 0.0f, 1.0f));
  song::MotifInstance placement;
  placement.motif = "m";
  placement.sound = "bell";
  layer_named(document, "a").motifs.assign(placements, placement);
  return document;
}

// Flattens "a" into an empty list: the error, and how many notes were built first.
std::pair<std::string, std::size_t> refusal(const TrackSections& document) {
  // Calls flatten_into itself because the list can then be looked at after an error.
  const bank::DocumentBank bank(document);
  std::vector<std::string> visiting;
  FlatNotes out;
  const PlacementContext context{0.0f, 0.0f, std::nullopt, Voicing{&twelve, 440.0f}, std::nullopt, nullptr};
  const auto done = flatten_into(*bank.layer("a"), context, bank, visiting, out);
  return {done ? "" : done.error().message(), out.size()};
}

TEST(FlattenLayer, ALayerBeyondTheNoteBoundIsRefusedBeforeAnyNoteIsBuilt) {
  // Nine million notes would be built here; the size of 0 shows that they are counted before the
  // first one is made.
  EXPECT_EQ(refusal(motif_placed(3000, 3000)),
            std::pair(std::string("layer 'a' expands to more than 262144 notes"), std::size_t{0}));
  // Exactly at the bound, counting trims and skips: 256 placements of 1024 notes,
  // one of them skipping a note, and one more trimmed to that one note.
  TrackSections document = motif_placed(1024, 257);
  auto& placements = layer_named(document, "a").motifs;
  // The skip takes one note from the first placement, and the override after it for the same index
  // must not count as bringing it back.
  placements.front().overrides.push_back(skipping(5));
  placements.front().overrides.push_back(repitching(5, 1.0f));
  // Ten notes are asked for from index 1023, but only that one is left, so the sum is 256 * 1024 -
  // 1 + 1 = 262144.
  placements.back().trim = song::TrimRange{1023, 10};
  EXPECT_EQ(flattened(document).size(), std::size_t{1} << 18);
  // The note that was skipped comes back and makes the total 262145, one over the bound.
  placements.front().overrides.front().skip = false;
  EXPECT_EQ(refusal(document), std::pair(std::string("layer 'a' expands to more than 262144 notes"), std::size_t{0}));
}

// Each layer places the next twice over `depth` levels; the last layer places
// `bottom`. Nothing holds a note, so only the placements can bound the work.
std::string doubling_layers(int depth, const std::string& bottom) {
  // With depth 2 this gives l0 placing l1 twice, l1 placing l2 twice, and l2 holding `bottom`. The
  // number of placements doubles with each level while the text grows by only one layer.
  std::string text = "# Layers\n\n";
  for (int i = 0; i < depth; ++i) {
    const std::string next = tavrin::test::numbered("l", i + 1);
    text += "## ";
    text += tavrin::test::numbered("l", i);
    text += "\nsubtrack " + next + " 0\nsubtrack " + next + " 1\n\n";
  }
  text += "## ";
  text += tavrin::test::numbered("l", depth);
  text += "\n" + bottom + "\n";
  return text;
}

// `bottom` is the body of the deepest layer, and `extra` holds the sections that follow the
// layers, such as the motif the bottom places.
struct EmptyNestingCase {
  std::string name;
  std::string bottom;
  std::string extra;
};

class FlattenEmptyNesting : public ::testing::TestWithParam<EmptyNestingCase> {};

TEST_P(FlattenEmptyNesting, PlacementsWithoutNotesAreBoundedToo) {
  // 40 levels would mean 2^40 visits to the deepest layer, so without the bound the test would not
  // end in any useful time.
  const TrackSections document = read(doubling_layers(40, GetParam().bottom) + GetParam().extra);
  EXPECT_EQ(failure(document, "l0"), "layer 'l0' expands to more than 262144 placements");
  // A nesting within the bound flattens, to nothing.
  const TrackSections shallow = read(doubling_layers(12, GetParam().bottom) + GetParam().extra);
  // 12 levels make 2 + 4 + ... + 4096 = 8190 layer placements, and at most one motif more for each
  // of the 4096 bottoms, well under the bound.
  EXPECT_TRUE(flattened(shallow, "l0").empty());
}

// The names become part of the test names, so they must differ and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Bottoms, FlattenEmptyNesting,
    ::testing::Values(EmptyNestingCase{"empty_layer", "", ""},
                      EmptyNestingCase{"empty_motif", "motif hollow 0 bell", "\n# Motifs\n\n## hollow\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel::track::player::flatten
