/*
 * Covers adding, renaming, deleting, attaching, detaching and reordering layers, and what these
 * edits do to the rest of the app's state. A layer sits either in the current song's `layers` or
 * in `other_layers`, and other songs may play it or another layer may place it as a subtrack, so
 * an edit has to reach all of those. Selections and focus hold layer indexes and not names, so
 * they must be renumbered or cleared when the list shifts. Documents come from `document_of` or
 * from the shared `two_songs`, whose songs have a layer in common.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "published_edits.hpp"

namespace tavrin::test {
namespace {

// A one-song document playing the named layers, with the others elsewhere in the
// file; each layer holds one note at the beat of its place.
std::string document_of(const std::vector<std::string>& played, const std::vector<std::string>& elsewhere) {
  std::string text = "# Songs\n\n## tune\n";
  for (const auto& name : played) text += "@layer " + name + "\n";
  text += "\n# Layers\n\n";
  // The count runs on across both lists: with `A` and `B` played and `C` elsewhere, the notes
  // start at 0, 1 and 2. No two layers share a start, so a note can be told from the others after
  // its layer has moved.
  float beat = 0.0f;
  for (const auto* list : {&played, &elsewhere}) {
    for (const auto& name : *list) text += "## " + name + "\nbeep " + std::to_string(int(beat++)) + " 0 1\n\n";
  }
  return text + "# Sounds\n\n## beep\nsine 1\n";
}

class Layers : public PublishedEditTest {};


// A document, given by its two lists of layer names, and the name that the next new layer must get
// in it.
struct NewLayerCase {
  std::vector<std::string> played;
  std::vector<std::string> elsewhere;
  std::string expected;
};

TEST_F(Layers, NewLayerTakesANameNoLayerOfTheDocumentHas) {
  // The number taken is the lowest one free in both lists together. With `Layer 1` and `Layer 3`
  // played the gap at 2 is filled, and `Layer 2` alone gives 1, not 3.
  const std::vector<NewLayerCase> cases = {
      {{"Layer 1", "Layer 2"}, {"Layer 3"}, "Layer 4"},  // another song's layer counts
      {{"Layer 2"}, {}, "Layer 1"},
      {{}, {"Layer 1"}, "Layer 2"},
      {{"Layer 1", "Layer 3"}, {}, "Layer 2"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.expected);
    open(document_of(example.played, example.elsewhere));
    const auto model = commit([&] { app.add_track(); });
    // The new layer goes to the end of the song, and the layers elsewhere stay as they were.
    std::vector<std::string> expected = example.played;
    expected.push_back(example.expected);
    EXPECT_EQ(layer_names(model.layers), expected);
    EXPECT_EQ(layer_names(model.other_layers), example.elsewhere);
  }
}

TEST_F(Layers, RenameReachesOtherSongsAndSubtrackPlacements) {
  // Here `bass` is played by both songs and placed as a subtrack inside `Layer 3`. These
  // references go by name, so one that the rename missed would point at a layer that no longer
  // exists.
  open(two_songs);
  const auto model = commit([&] { app.rename_layer("bass", "  deep  "); });
  EXPECT_EQ(layer_names(model.layers), (std::vector<std::string>{"lead", "deep"}));
  EXPECT_EQ(model.other_songs.at("verse").layers, (std::vector<std::string>{"deep", "Layer 3"}));
  EXPECT_EQ(layer_named(model, "Layer 3").subtracks.at(0).layer, "deep");
  EXPECT_FALSE(app.status);
  // A layer that no subtrack places may take a name of several words.
  EXPECT_EQ(layer_names(commit([&] { app.rename_layer("lead", "lead line"); }).layers),
            (std::vector<std::string>{"lead line", "deep"}));
}

TEST_F(Layers, APlacedLayerKeepsAOneWordName) {
  open(two_songs);
  // `Layer 3` places `bass` as a subtrack, which is what rules out the space; the unplaced `lead`
  // takes two words in the test above. The refusal leaves the document unchanged.
  commit([&] { app.rename_layer("bass", "low end"); });
  EXPECT_EQ(app.status, "A layer placed as a subtrack needs a name without spaces");
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(Layers, RenameRefusesATakenOrEmptyName) {
  open(two_songs);
  // `Layer 3` is not in the current song and `lead` is, so a name has to be unique across the
  // whole document and not just within the song.
  for (const std::string name : {"Layer 3", "lead", ""}) {
    app.status.reset();
    commit([&] { app.rename_layer("bass", name); });
    EXPECT_EQ(app.status, "A layer name must be unique and not empty") << name;
  }
  app.status.reset();
  // A layer's own name does not count as taken, so this rename ends without a message and without
  // a change.
  commit([&] { app.rename_layer("bass", "bass"); });
  EXPECT_FALSE(app.status);
  EXPECT_FALSE(app.live_has_unsaved_changes());
  // A name no layer bears renames nothing, and still commits.
  const std::string before = published();
  commit([&] { app.rename_layer("nothing", "other"); });
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
  EXPECT_FALSE(app.status);
}

TEST_F(Layers, DeletingALayerOfTheSongForgetsItEverywhere) {
  open(two_songs);
  app.selection = Selection::clip(0, ClipRef::note(0));
  const auto model = commit([&] { app.delete_track(1); });
  EXPECT_EQ(layer_names(model.layers), (std::vector<std::string>{"lead"}));
  EXPECT_EQ(model.other_songs.at("verse").layers, (std::vector<std::string>{"Layer 3"}));
  EXPECT_TRUE(layer_named(model, "Layer 3").subtracks.empty());
  EXPECT_EQ(app.status, "Deleted layer \"bass\" with 1 notes");
  // The selected note is on `lead`, which survives, but deleting a layer of the song clears the
  // selection all the same.
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(Layers, DeletingALayerElsewhereTakesItOutOfTheOtherSongs) {
  open(two_songs);
  app.selection = Selection::clip(1, ClipRef::note(0));
  const auto model = commit([&] { app.delete_inactive_layer(0); });
  EXPECT_TRUE(model.other_layers.empty());
  EXPECT_EQ(model.other_songs.at("verse").layers, (std::vector<std::string>{"bass"}));
  EXPECT_EQ(app.status, "Deleted layer \"Layer 3\"");
  // The deleted layer was not one of the song's, so the indexes of the song's layers still hold
  // and the selection can stay.
  EXPECT_EQ(app.selection, Selection::clip(1, ClipRef::note(0)));
}

TEST_F(Layers, DeletingAPlacedLayerRemovesItsPlacements) {
  open(two_songs);
  // After the detach `other_layers` holds both layers, with `Layer 3` still at index 0, so the
  // attach picks that one. `Layer 3` then becomes layer 1 of the song, and `bass` is left
  // elsewhere in the file.
  commit([&] {
    app.detach_layer(1);  // bass
    app.attach_layer(0);  // Layer 3
  });
  ASSERT_EQ(layer_names(app.model().other_layers), (std::vector<std::string>{"bass"}));
  // The selected clip is the placement of `bass` inside `Layer 3`. Deleting `bass` removes that
  // clip, so this selection cannot stay, unlike the note in the test above.
  app.selection = Selection::clip(1, ClipRef::subtrack_instance(0));
  const auto model = commit([&] { app.delete_inactive_layer(0); });
  EXPECT_TRUE(layer_named(model, "Layer 3").subtracks.empty());
  EXPECT_TRUE(model.other_songs.at("verse").layers == std::vector<std::string>{"Layer 3"});
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(Layers, IndexesOutOfRangeChangeNothing) {
  open(two_songs);
  // The song has two layers and one more lies elsewhere, so 2 and 1 are the first indexes past the
  // end of the two lists. One commit holds all five calls, and any of them taking effect would
  // show as an unsaved change.
  commit([&] {
    app.delete_track(2);
    app.delete_inactive_layer(1);
    app.attach_layer(1);
    app.detach_layer(5);
    app.reorder_track(2, 0);
  });
  EXPECT_FALSE(app.live_has_unsaved_changes());
  EXPECT_FALSE(app.status);
}

TEST_F(Layers, AttachMakesTheLayerTheLastFocusedAndSelected) {
  open(two_songs);
  const auto model = commit([&] { app.attach_layer(0); });
  EXPECT_EQ(layer_names(model.layers), (std::vector<std::string>{"lead", "bass", "Layer 3"}));
  EXPECT_EQ(app.focused_track, 2u);
  EXPECT_EQ(app.selected_tracks, (std::set<std::size_t>{2}));
}

TEST_F(Layers, DetachMovesTheFocusAndSelectionWithTheLayersAfterIt) {
  open(document_of({"A", "B", "C", "D"}, {}));
  app.selected_tracks = {0, 1, 3};
  app.focused_track = 3;
  app.selection = Selection::clip(2, ClipRef::note(0));
  // Taking out index 1 drops it from the selected set and lowers the indexes above it: {0, 1, 3}
  // becomes {0, 2}, and the focus goes from 3 to 2. The clip selection was on `C` and is cleared,
  // not renumbered.
  const auto model = commit([&] { app.detach_layer(1); });
  EXPECT_EQ(layer_names(model.layers), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(layer_names(model.other_layers), (std::vector<std::string>{"B"}));
  EXPECT_EQ(app.selected_tracks, (std::set<std::size_t>{0, 2}));
  EXPECT_EQ(app.focused_track, 2u);
  EXPECT_TRUE(app.selection.is_none());
  EXPECT_EQ(app.status, "Layer \"B\" moved to \"Elsewhere in the file\" \u2014 it no longer plays in this song");
  // Now the focused layer itself is detached, and the focus falls back to the layer before it.
  app.focused_track = 1;
  commit([&] { app.detach_layer(1); });
  EXPECT_EQ(app.focused_track, 0u);
}

TEST_F(Layers, ReorderMovesTheLayerToTheSlot) {
  // The target is a slot between layers, counted before the move: slot 3 of three layers is the
  // end, so `A` lands at index 2. A slot past the end, such as 9, counts as the last one.
  const std::vector<std::tuple<std::size_t, std::size_t, std::vector<std::string>>> cases = {
      {0, 3, {"B", "C", "A"}},
      {2, 0, {"C", "A", "B"}},
      {0, 9, {"B", "C", "A"}},
      {1, 0, {"B", "A", "C"}},
  };
  for (const auto& [from, to, expected] : cases) {
    open(document_of({"A", "B", "C"}, {}));
    EXPECT_EQ(layer_names(commit([&] { app.reorder_track(from, to); }).layers), expected) << from << " to " << to;
  }
}

TEST_F(Layers, ReorderToTheSlotAfterItselfStillCommits) {
  // Slot 1 lies right behind layer 0, so the order comes out unchanged, yet the document is still
  // marked as modified.
  open(document_of({"A", "B", "C"}, {}));
  EXPECT_EQ(layer_names(commit([&] { app.reorder_track(0, 1); }).layers), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(app.doc.document.modified);
}

TEST_F(Layers, ReorderCarriesTheSelectedClipsWithTheirLayers) {
  open(document_of({"A", "B", "C"}, {}));
  app.selection.value = Selection::Clips{{{0, ClipRef::note(0)}, {2, ClipRef::note(0)}}};
  commit([&] { app.reorder_track(0, 3); });
  // `A` moves from 0 to 2 and `C` slides from 2 to 1. The clips keep their order in the list, and
  // just their layer indexes change.
  EXPECT_EQ(app.selection, (Selection{Selection::Clips{{{2, ClipRef::note(0)}, {1, ClipRef::note(0)}}}}));
}

// The notes the sheet selection names, by the layer that holds them and their start.
std::set<std::pair<std::string, float>> selected_notes(const App& app) {
  std::set<std::pair<std::string, float>> notes;
  for (const auto& [row, index] : app.sheet_selection) {
    // Rows past the layer list, such as the motif row used below, belong to no layer and are
    // skipped.
    if (row >= app.model().layers.size()) continue;
    const auto& layer = app.model().layers[row];
    if (index < layer.notes.size()) notes.emplace(layer.name, layer.notes[index].start);
  }
  return notes;
}

TEST_F(Layers, SheetSelectionFollowsItsNotesWhenLayersLeaveOrMove) {
  // The largest `size_t` serves as the row of a motif's notes. It matches no layer index, so a
  // shift of the layers must leave it alone.
  constexpr std::size_t motif_row = std::numeric_limits<std::size_t>::max();
  const std::vector<std::pair<std::string, std::function<void(App&)>>> cases = {
      {"delete", [](App& app) { app.delete_track(0); }},
      {"detach", [](App& app) { app.detach_layer(0); }},
      {"reorder", [](App& app) { app.reorder_track(0, 3); }},
  };
  for (const auto& [label, operation] : cases) {
    SCOPED_TRACE(label);
    open(document_of({"A", "B", "C"}, {}));
    app.sheet_selection = {{0, 0}, {2, 0}, {motif_row, 1}};
    auto expected = selected_notes(app);
    commit([&] { operation(app); });
    // Deleting or detaching layer 0 takes the selected note of `A` with it, while a reorder keeps
    // both notes.
    if (label != "reorder") expected.erase({"A", 0.0f});
    // Every selected pair still names a note the user picked, and no other.
    EXPECT_EQ(selected_notes(app), expected);
    // The extra one is the motif pair. `selected_notes` skips pairs that point nowhere, so this
    // size check is what would catch a stale one left behind.
    EXPECT_EQ(app.sheet_selection.size(), expected.size() + 1);
    EXPECT_TRUE(app.sheet_selection.contains({motif_row, 1}));
  }
}

TEST_F(Layers, SongsUsingALayerAreSorted) {
  open(two_songs);
  // The current song counts along with the others, and the names come back in alphabetical order.
  EXPECT_EQ(app.songs_using_layer("bass"), (std::vector<std::string>{"intro", "verse"}));
  EXPECT_EQ(app.songs_using_layer("Layer 3"), (std::vector<std::string>{"verse"}));
  EXPECT_TRUE(app.songs_using_layer("nothing").empty());
}

}  // namespace
}  // namespace tavrin::test
