// Filling the sheet's note selection and acting on every selected note at once:
// moving, duplicating, deleting, quantizing and the loop region.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;
using Pairs = std::set<std::pair<std::size_t, std::size_t>>;

// Five notes on lead, one on each of three more layers.
constexpr std::string_view four_layer_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n@layer pad\n@layer keys\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 1 1\nbeep 2 2 1\nbeep 3 3 1\nbeep 4 4 1\n\n"
    "## bass\nbuzz 0 -12 4\n\n## pad\nbeep 0 7 4\n\n## keys\nbuzz 2 12 2\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n## buzz\nsaw 1\n";

// Starts each test from four_layer_song, where row 0 is lead, 1 bass, 2 pad and 3 keys. On lead, a
// note's index, start and pitch are the same number, which makes the expected values below easy to
// follow.
class SelectionEdits : public SheetEdits {
 protected:
  // Replaces the base SetUp without calling it, so only this song is opened.
  void SetUp() override { open(four_layer_song); }
  std::vector<float> pitches(const edit_song::Song& model, std::string_view layer) {
    std::vector<float> found;
    for (const auto& note : notes_of(model, layer)) found.push_back(note.pitch);
    return found;
  }
};

// A move keeps every pitch within the sheet's pitches, -47 to +69, the range that
// placing and recording keep too.
TEST(GroupMove, PitchesStayWithinTheSheetsPitchesAndStartsAfterBeatZero) {
  struct Case {
    // Each note is a pitch and a beat.
    std::vector<std::pair<float, float>> notes;
    float pitch_change, beat_change;
    float allowed_pitch, allowed_beat;
  };
  for (const Case& c : {
           Case{{{69, 1}, {0, 2}}, 1, 0, 0, 0},           // the highest note is at the top
           Case{{{69, 1}, {0, 2}}, -1, 0, -1, 0},         // it can move down
           Case{{{30, 1}, {0, 2}}, 1, 0, 1, 0},           // a note above two octaves still moves up
           Case{{{-20, 1}}, -25, 0, -25, 0},              // and one below them down
           Case{{{75, 1}, {0, 2}}, 1, 0, 0, 0},           // beyond the top, it cannot go further out
           Case{{{75, 1}, {0, 2}}, -10, 0, -10, 0},       // but it can move back
           Case{{{-40, 1}, {0, 2}}, -10, 0, -7, 0},       // down to the bottom only
           Case{{{0, 1.5f}, {0, 3}}, 0, -2, 0, -1.5f},    // left as far as beat 0
           Case{{{0, 0}, {0, 3}}, 0, -2, 0, 0},           // a group at 0 cannot move left
           Case{{{0, -1}, {0, 3}}, 0, 2, 0, 2},           // it can move right
           Case{{}, 90, -9, 90, -9},                      // nothing to limit
           Case{{{NAN, NAN}, {0, 1}}, 80, -5, 69, -1},    // what is not a number is left out
           Case{{{0, 1}}, NAN, INFINITY, 0, 0},           // a change that is not a number moves nothing
       }) {
    // The group gets one pitch change and one beat change, so the distances between its notes stay
    // as they are and the note nearest a limit decides. From -40, a change of -10 is cut to -7,
    // since the bottom is -47, and the note at 0 moves by -7 too.
    const auto [pitch, beat] = sheet_ops::group_move_deltas(c.notes, c.pitch_change, c.beat_change);
    EXPECT_EQ(pitch, c.allowed_pitch) << c.pitch_change << " " << c.beat_change;
    EXPECT_EQ(beat, c.allowed_beat) << c.pitch_change << " " << c.beat_change;
  }
}

TEST_F(SelectionEdits, ANudgeMovesEverySelectedNoteWithinTheLimits) {
  app.sheet_selection = {{0, 1}, {0, 3}, {2, 0}};
  edit_song::Song read = commit([&] { app.sheet_nudge_selection(65, -5); });
  // pad's note at 7 may rise by 62 only; the earliest start, 0, keeps the beats.
  EXPECT_EQ(pitches(read, "lead"), (std::vector<float>{0, 63, 2, 65, 4}));
  EXPECT_EQ(pitches(read, "pad"), std::vector<float>{69});
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{0, 1, 2, 3, 4}));

  // Lead has no note 9. It must neither limit the move nor be touched.
  app.sheet_selection = {{0, 1}, {0, 3}, {0, 9}};
  read = commit([&] { app.sheet_nudge_selection(0, -2); });
  // The earliest selected note starts at 1, so both move by one beat only.
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{0, 0, 2, 2, 4}));

  const std::string before = published();
  // Cleared first, so that the last check shows the nudge itself setting it: a nudge by nothing
  // leaves the text alone but still marks the document modified.
  app.doc.document.modified = false;
  app.sheet_nudge_selection(0, 0);
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
}

TEST_F(SheetEdits, APlacedNoteMovesThroughItsOverrideAndNeverBeforeThePlacement) {
  edit_placement();
  app.sheet_selection = {{instance_row, 0}};
  // The override's start counts from the placement, so one beat later is stored as 1, not as a
  // beat of the song. A value that did not change, here the pitch, is left out of the override.
  edit_song::Song read = commit([&] { app.sheet_nudge_selection(0, 1); });
  ASSERT_EQ(placement(read).overrides.size(), 1u);
  EXPECT_EQ(placement(read).overrides[0].start, 1.0f);
  EXPECT_FALSE(placement(read).overrides[0].pitch);

  app.sheet_selection = {{instance_row, 0}};
  // The note is at 1 within the placement, so only one of the three beats to the left is allowed,
  // although the placement itself lies at beat 8. The pitch is stored as the motif's 2 + 2 = 4.
  read = commit([&] { app.sheet_nudge_selection(2, -3); });
  EXPECT_EQ(placement(read).overrides[0].start, 0.0f);
  EXPECT_EQ(placement(read).overrides[0].pitch, 4.0f);
}

TEST_F(PublishedEditTest, SteppingTakesTheNextNoteThatStartsLaterAndMovesTheCursor) {
  open("# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\n"
       "beep 2 0 1\nbeep 2.00005 1 1\nbeep 3 2 1\nbeep 3 3 1\nbeep 5 4 1\n\n# Sounds\n\n## beep\nsine 1\n");
  struct Case {
    std::size_t from;
    bool forward;
    std::optional<std::size_t> to;
  };
  // Starts 0.00005 apart count as the same beat, so stepping on from note 0 passes note 1 and
  // reaches note 2. Notes 2 and 3 share beat 3, so going on from 2 reaches 4, and going back from
  // 3 reaches 1. With no note further on, the step reports false.
  for (const Case c : {Case{0, true, 2}, Case{2, true, 4}, Case{3, false, 1}, Case{1, false, std::nullopt},
                       Case{4, true, std::nullopt}, Case{0, false, std::nullopt}}) {
    app.sheet_selection = {{0, c.from}};
    // A position where no note starts, so a refused step that moved the cursor would show.
    app.play_position = 0.5f;
    EXPECT_EQ(app.select_adjacent_note(c.forward), c.to.has_value()) << c.from;
    if (!c.to) {
      EXPECT_EQ(app.sheet_selection, (Pairs{{0, c.from}}));
      EXPECT_EQ(app.play_position, 0.5f);
      continue;
    }
    EXPECT_EQ(app.sheet_selection, (Pairs{{0, *c.to}})) << c.from;
    EXPECT_EQ(app.play_position, app.model().layers[0].notes[*c.to].start);
    EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::note(*c.to)));
  }
  // With two notes selected the step is refused and both stay selected.
  app.sheet_selection = {{0, 0}, {0, 1}};
  EXPECT_FALSE(app.select_adjacent_note(true));
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 0}, {0, 1}}));
}

TEST_F(SelectionEdits, DeletingTheSelectionRemovesExactlyTheSelectedNotes) {
  // Indices are those from before the deletion. Removing note 1 shifts the later ones down, so
  // note 3 must still mean the note at beat 3, not the one at 4. The note and the layer that do
  // not exist are ignored.
  app.sheet_selection = {{0, 1}, {0, 3}, {0, 12}, {9, 0}};
  app.selection = Selection::clip(0, ClipRef::note(1));
  const edit_song::Song read = commit([&] { app.sheet_delete_selection(); });
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.selection.is_none());
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{0, 2, 4}));
  EXPECT_EQ(notes_of(read, "bass").size(), 1u);
}

TEST_F(SheetEdits, DeletingInAPlacementSkipsNotesAndInAMotifRemovesThem) {
  edit_placement();
  app.sheet_selection = {{instance_row, 1}, {instance_row, 7}};
  // A placement cannot drop a note of its motif, so the deletion is stored as an override that
  // skips note 1. Riff keeps both of its notes.
  edit_song::Song read = commit([&] { app.sheet_delete_selection(); });
  ASSERT_EQ(placement(read).overrides.size(), 1u);
  EXPECT_TRUE(placement(read).overrides[0].skip);
  EXPECT_EQ(placement(read).overrides[0].index, 1u);
  EXPECT_EQ(read.motifs.at("riff").size(), 2u);

  app.instance_subject.reset();
  app.motif_subject = "riff";
  // Two rows naming note 0 remove it once.
  app.sheet_selection = {{0, 0}, {motif_row, 0}};
  read = commit([&] { app.sheet_delete_selection(); });
  EXPECT_EQ(app.selection, Selection{Selection::Motif{"riff"}});
  ASSERT_EQ(read.motifs.at("riff").size(), 1u);
  EXPECT_EQ(read.motifs.at("riff")[0].start, 1.0f);
  // While a motif is edited, row 0 in the selection does not mean lead, whose own note 0 must
  // survive.
  EXPECT_EQ(notes_of(read, "lead").size(), 1u);
}

TEST_F(SelectionEdits, DeleteAfterDeletingAClipRemovesTheNotesTheUserSelected) {
  app.sheet_selection = {{0, 2}, {0, 4}, {1, 0}};
  // Removing note 0 moves lead's later notes down by one, and the selection follows them: 2 and 4
  // become 1 and 3. The row for bass stays as it is.
  commit([&] { app.delete_clip(0, ClipRef::note(0)); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 1}, {0, 3}, {1, 0}}));
  // Note 1 is now the selected note at beat 2. Deleting it takes it out of the selection, and the
  // one at beat 4 goes from index 3 to 2.
  commit([&] { app.delete_clip(0, ClipRef::note(1)); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 2}, {1, 0}}));
  const edit_song::Song read = commit([&] { app.sheet_delete_selection(); });
  // Left of lead: the notes at 1 and 3, which nobody selected or deleted.
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{1, 3}));
  EXPECT_TRUE(notes_of(read, "bass").empty());
}

TEST_F(SelectionEdits, ASelectionClampedToANewModelNamesNoNoteOfIt) {
  app.sheet_selection = {{0, 1}, {0, 3}};
  // The text is the same, but reparsing builds a new model. Indices chosen in the old one are
  // dropped and not reused, even where they would fit.
  app.set_source_draft(std::string(four_layer_song));
  app.reparse();
  EXPECT_TRUE(app.sheet_selection.empty());
  // Lead does have a note 1, yet clamp_selection drops it too. The deletion after it then has
  // nothing to remove, and all five notes remain.
  app.sheet_selection = {{0, 1}};
  app.clamp_selection();
  EXPECT_TRUE(app.sheet_selection.empty());
  const edit_song::Song read = commit([&] { app.sheet_delete_selection(); });
  EXPECT_EQ(notes_of(read, "lead").size(), 5u);
}

TEST_F(SelectionEdits, QuantizingPutsStartsAndLengthsOnTheGrid) {
  struct Case {
    float snap, start, duration;
    float start_on_grid, duration_on_grid;
  };
  // A snap of zero or less falls back to a quarter of a beat: 1.13 is 4.52 steps, so it goes to 5,
  // which is 1.25. Halves go up, as 2.5 to 3. A length never rounds to nothing: 0.1 is nearest to
  // zero steps but gets one, 0.25.
  for (const Case c : {Case{0, 1.13f, 0.3f, 1.25f, 0.25f}, Case{0, 1.13f, 0.1f, 1.25f, 0.25f},
                       Case{1, 2.5f, 1.4f, 3, 1}, Case{0.5f, 0.2f, 2.3f, 0, 2.5f}, Case{-1, 0.1f, 0.2f, 0, 0.25f}}) {
    // The starting values are committed on their own before quantizing. The song is not reopened,
    // so each case must overwrite both the start and the length left by the one before.
    commit([&] {
      app.sheet_set_start(1, 0, c.start);
      app.sheet_set_duration(1, 0, c.duration);
      app.reserialize();
    });
    app.snap = c.snap;
    app.sheet_selection = {{1, 0}};
    const edit_song::Song read = commit([&] { app.quantize_selection(); });
    EXPECT_FLOAT_EQ(notes_of(read, "bass").at(0).start, c.start_on_grid) << c.start;
    EXPECT_FLOAT_EQ(notes_of(read, "bass").at(0).duration(), c.duration_on_grid) << c.duration;
  }
}

TEST_F(SelectionEdits, TheLoopRegionSpansTheSelectedNotes) {
  // The region runs from the earliest start, 1, to the latest end, where lead's note at 4 stops at
  // 5. The note on keys lies inside it, and index 40 names no note.
  app.sheet_selection = {{0, 1}, {0, 4}, {3, 0}, {0, 40}};
  app.status.reset();
  app.loop_region_from_selection();
  EXPECT_EQ(app.loop_region, (std::pair{1.0f, 5.0f}));
  EXPECT_FALSE(app.status);
  // Only a note that does not exist is selected, which counts as none: a message is shown and the
  // earlier region stays.
  app.sheet_selection = {{0, 40}};
  app.loop_region_from_selection();
  EXPECT_EQ(app.status, "Select notes first to set a loop region");
  EXPECT_EQ(app.loop_region, (std::pair{1.0f, 5.0f}));
}

TEST_F(SelectionEdits, SelectingAllTakesTheSelectedLayersOrTheSubjectsNotes) {
  app.selected_tracks = {1, 3};
  app.select_all_notes();
  EXPECT_EQ(app.sheet_selection, (Pairs{{1, 0}, {3, 0}}));
  EXPECT_EQ(app.selection, (Selection{Selection::Clips{{{1, ClipRef::note(0)}, {3, ClipRef::note(0)}}}}));
  // With no layer selected, the notes of all four layers are taken: 5 + 1 + 1 + 1 = 8.
  app.selected_tracks.clear();
  app.select_all_notes();
  EXPECT_EQ(app.sheet_selection.size(), 8u);

  app.select_notes_by_sound("buzz");
  EXPECT_EQ(app.sheet_selection, (Pairs{{1, 0}, {3, 0}}));
  app.select_track_notes(2);
  EXPECT_EQ(app.sheet_selection, (Pairs{{2, 0}}));
  // A layer past the end empties the selection; the notes chosen before do not stay selected.
  app.select_track_notes(9);
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(SheetEdits, AMotifOrAPlacementBeingEditedIsWhatTheSelectionMirrors) {
  app.motif_subject = "riff";
  // The clip selection is worked out from the subject first: while riff is edited it is the motif,
  // whichever of its notes are selected.
  app.mirror_sheet_selection();
  EXPECT_EQ(app.selection, Selection{Selection::Motif{"riff"}});
  app.select_all_notes();
  EXPECT_EQ(app.sheet_selection, (Pairs{{motif_row, 0}, {motif_row, 1}}));

  app.motif_subject.reset();
  edit_placement();
  app.select_all_notes();
  EXPECT_EQ(app.sheet_selection, (Pairs{{instance_row, 0}, {instance_row, 1}}));
  // Selected notes of a placement show up as the one placement clip on layer 0, not as separate
  // note clips.
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(0)));

  app.instance_subject.reset();
  app.sheet_selection.clear();
  app.mirror_sheet_selection();
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(SelectionEdits, DuplicatesLandOnTheirNotesAndBecomeTheSelection) {
  app.sheet_selection = {{0, 1}, {2, 0}, {0, 30}};
  std::pair<std::size_t, std::size_t> anchor;
  // The arguments name the note whose copy is returned: pad's note 0 gives {2, 1}. Copies go to
  // the end of their layers, so lead's copy is note 5. They keep beat and pitch, which is why 1
  // appears twice among lead's starts and 7 twice on pad.
  const edit_song::Song read = commit([&] { anchor = app.sheet_duplicate_selection(2, 0); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 5}, {2, 1}}));
  EXPECT_EQ(anchor, (std::pair<std::size_t, std::size_t>{2, 1}));
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{0, 1, 1, 2, 3, 4}));
  EXPECT_EQ(pitches(read, "pad"), (std::vector<float>{7, 7}));
}

}  // namespace
}  // namespace tavrin::test
