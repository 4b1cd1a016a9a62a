// Adding notes to the sheet and changing one note's length, start, end, pitch,
// volume and pitch path, on a layer, the motif being edited and a placement.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;
using Pair = std::pair<std::size_t, std::size_t>;

// Pitches are held to -47 to 69, a start below zero becomes 0 and a length below 0.05 becomes
// 0.05. So {30, -2, 0.01} is stored as {30, 0, 0.05}.
TEST_F(SheetEdits, AddedNotesAreClampedToThePianosReachAStartOfZeroAndALeastLength) {
  struct Case {
    float pitch, start, duration;
    float stored_pitch, stored_start, stored_duration;
  };
  // The song is not reopened between cases, so the notes pile up on lead. Each case therefore
  // needs a stored start of its own.
  for (const Case c : {Case{30, -2, 0.01f, 30, 0, 0.05f}, Case{100, 4, 1, 69, 4, 1}, Case{-100, 6, 2, -47, 6, 2},
                       Case{69, 9, 0.5f, 69, 9, 0.5f}, Case{-47.5f, 11, 1, -47, 11, 1}}) {
    const edit_song::Song read = commit([&] { ASSERT_TRUE(app.sheet_add_note(c.pitch, c.start, c.duration)); });
    const auto& notes = notes_of(read, "lead");
    // The new note is looked up by its clamped start, not by an index. A case whose start matched
    // an earlier note would compare the wrong one.
    const auto added = std::ranges::find(notes, c.stored_start, &song::Note::start);
    ASSERT_NE(added, notes.end()) << c.pitch;
    EXPECT_EQ(added->pitch, c.stored_pitch);
    EXPECT_EQ(added->duration(), c.stored_duration);
    EXPECT_EQ(added->sound, "beep");
    EXPECT_EQ(added->volume, 1.0f);
  }
}

TEST_F(SheetEdits, ANoteIsRefusedOnlyOverANoteOfItsSoundAndPitch) {
  // lead holds beep from beat 1 to 2 at pitch 0.
  struct Case {
    std::string_view sound;
    float start, pitch;
    bool added;
  };
  // Overlap is half open: a note at beat 2 only touches the one that ends there and is added,
  // while one from 0.5 to 1.5 runs into it and is refused. Pitches count as the same when they are
  // 0.4 apart but not when they are 0.5 apart. Another sound never clashes here, even at the same
  // pitch and time.
  for (const Case c : {Case{"beep", 2, 0, true}, Case{"beep", 1.5f, 0, false}, Case{"beep", 1.5f, 0.5f, true},
                       Case{"beep", 1.5f, 0.4f, false}, Case{"buzz", 1.5f, 0, true}, Case{"beep", 0.5f, 0, false}}) {
    // Reopening puts lead back to its single note, so the size below is 2 or 1 whatever the case
    // before it added.
    open(two_layer_song);
    app.chosen_sound = std::string(c.sound);
    std::optional<Pair> added;
    const edit_song::Song read = commit([&] { added = app.sheet_add_note(c.pitch, c.start, 1); });
    EXPECT_EQ(added.has_value(), c.added) << c.sound << " " << c.start << " " << c.pitch;
    EXPECT_EQ(notes_of(read, "lead").size(), c.added ? 2u : 1u);
    if (!added) continue;
    // The pair is the layer and the note's index in it. The new note also becomes the whole
    // selection.
    EXPECT_EQ(*added, (Pair{0, 1}));
    EXPECT_EQ(app.sheet_selection, (std::set<Pair>{{0, 1}}));
  }
}

// The open song has no layer, but the other one uses Layer 1. Layers are looked up by name across
// the document, so reusing that name would make both songs share a layer; the new one is called
// Layer 2 instead.
TEST_F(PublishedEditTest, TheFirstNoteOfASongWithoutLayersMakesALayerThatNoOtherSongHas) {
  open("# Songs\n\n## tune\n@tempo 120\n\n## other\n@tempo 120\n@layer Layer 1\n\n"
       "# Layers\n\n## Layer 1\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  // A focus that names no layer must not stop the note from being added; it ends on the new layer,
  // 0.
  app.focused_track = 3;
  const edit_song::Song read = commit([&] { EXPECT_EQ(app.sheet_add_note(2, 4, 1), (Pair{0, 0})); });
  EXPECT_EQ(app.focused_track, 0u);
  ASSERT_EQ(read.layers.size(), 1u);
  EXPECT_EQ(read.layers[0].name, "Layer 2");
  EXPECT_EQ(starts_of(read.layers[0].notes), std::vector<float>{4});
  // The other song's layer is kept apart from the open song's layers and still holds only its own
  // note at 0.
  ASSERT_EQ(read.other_layers.size(), 1u);
  EXPECT_EQ(read.other_layers[0].name, "Layer 1");
  EXPECT_EQ(starts_of(read.other_layers[0].notes), std::vector<float>{0});
}

// The song has two layers, so a focus of 5 names none. The note goes to lead, after the one it
// has, and the focus is corrected to 0 as well.
TEST_F(SheetEdits, AFocusedLayerPastTheEndSendsTheNoteToTheFirstLayer) {
  app.focused_track = 5;
  const edit_song::Song read = commit([&] { EXPECT_EQ(app.sheet_add_note(7, 3, 1), (Pair{0, 1})); });
  EXPECT_EQ(app.focused_track, 0u);
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{1, 3}));
}

TEST_F(SheetEdits, NotesOfASingingSoundGetTheSyllablesInTurn) {
  app.chosen_sound = "singer";
  std::vector<std::string> texts;
  const edit_song::Song read = commit([&] {
    // There are five syllables, so the sixth note starts over with la. The notes are one beat long
    // and one beat apart, so they touch without overlapping and none is refused.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(app.sheet_add_note(0, 10.0f + static_cast<float>(i), 1));
  });
  for (const auto& note : notes_of(read, "lead")) {
    if (note.sound == "singer") texts.push_back(note.text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"la", "da", "di", "ba", "ta", "la"}));
}

// The song has neither a sound nor a Sounds section. Adding the note must also add the sound it
// names, or the note would refer to nothing.
TEST_F(SheetEdits, WithoutASoundTheNoteBringsTheDefaultSound) {
  open("# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\n");
  const edit_song::Song read = commit([&] { ASSERT_TRUE(app.sheet_add_note(0, 0, 1)); });
  EXPECT_TRUE(read.sounds.contains("default"));
  EXPECT_EQ(notes_of(read, "lead").at(0).sound, "default");
  EXPECT_EQ(app.chosen_sound, "default");
}

TEST_F(SheetEdits, AMotifTakesNotesWithoutASoundAndAPlacementTakesNone) {
  app.motif_subject = "riff";
  // A motif's notes are addressed with motif_row in place of a layer index. Riff has two notes, so
  // the new one gets index 2, and its sound stays empty.
  const edit_song::Song read = commit([&] { EXPECT_EQ(app.sheet_add_note(5, 0.5f, 1), (Pair{motif_row, 2})); });
  ASSERT_EQ(read.motifs.at("riff").size(), 3u);
  EXPECT_EQ(read.motifs.at("riff")[2].sound, "");
  EXPECT_EQ(read.motifs.at("riff")[2].pitch, 5.0f);

  // A motif subject that is not in the model refuses the note; it does not fall back to a layer.
  app.motif_subject = "gone";
  EXPECT_FALSE(app.sheet_add_note(5, 0.5f, 1));
  app.motif_subject.reset();
  edit_placement();
  // Comparing the published text shows that the refused note left no trace in the document, beyond
  // the empty return value.
  const std::string before = published();
  EXPECT_FALSE(app.sheet_add_note(5, 20, 1));
  EXPECT_EQ(published(), before);
}

TEST_F(SheetEdits, DurationsKeepTheirShapeAndTheirFloors) {
  open(two_layer_song, [](edit_song::Song& model) {
    auto& note = model.layers[0].notes.edit()[0];
    // A segment is given as pitch change, length and curve. The two lengths of 1 make a note of 2
    // beats, so asking for 4 doubles both of them.
    note.set_segments({{2, 1, song::CurveShape::ease()}});
    note.last_segment = {0, 1, song::CurveShape::ease()};
  });
  edit_song::Song read = commit([&] {
    app.sheet_set_duration(0, 0, 4);
    app.reserialize();
  });
  const auto& note = notes_of(read, "lead").at(0);
  ASSERT_EQ(note.segments().size(), 1u);
  EXPECT_EQ(note.segments()[0].duration, 2.0f);
  EXPECT_EQ(note.last_segment.duration, 2.0f);

  read = commit([&] {
    // The floor depends on what is edited: a layer's note goes down to 0.01, a placed note, below,
    // only to 0.05.
    app.sheet_set_duration(1, 0, 0);
    app.reserialize();
  });
  EXPECT_FLOAT_EQ(notes_of(read, "bass").at(0).duration(), 0.01f);

  edit_placement();
  read = commit([&] {
    app.sheet_set_duration(instance_row, 1, 0);
    app.reserialize();
  });
  ASSERT_EQ(placement(read).overrides.size(), 1u);
  EXPECT_EQ(placement(read).overrides[0].index, 1u);
  EXPECT_EQ(placement(read).overrides[0].duration, 0.05f);
}

TEST_F(SheetEdits, MovingTheStartKeepsWhereTheFirstSegmentEnds) {
  open(two_layer_song, [](edit_song::Song& model) {
    // The note now runs from beat 1 at pitch 0 to beat 3 at pitch 2. Moving its start to beat 1.5
    // at pitch 1 leaves a change of 1 over 1.5 beats, so it still ends at beat 3 and pitch 2.
    model.layers[0].notes.edit()[0].last_segment = {2, 2, song::CurveShape::ease()};
  });
  edit_song::Song read = commit([&] { app.sheet_move_note_start(0, 0, 1, 1.5f); });
  auto note = notes_of(read, "lead").at(0);
  EXPECT_EQ(note.start, 1.5f);
  EXPECT_EQ(note.pitch, 1.0f);
  EXPECT_EQ(note.last_segment.delta, 1.0f);
  EXPECT_EQ(note.last_segment.duration, 1.5f);

  // Beat 9 lies past the end at 3, which would leave a negative length. The start still moves and
  // the length stops at 0.01.
  read = commit([&] { app.sheet_move_note_start(0, 0, 1, 9); });
  note = notes_of(read, "lead").at(0);
  EXPECT_EQ(note.start, 9.0f);
  EXPECT_FLOAT_EQ(note.duration(), 0.01f);
}

TEST_F(SheetEdits, MovingTheEndSetsTheLastSegmentOrThePlacedLength) {
  // The last two arguments are the pitch and the beat of the end. The note starts at 0, so ending
  // at beat 3 gives a length of 3, and the pitch change is set so that the path ends at -2.
  edit_song::Song read = commit([&] { app.sheet_move_note_end(1, 0, -2, 3); });
  const auto& note = notes_of(read, "bass").at(0);
  EXPECT_EQ(note.duration(), 3.0f);
  EXPECT_EQ(note.pitch + note.last_segment.delta, -2.0f);

  edit_placement();
  // The placed note starts at beat 8, so an end at 0.02 comes before it and the length takes its
  // floor of 0.05. An override stores only a length here: the wanted pitch of 40 is dropped and
  // riff itself stays as it was.
  read = commit([&] { app.sheet_move_note_end(instance_row, 0, 40, 0.02f); });
  ASSERT_EQ(placement(read).overrides.size(), 1u);
  EXPECT_EQ(placement(read).overrides[0].duration, 0.05f);
  EXPECT_FALSE(placement(read).overrides[0].pitch);
  EXPECT_EQ(read.motifs.at("riff"), edit_song::parse(two_layer_song)->motifs.at("riff"));
}

TEST_F(SheetEdits, ATrajectoryBecomesTheNotesStartPitchAndSegments) {
  edit_song::Song read = commit([&] {
    // Points are beat and pitch. The first gives the note's start and pitch, and each gap between
    // points becomes a segment: 0 to 1 rises by 2, and 1 to 3 is level and becomes the last
    // segment.
    app.sheet_set_trajectory(1, 0, {{0, 0}, {1, 2}, {3, 2}});
    app.reserialize();
  });
  auto note = notes_of(read, "bass").at(0);
  EXPECT_EQ(note.start, 0.0f);
  EXPECT_EQ(note.pitch, 0.0f);
  ASSERT_EQ(note.segments().size(), 1u);
  EXPECT_EQ(note.segments()[0].delta, 2.0f);
  EXPECT_EQ(note.segments()[0].duration, 1.0f);
  EXPECT_EQ(note.last_segment.delta, 0.0f);
  EXPECT_EQ(note.last_segment.duration, 2.0f);

  read = commit([&] {
    // A single point has no gap to make a segment from, so the note gets the least length, 0.05,
    // and loses its earlier segments.
    app.sheet_set_trajectory(1, 0, {{4, 7}});
    app.reserialize();
  });
  note = notes_of(read, "bass").at(0);
  EXPECT_EQ(note.start, 4.0f);
  EXPECT_EQ(note.pitch, 7.0f);
  EXPECT_TRUE(note.segments().empty());
  EXPECT_EQ(note.last_segment.duration, 0.05f);
}

TEST_F(SheetEdits, PlacedNotesShowAndTakeChangesAsPlaced) {
  edit_placement();
  // riff's first note: start 0, pitch 2; the placement: beat 8, three slots up.
  EXPECT_EQ(app.sheet_note_fields(instance_row, 0), (sheet_ops::NoteFields{5, 8, 1, 0}));
  EXPECT_FALSE(app.sheet_note_fields(instance_row, 2));
  edit_song::Song read = commit([&] {
    // Changes come in as placed and are stored relative to the motif: 8.5 - 8 = 0.5 for the start
    // and 10 - 3 = 7 for the pitch. The volume has no offset and is capped at 2.
    app.sheet_set_start(instance_row, 0, 8.5f);
    app.sheet_set_pitch(instance_row, 0, 10);
    app.sheet_set_volume(instance_row, 0, 7);
    app.reserialize();
  });
  const auto& change = placement(read).overrides.at(0);
  EXPECT_EQ(change.start, 0.5f);
  EXPECT_EQ(change.pitch, 7.0f);
  EXPECT_EQ(change.volume, 2.0f);
  EXPECT_EQ(app.sheet_note_fields(instance_row, 0), (sheet_ops::NoteFields{10, 8.5f, 1, 0}));

  read = commit([&] {
    // Beat 2 is before the placement at 8 and would be stored as -6; it is held at 0, so a note
    // cannot start ahead of its placement.
    app.sheet_set_start(instance_row, 1, 2);
    app.reserialize();
  });
  EXPECT_EQ(placement(read).overrides.at(1).start, 0.0f);
}

TEST_F(SheetEdits, VolumeKeysChangeTheSelectedNotesWithinZeroToTwo) {
  struct Case {
    float change, layer_volume, placed_volume;
  };
  for (const Case c : {Case{0.2f, 1.2f, 1.2f}, Case{5, 2, 2}, Case{-5, 0, 0}}) {
    open(two_layer_song);
    edit_placement();
    // The selection mixes a layer's note, a placed note and an index that bass does not have. The
    // last must be passed over without stopping the other two.
    app.sheet_selection = {{1, 0}, {instance_row, 1}, {1, 9}};
    const edit_song::Song read = commit([&] {
      app.sheet_adjust_volume(c.change);
      app.reserialize();
    });
    EXPECT_FLOAT_EQ(notes_of(read, "bass").at(0).volume, c.layer_volume) << c.change;
    ASSERT_EQ(placement(read).overrides.size(), 1u);
    EXPECT_FLOAT_EQ(*placement(read).overrides[0].volume, c.placed_volume) << c.change;
  }
}

TEST(SheetOps, ScalingADurationKeepsThePathInProportion) {
  struct Case {
    std::vector<float> leading;
    float last, wanted;
    std::vector<float> scaled;
    float scaled_last;
  };
  // With a length above zero every part is scaled alike: {1, 3} and 0 make 4, so asking for 2
  // halves them to {0.5, 1.5} and 0. Where all parts are zero there is no ratio to scale by, and
  // the last segment takes the whole 3 beats. Asking for 0 gives 0.01.
  for (const Case& c : {Case{{1}, 1, 4, {2}, 2}, Case{{}, 2, 0, {}, 0.01f}, Case{{0}, 0, 3, {0}, 3},
                        Case{{1, 3}, 0, 2, {0.5f, 1.5f}, 0}}) {
    std::vector<song::NoteSegment> segments;
    for (const float length : c.leading) segments.push_back({1, length, song::CurveShape::ease()});
    song::Note note;
    note.set_segments(std::move(segments));
    note.last_segment = {0, c.last, song::CurveShape::ease()};
    sheet_ops::scale_note_duration(note, c.wanted);
    std::vector<float> lengths;
    for (const auto& segment : note.segments()) lengths.push_back(segment.duration);
    EXPECT_EQ(lengths, c.scaled) << c.wanted;
    EXPECT_FLOAT_EQ(note.last_segment.duration, c.scaled_last) << c.wanted;
  }
}

}  // namespace
}  // namespace tavrin::test
