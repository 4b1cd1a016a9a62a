// The layer inspector driven by pointer and keys: its order buttons, loop, tuning,
// scale, root, volume param and subtracks, checked on the text it publishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ostrel/system.hpp"
#include "published_panel.hpp"
#include "tavrin/ui/inspector/track_inspector.hpp"

namespace tavrin::test {
namespace {

// Three layers; "b" holds a placement of "a". "choir" sings, so a reference tone
// takes a syllable.
constexpr std::string_view three_layers =
    "# Songs\n\n## tune\n@tempo 120\n@param energy 0.5\n@layer a\n@layer b\n@layer c\n\n"
    "# Layers\n\n## a\nbeep 0 0 1\n\n## b\n@root 220\nbeep 0 0 1\nsubtrack a 4\n\n## c\nbeep 0 0 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n## choir\nsine 1\n@voice female\n\n"
    "# Tunings\n\n## just\n1 9/8 5/4 4/3 3/2 5/3 15/8\n\n# Scales\n\n## minor\n0 2 3 5 7 8 10\n";

// Each test starts with layer b selected, the middle one, which has a neighbour on both sides, a
// root and a subtrack. The inspector is drawn from the current selection in every frame, so a test
// steers it by changing the selection and drawing again.
class LayerInspector : public PublishedPanelTest {
 protected:
  void SetUp() override {
    open(three_layers);
    select(1);
  }
  void body() override {
    // Without a selected track nothing is drawn, which is the state after a layer has been
    // deleted.
    if (const auto* track = std::get_if<Selection::Track>(&app.selection.value)) {
      ui::inspector::layer::track_inspector(app, track->layer);
    }
  }
  // Frames are drawn at once, because labels are looked up in the last draw data and would
  // otherwise still be those of the layer selected before.
  void select(std::size_t layer) {
    app.selection = Selection{Selection::Track{layer}};
    frames();
  }
  // A point inside the field that follows the label on its row.
  ImVec2 field_after(std::string_view label) const {
    const std::optional<Rect> found = shown(label);
    // An ASSERT cannot be used in a function that returns a value, so a missing label is recorded
    // as a failure and the origin is returned in its place.
    EXPECT_TRUE(found) << label;
    return found ? ImVec2{found->max.x + 30.0f, found->centre().y} : ImVec2{};
  }
  // The order row's arrow left to right (0 up, 1 down), found by place: a font may
  // draw both arrows with one fallback glyph.
  ImVec2 arrow(std::size_t which) const {
    const std::optional<Rect> remove = shown("Delete");
    EXPECT_TRUE(remove);
    if (!remove) return {};
    std::vector<float> places;
    for (const std::string_view glyph : {"\u2b06", "\u2b07"}) {
      for (std::size_t index = 0; index < count_text(gui.draw_data(), glyph); ++index) {
        const Rect found = *shown(glyph, index);
        // Other rows may draw the same glyphs. A match counts when its centre is within 4 px of
        // the height of Delete and it ends to the left of that button.
        if (std::abs(found.centre().y - remove->centre().y) < 4.0f && found.max.x < remove->min.x) {
          places.push_back(found.centre().x);
        }
      }
    }
    std::ranges::sort(places);
    // If both arrows share a fallback glyph, each is found once for either search, giving four
    // places for two buttons. Equal places are adjacent after the sort, and dropping the repeats
    // leaves one per button.
    places.erase(std::unique(places.begin(), places.end()), places.end());
    EXPECT_EQ(places.size(), 2u);
    return places.size() == 2 ? ImVec2{places[which], remove->centre().y} : ImVec2{};
  }
  // The text is parsed anew on each call and the result kept in model_, so that the returned
  // reference has an owner. The next call replaces model_, so finish with one result, or copy it,
  // before asking for another.
  const ostrel::track::multisong::Layer& published_layer(std::string_view name) {
    model_ = published_model();
    return layer_named(model_, name);
  }
  edit_song::Song model_;
};

// The selection holds an index, not a name, so it has to change with the order: b moved down goes
// from 1 to 2, and moved up from 1 to 0.
TEST_F(LayerInspector, TheOrderButtonsMoveTheLayerOnePlaceAndFollowIt) {
  struct Case {
    std::size_t arrow;
    std::vector<std::string> order;
    std::size_t selected;
  };
  for (const Case& each : {Case{1, {"a", "c", "b"}, 2}, Case{0, {"b", "a", "c"}, 0}}) {
    // The song is opened again for each case, so the second move starts from a, b, c and not from
    // the order the first one left.
    open(three_layers);
    select(1);
    click_at(arrow(each.arrow));
    EXPECT_EQ(layer_names(published_model().layers), each.order) << each.arrow;
    EXPECT_EQ(app.selection, (Selection{Selection::Track{each.selected}})) << each.arrow;
  }
}

TEST_F(LayerInspector, UpOnTheFirstAndDownOnTheLastDoNothing) {
  const std::string before = published();
  // The pairs are a layer and an arrow: layer 0 with up, then layer 2 with down. Both must leave
  // the text and the selection alone.
  for (const auto& [layer, which] : {std::pair<std::size_t, std::size_t>{0, 0}, std::pair<std::size_t, std::size_t>{2, 1}}) {
    select(layer);
    click_at(arrow(which));
    EXPECT_EQ(published(), before) << which;
    EXPECT_EQ(app.selection, (Selection{Selection::Track{layer}}));
  }
}

TEST_F(LayerInspector, DeleteRemovesTheLayerAtOnceAndEmptiesTheSelection) {
  click("Delete");
  EXPECT_EQ(layer_names(published_model().layers), (std::vector<std::string>{"a", "c"}));
  // After the removal index 1 would mean layer c, so a selection left in place would show a layer
  // the user did not choose.
  EXPECT_EQ(app.selection, Selection{});
}

// Typing changes just the field, so half-written names do not reach the text. Enter makes the
// change, and the frames after it let the panel handle the key.
TEST_F(LayerInspector, ARenameIsCommittedByEnter) {
  retype(field_after("Layer"), "bridge");
  EXPECT_EQ(layer_names(published_model().layers), (std::vector<std::string>{"a", "b", "c"})) << "not while typing";
  gui.press_key(SDLK_RETURN);
  frames();
  EXPECT_EQ(layer_names(published_model().layers), (std::vector<std::string>{"a", "bridge", "c"}));
  EXPECT_TRUE(shown("bridge"));
}

TEST_F(LayerInspector, TheLoopStartsAtFourBeatsAndSwitchingItOffClearsTheSkip) {
  EXPECT_FALSE(shown("len"));
  click("Loop");
  EXPECT_EQ(published_layer("b").loop_length, 4.0f);
  EXPECT_TRUE(shown("len"));
  type_number(field_after("skip"), "2");
  EXPECT_EQ(published_layer("b").loop_skip, 2.0f);
  // The limit is 64 beats, and a typed 100 is brought down to it rather than refused.
  type_number(field_after("len"), "100");
  EXPECT_EQ(published_layer("b").loop_length, 64.0f) << "a typed length is brought into its range";
  click("Loop");
  EXPECT_FALSE(published_layer("b").loop_length);
  EXPECT_FALSE(shown("len"));
  // Switching on again gives the starting values, length 4 and skip 0. Neither the 64 nor the skip
  // of 2 typed before may come back.
  click("Loop");
  EXPECT_EQ(published_layer("b").loop_length, 4.0f);
  EXPECT_EQ(published_layer("b").loop_skip, 0.0f);
}

TEST_F(LayerInspector, ATuningIsRequestedOnlyWhenItChanges) {
  // The first argument is the text the closed list shows now and the second is the entry to
  // choose. Here they are the same.
  pick("12-TET", "12-TET");
  EXPECT_FALSE(app.pending_tuning) << "the default tuning again asks for nothing";
  pick("12-TET", "just");
  ASSERT_TRUE(app.pending_tuning) << "seven steps against twelve: asked first";
  // The request holds the layer's index and its name, along with both tunings. An empty "from"
  // stands for the default tuning, which has no name in the file.
  EXPECT_EQ(app.pending_tuning->layer, 1u);
  EXPECT_EQ(app.pending_tuning->layer_name, "b");
  EXPECT_EQ(app.pending_tuning->from, std::nullopt);
  EXPECT_EQ(app.pending_tuning->to, "just");
  EXPECT_FALSE(published_layer("b").tuning) << "the choice never edits the layer itself";
}

TEST_F(LayerInspector, TheScaleIsSetAndClearedAgain) {
  pick("everyslot", "minor");
  EXPECT_EQ(published_layer("b").scale, "minor");
  // The first entry of this pair is the scale set above. Choosing the other leaves the layer with
  // no scale at all, rather than with one of that name.
  pick("minor", "everyslot");
  EXPECT_FALSE(published_layer("b").scale);
}

TEST_F(LayerInspector, TheRootShowsItsUnitAndNoteAndATypedRootIsKeptInRange) {
  EXPECT_TRUE(shown("220.000Hz"));
  EXPECT_TRUE(shown("A3"));
  // Doubling the frequency is one octave, so 220 Hz at A3 becomes 440 Hz at A4. The note follows
  // from the root and changes with it.
  type_number(field_after("Root"), "440");
  EXPECT_EQ(published_layer("b").root, 440.0f);
  EXPECT_TRUE(shown("A4"));
  type_number(field_after("Root"), "4000");
  EXPECT_EQ(published_layer("b").root, 2000.0f);
  const std::string before = published();
  // A NaN compares false with both limits, so limiting the range alone would let it through. The
  // entry has to be dropped, leaving the text as it was.
  type_number(field_after("Root"), "nan");
  EXPECT_EQ(published(), before);
}

TEST_F(LayerInspector, TheRootToneSingsTheNextSyllableEachTime) {
  app.audio = ostrel::system::SoundSystem::pulled_by_hand();
  app.chosen_sound = "choir";
  // The count is read before the presses and compared as a difference, so the test does not depend
  // on where it starts.
  const std::uint64_t counter = app.syllable_counter;
  // The button after the root's note, found by place (see `arrow`).
  for (int press = 0; press < 2; ++press) click_at(find_in_row(gui.draw_data(), "A3", "\u25b6")->centre());
  EXPECT_EQ(app.syllable_counter, counter + 2);
}

TEST_F(LayerInspector, TheVolumeParamBindsWithScaleOneAndKeepsItsScaleWhenPickedAgain) {
  EXPECT_FALSE(shown("scale"));
  pick("none", "energy");
  ASSERT_TRUE(published_layer("b").volume_param);
  EXPECT_EQ(published_layer("b").volume_param->scale, 1.0f);
  // The param and the root share one line, with the param first. A scale of 1 is the default and
  // is not written.
  EXPECT_TRUE(has_line("@volume param energy @root 220")) << published();
  // A scale other than 1 is needed here: if picking energy again made a new binding, the scale
  // would fall back to 1.
  type_number(field_after("scale"), "2");
  EXPECT_EQ(published_layer("b").volume_param->scale, 2.0f);
  pick("energy", "energy");
  EXPECT_EQ(published_layer("b").volume_param->scale, 2.0f) << "the bound param again keeps the scale";
  pick("energy", "none");
  EXPECT_FALSE(published_layer("b").volume_param);
  EXPECT_FALSE(shown("scale"));
}

// A bound volume plays the param times the scale and the file keeps no fixed volume
// beside it: binding and freeing move the layer's level between the two, so the
// layer sounds as loud as before and reads back so.
TEST_F(LayerInspector, BindingTheVolumeKeepsTheLayersLevel) {
  // The level is set on the model and written out, so the binding starts from a layer whose own
  // volume is not 1.
  app.model().layers.at(1).volume = 0.8f;
  app.reserialize();
  frames();
  pick("none", "energy");
  // This is a copy, so it stays valid when published_layer is called again further down.
  const ostrel::track::multisong::Layer bound = published_layer("b");
  ASSERT_TRUE(bound.volume_param);
  // The old level of 0.8 becomes the scale and the fixed volume goes to 1. Keeping 0.8 in both
  // places would make the layer quieter, at 0.64 times the param.
  EXPECT_FLOAT_EQ(bound.volume_param->scale, 0.8f);
  EXPECT_EQ(bound.volume, 1.0f);
  EXPECT_EQ(app.model().layers.at(1).volume, 1.0f) << "the mixer shows what the file holds";
  pick("energy", "none");
  EXPECT_FALSE(published_layer("b").volume_param);
  // Freeing moves the scale back into the volume. The comparison allows for a small float error.
  EXPECT_FLOAT_EQ(published_layer("b").volume, 0.8f);
}

TEST_F(LayerInspector, SubtracksAreAddedWithTheFirstCandidateAndRemovedByTheirCross) {
  ASSERT_EQ(published_layer("b").subtracks.size(), 1u);
  click("+ Subtrack");
  const auto& added = published_layer("b").subtracks;
  ASSERT_EQ(added.size(), 2u);
  // Layer b may hold a or c, and a comes first in the document. That b already holds a does not
  // rule it out, as one layer can be placed more than once.
  EXPECT_EQ(added[1].layer, "a");
  EXPECT_EQ(added[1].start, 0.0f);
  EXPECT_EQ(added[1].transpose, 0.0f);
  EXPECT_FALSE(added[1].tuning || added[1].snap || added[1].sound);
  click("\u00d7");
  // The call for this result replaces the model that "added" refers to, so that earlier reference
  // must not be used from here on.
  const auto& left = published_layer("b").subtracks;
  ASSERT_EQ(left.size(), 1u);
  // The placement from the song starts at beat 4 and the added one at 0, so a start of 0 shows
  // which of the two is left.
  EXPECT_EQ(left[0].start, 0.0f) << "the first placement went";
}

// Layer b already holds a, so placing b in a would make each contain the other without end. That
// leaves c as the first candidate.
TEST_F(LayerInspector, AWholeLayerPlacedInsideCannotHoldItsHost) {
  select(0);
  EXPECT_TRUE(shown("Subtracks"));
  click("+ Subtrack");
  const auto& placed = published_layer("a").subtracks;
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].layer, "c") << "not itself, not b that holds it";
}

// Each label or field of the pitch, volume and subtracks rows tells what it is for
// while the pointer rests on it.
TEST_F(LayerInspector, ThePitchVolumeAndSubtracksRowsTellWhatTheyAreFor) {
  // The root is swapped for a bound param because the scale field is drawn only while a param is
  // bound. The 9 is the length of "@root 220", and the edit is made on a copy of the shared text.
  open(std::string(three_layers).replace(std::string(three_layers).find("@root 220"), 9, "@volume param energy"));
  select(1);
  struct Case {
    std::string_view label;
    bool field_after;  // the field after the label rather than the label itself
    std::string_view hover;
  };
  const Case cases[] = {
      {"Scale", false,
       "Metadata only \u2014 which pitches this layer is meant to use; never changes what a pitch sounds like"},
      {"Vol param", true,
       "Bind this layer's volume to a playtime parameter \u2014 the game (or the Params tab) fades it live; the "
       "static volume then only sets the starting value"},
      {"scale", true, "Multiplier applied to the parameter value"},
      {"Subtracks", false,
       "Whole layers placed inside this one \u2014 like a motif, but each nested note keeps its own sound unless one "
       "is forced here"},
  };
  for (const Case& c : cases) {
    const std::optional<Rect> label = shown(c.label);
    ASSERT_TRUE(label) << c.label;
    gui.move_pointer(c.field_after ? field_after(c.label) : label->centre());
    // Several frames are drawn with the pointer at rest, as the help text does not have to be
    // there in the first one after a move.
    frames(3);
    EXPECT_TRUE(shown(c.hover)) << c.label;
  }
}

}  // namespace
}  // namespace tavrin::test
