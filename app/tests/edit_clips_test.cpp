// Clips of a layer: deleting one, moving it to another layer, adding a default
// note, and the editor's own clipboard with copy, paste and duplicate.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"
#include "tavrin/edit/clips.hpp"

namespace tavrin::test {
namespace {

using Pairs = std::set<std::pair<std::size_t, std::size_t>>;

// Tests address layers by index: lead is 0, bass is 1, pad is 2, and there is no layer 3. Lead
// holds a note at beat 1 and a riff placement at beat 4, bass holds notes at 4, 6 and 8, and pad
// is empty. Changing a start, a pitch or the order here changes the numbers expected below.
constexpr std::string_view clip_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n@layer pad\n\n"
    "# Layers\n\n## lead\nbeep 1 0 1\nmotif riff 4 beep\n\n## bass\nbeep 4 -12 1\nbeep 6 -10 1\nbeep 8 -8 1\n\n## pad\n\n"
    "# Motifs\n\n## riff\n0 2 1\n\n# Sounds\n\n## beep\nsine 1\n";

// The inspector's selection and the sheet's selection are separate state in the app. The helper
// here sets the first; a test that depends on the second assigns app.sheet_selection itself.
class ClipEdits : public SheetEdits {
 protected:
  void SetUp() override { open(clip_song); }
  void select(std::set<LayerClip> clips) { app.selection = Selection{Selection::Clips{std::move(clips)}}; }
};

// The earliest copied clip lands on the play position and the others keep their distance to it:
// notes at 4 and 8 pasted at beat 1 land at 1 and 5.
TEST_F(ClipEdits, PastedClipsKeepTheirSpacingFromThePasteBeat) {
  struct Case {
    std::vector<std::size_t> copied;  // notes of bass
    float cursor;
    std::vector<float> added;
  };
  for (const Case& c : {Case{{0, 1}, 10, {10, 12}}, Case{{0, 2}, 1, {1, 5}}, Case{{1}, 0, {0}},
                        Case{{0, 1, 2}, 0, {0, 2, 4}}}) {
    // Each case needs the original three bass notes again, because the paste before it added more
    // and the indices below count from three.
    open(clip_song);
    std::set<LayerClip> clips;
    for (const std::size_t note : c.copied) clips.emplace(1, ClipRef::note(note));
    select(clips);
    app.copy_selected_clips();
    app.play_position = c.cursor;
    const edit_song::Song read = commit([&] { app.paste_clips(); });
    Pairs pasted;
    std::set<LayerClip> pasted_clips;
    for (std::size_t i = 0; i < c.added.size(); ++i) {
      // Pasted notes go behind the three that bass already has, so the first one is note 3. Both
      // selections must end up on the pasted notes and not on the copied ones.
      pasted.emplace(1, 3 + i);
      pasted_clips.emplace(1, ClipRef::note(3 + i));
    }
    EXPECT_EQ(app.sheet_selection, pasted);
    EXPECT_EQ(app.selection, Selection{Selection::Clips{pasted_clips}});
    std::vector<float> starts = starts_of(notes_of(read, "bass"));
    // Takes one note away for each original start, leaving the pasted ones. Erasing a single match
    // matters when all three are pasted at 0: the copies land on 0, 2 and 4, and the second 4 must
    // stay in the list.
    for (const float start : {4.0f, 6.0f, 8.0f}) starts.erase(std::ranges::find(starts, start));
    EXPECT_EQ(starts, c.added) << c.cursor;
  }
}

// A note at 1 and a placement at 4 share one shift. Pasted at beat 0 both move by -1, to 0 and 3,
// so the earliest clip sits exactly on zero and needs no further correction.
TEST_F(ClipEdits, PlacementsPasteLikeNotesAndRaiseNothingBelowBeatZero) {
  select({{0, ClipRef::note(0)}, {0, ClipRef::motif_instance(0)}});
  app.copy_selected_clips();
  ASSERT_EQ(app.clipboard.size(), 2u);
  app.play_position = 0;
  const edit_song::Song read = commit([&] { app.paste_clips(); });
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{0, 1}));
  ASSERT_EQ(layer_named(read, "lead").motifs.size(), 2u);
  EXPECT_EQ(layer_named(read, "lead").motifs[1].start, 3.0f);
}

// The clipboard entry names layer 3, one past the last. The paste adds nothing and leaves the
// sheet selection alone, yet still marks the document as modified.
TEST_F(ClipEdits, ClipsOfALayerThatIsGoneAreSkippedAndTheEditStillCommits) {
  app.clipboard = {{3, ClipContent{ostrel::song::Note::flat("beep", 1, 0, 1)}}};
  app.sheet_selection = {{1, 1}};
  // Cleared first, so that the flag seen after the paste can only have been set by the paste.
  app.doc.document.modified = false;
  const std::string before = published();
  app.paste_clips();
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
  EXPECT_EQ(app.sheet_selection, (Pairs{{1, 1}}));
}

// Both refusals are told through app.status and leave the clipboard as it was.
TEST_F(ClipEdits, TheClipboardIsNotForMotifsAndPlacements) {
  select({{1, ClipRef::note(0)}});
  app.copy_selected_clips();
  const auto copied = app.clipboard;
  app.motif_subject = "riff";
  // A different note from the one already copied, so a copy that went through would show as a
  // changed clipboard.
  select({{1, ClipRef::note(1)}});
  app.copy_selected_clips();
  EXPECT_EQ(app.status, "Copy and paste are not available while editing a motif");
  EXPECT_EQ(app.clipboard, copied);
  // Copy and paste give the same message, so the one left by the copy has to go before the paste
  // is tried.
  app.status.reset();
  app.paste_clips();
  EXPECT_EQ(app.status, "Copy and paste are not available while editing a motif");
  // Leaves motif editing first, so that the refusal below comes from editing a placement, which
  // has a message of its own.
  app.motif_subject.reset();
  edit_placement();
  app.duplicate_selected_clips();
  EXPECT_EQ(app.status, "Instances can't be duplicated");
}

// Bass has no note 7 and the song has no layer 9, so of the three selected clips just the note at
// beat 8 is copied.
TEST_F(ClipEdits, CopyingLeavesOutClipsThatAreGone) {
  select({{1, ClipRef::note(2)}, {1, ClipRef::note(7)}, {9, ClipRef::note(0)}});
  app.copy_selected_clips();
  ASSERT_EQ(app.clipboard.size(), 1u);
  EXPECT_EQ(editing::clip_start(app.clipboard[0].second), 8.0f);
  // With a sound selected there are no clips to copy, and the earlier clipboard content is kept
  // instead of being emptied.
  app.selection = Selection{Selection::Sound{"beep"}};
  app.copy_selected_clips();
  EXPECT_EQ(app.clipboard.size(), 1u);
}

// The note goes from 1 to 1.5 and the placement from 4 to 4.5. Both copies become the inspector's
// selection, but the sheet selection holds note indices, so the placement stays out of it.
TEST_F(ClipEdits, DuplicatesLandHalfABeatLaterAndOnlyNotesJoinTheSheetSelection) {
  select({{0, ClipRef::note(0)}, {0, ClipRef::motif_instance(0)}});
  const edit_song::Song read = commit([&] { app.duplicate_selected_clips(); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 1}}));
  EXPECT_EQ(app.selection, (Selection{Selection::Clips{{{0, ClipRef::note(1)}, {0, ClipRef::motif_instance(1)}}}}));
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{1, 1.5f}));
  ASSERT_EQ(layer_named(read, "lead").motifs.size(), 2u);
  EXPECT_EQ(layer_named(read, "lead").motifs[1].start, 4.5f);
}

// While a motif is edited, the notes to duplicate are taken from the sheet selection under
// motif_row, not from selected clips. The copy at 0.5 keeps pitch 2 and becomes note 1.
TEST_F(ClipEdits, InAMotifDuplicatesAreTheSelectedNotesHalfABeatLater) {
  app.motif_subject = "riff";
  app.sheet_selection = {{motif_row, 0}};
  const edit_song::Song read = commit([&] { app.duplicate_selected_clips(); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{motif_row, 1}}));
  ASSERT_EQ(read.motifs.at("riff").size(), 2u);
  EXPECT_EQ(read.motifs.at("riff")[1].start, 0.5f);
  EXPECT_EQ(read.motifs.at("riff")[1].pitch, 2.0f);
}

// The bass note at 6 joins the end of lead's notes, so its index there is 1 because lead had one
// note, not because it was 1 on bass.
TEST_F(ClipEdits, AMovedClipKeepsItsValuesAndIsSelectedOnItsNewLayer) {
  const edit_song::Song read = commit([&] { app.move_clip_between_tracks(1, ClipRef::note(1), 0); });
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::note(1)));
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 1}}));
  EXPECT_EQ(starts_of(notes_of(read, "bass")), (std::vector<float>{4, 8}));
  EXPECT_EQ(starts_of(notes_of(read, "lead")), (std::vector<float>{1, 6}));
  EXPECT_EQ(notes_of(read, "lead")[1].pitch, -10.0f);

  const edit_song::Song placed = commit([&] { app.move_clip_between_tracks(0, ClipRef::motif_instance(0), 2); });
  // The moved clip is a placement, which has no note index, so the sheet selection from the first
  // move is emptied.
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(layer_named(placed, "lead").motifs.empty());
  ASSERT_EQ(layer_named(placed, "pad").motifs.size(), 1u);
  EXPECT_EQ(layer_named(placed, "pad").motifs[0].start, 4.0f);

  const std::string before = published();
  // Three moves that must publish nothing: onto the clip's own layer, of a note that bass does not
  // have, and to a layer that does not exist.
  app.move_clip_between_tracks(1, ClipRef::note(0), 1);
  app.move_clip_between_tracks(1, ClipRef::note(5), 0);
  app.move_clip_between_tracks(1, ClipRef::note(0), 3);
  EXPECT_EQ(published(), before);
}

// Removing bass note 0 drops its own entry, turns the entry for note 2 into note 1, and leaves
// lead's entry alone. The inspector is cleared even though it showed a different clip, note 1.
TEST_F(ClipEdits, DeletingAClipClearsTheInspectorAndShiftsTheSheetSelection) {
  select({{1, ClipRef::note(1)}});
  app.sheet_selection = {{1, 0}, {1, 2}, {0, 0}};
  const edit_song::Song read = commit([&] { app.delete_clip(1, ClipRef::note(0)); });
  EXPECT_TRUE(app.selection.is_none());
  EXPECT_EQ(app.sheet_selection, (Pairs{{1, 1}, {0, 0}}));
  EXPECT_EQ(starts_of(notes_of(read, "bass")), (std::vector<float>{6, 8}));

  // Placements are counted apart from notes, so deleting one shifts no note index.
  app.sheet_selection = {{0, 0}};
  const edit_song::Song unplaced = commit([&] { app.delete_clip(0, ClipRef::motif_instance(0)); });
  EXPECT_EQ(app.sheet_selection, (Pairs{{0, 0}}));
  EXPECT_TRUE(layer_named(unplaced, "lead").motifs.empty());
}

// The arguments are the layer and the start beat. Pitch 0 and a length of one beat are the
// defaults, and the sound is the song's first.
TEST_F(ClipEdits, ADefaultClipIsABeatOfTheFirstSound) {
  const edit_song::Song read = commit([&] { app.add_clip(2, 3); });
  EXPECT_EQ(app.selection, Selection::clip(2, ClipRef::note(0)));
  ASSERT_EQ(notes_of(read, "pad").size(), 1u);
  EXPECT_EQ(notes_of(read, "pad")[0], ostrel::song::Note::flat("beep", 3, 0, 1));
}

// This song has no sounds at all, so a sound created for the new clip before the layer index was
// checked would be seen here.
TEST_F(ClipEdits, AClipForALayerThatIsNotThereAddsNoSound) {
  open("# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\n");
  app.add_clip(5, 0);
  app.place_motif_instance(5, "riff", 0, 0);
  EXPECT_TRUE(app.model().sounds.empty());
  EXPECT_TRUE(app.model().layers.at(0).notes.empty());
}

TEST_F(ClipEdits, AClipSelectionKeepsOnlyTheClipsANewModelHas) {
  select({{1, ClipRef::note(0)}, {1, ClipRef::note(2)}, {0, ClipRef::motif_instance(0)}});
  std::string text(clip_song);
  // The 25 characters are the last two bass lines with their line ends, 13 and 12 long. Bass keeps
  // note 0, so the selected note 2 has nothing to refer to after the reparse.
  text.replace(text.find("beep 6 -10 1\nbeep 8 -8 1\n"), 25, "");
  app.set_source_draft(text);
  app.reparse();
  EXPECT_EQ(app.selection, (Selection{Selection::Clips{{{0, ClipRef::motif_instance(0)}, {1, ClipRef::note(0)}}}}));
  struct Case {
    Selection selected;
    bool kept;
  };
  // Pad, track 2, is the last valid track. A clip selection that loses its last clip becomes no
  // selection, not an empty set of clips.
  for (const Case& c : {Case{Selection{Selection::Track{2}}, true}, Case{Selection{Selection::Track{3}}, false},
                        Case{Selection{Selection::Motif{"riff"}}, true}, Case{Selection{Selection::Motif{"x"}}, false},
                        Case{Selection{Selection::Sound{"beep"}}, true}, Case{Selection{Selection::Wave{"x"}}, false},
                        Case{Selection{Selection::Clips{{{1, ClipRef::note(1)}}}}, false}}) {
    app.selection = c.selected;
    app.clamp_selection();
    EXPECT_EQ(app.selection, c.kept ? c.selected : Selection{});
  }
}

// Each kind of clip has its own list and its own indices. The layer has a subtrack but no motif
// placement, so taking motif instance 0 must fail and not fall through to another list.
TEST(TakeAndPushClips, ClipsLeaveAndJoinTheListsOfTheirKind) {
  ostrel::track::multisong::Layer layer("lead");
  layer.notes = {ostrel::song::Note::flat("a", 0, 0, 1), ostrel::song::Note::flat("b", 1, 0, 1)};
  layer.subtracks.push_back({});
  EXPECT_FALSE(editing::take_clip(layer, ClipRef::motif_instance(0)));
  const auto taken = editing::take_clip(layer, ClipRef::note(0));
  ASSERT_TRUE(taken);
  EXPECT_EQ(std::get<ostrel::song::Note>(*taken).sound, "a");
  EXPECT_EQ(layer.notes.at(0).sound, "b");
  // Taking "a" moved "b" down to index 0, so "a" comes back as note 1. The returned reference is
  // the clip's new place, not its old one.
  EXPECT_EQ(editing::push_clip(layer, *taken), ClipRef::note(1));
  EXPECT_EQ(editing::push_clip(layer, ClipContent{ostrel::song::SubtrackInstance{}}), ClipRef::subtrack_instance(1));
  EXPECT_EQ(editing::push_clip(layer, ClipContent{ostrel::song::MotifInstance{}}), ClipRef::motif_instance(0));
}

}  // namespace
}  // namespace tavrin::test
