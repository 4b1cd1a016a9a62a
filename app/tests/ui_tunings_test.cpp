// The Tunings and Scales tabs, the tuning and scale inspectors and the change-tuning
// dialog in headless frames: what they publish, what showing them leaves alone, and
// the dialog's answers on the layer it was asked about and on no other.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "brevik/field.hpp"
#include "published_panel.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/panels/files.hpp"
#include "tavrin/ui/inspector/inspector.hpp"
#include "tavrin/ui/library/tunings.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;

// "lead" and "bass" play in "tune"; "twelve-wide" has the ratios of 12 equal steps
// over a period of 3; "wide", "far" and the scale "high" hold values beyond the
// inspector's fields.
constexpr std::string_view tuned_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n## other\n@layer bass\n\n"
    "# Layers\n\n## lead\nbeep 0 12 1\nbeep 1 -3 1\nbeep 2 3.5 1\n\n## bass\nbeep 0 24 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n"
    "# Tunings\n\n## far\nequal 12\nperiod 5\n\n## fifth\n1 3/2\n\n## fine\nequal 53\n\n## just\n"
    "1 16/15 9/8 6/5 5/4 4/3 45/32 3/2 8/5 5/3 9/5 15/8\n\n## nineteen\nequal 19\n\n## quarter\nequal 24\n\n"
    "## twelve-wide\nequal 12\nperiod 3\n\n## wide\nequal 120\n\n"
    "# Scales\n\n## high\n0 97\n\n## major\n0 2 4\n";

// Draws one panel at a time in a small window. The panel is held in a function that tests replace,
// so a single test can go from a list to an inspector and back while working on the same document.
class TuningPanels : public PublishedPanelTest {
 protected:
  // Called anew for every frame, so a replacement takes effect from the next frame on. The tunings
  // list is what a test starts with.
  std::function<void()> content = [this] { ui::tunings::tunings_section(app); };

  // The size is set before the first frame, so every position looked up later belongs to this
  // layout.
  void SetUp() override {
    window_size = {600.0f, 780.0f};
    open(tuned_song);
    frames();
  }
  void body() override { content(); }

  void show_inspector(Selection::Tuning tuning) { show_selection(Selection{tuning}); }
  void show_inspector(Selection::Scale scale) { show_selection(Selection{scale}); }
  // The inspector stays the panel being drawn after this call. A test that wants to click rows of
  // a list again has to set content back first.
  void show_selection(const Selection& selection) {
    app.selection = selection;
    content = [this] { ui::inspector::selection_inspector(app); };
    frames();
  }
  // The "»" of the named item's row: the rows run in name order.
  template <class Map>
  void apply(const Map& items, const std::string& name) {
    // The maps are sorted by name, and so are the rows, so an item's place in the map is the
    // number of its "»". "just" comes after "far", "fifth" and "fine" and has number 3. An unknown
    // name gives a number past the last row and fails the assertion, which leaves only this helper
    // and not the test.
    const auto row = static_cast<std::size_t>(std::distance(items.begin(), items.find(name)));
    const auto at = shown("\u00bb", row);
    ASSERT_TRUE(at) << name;
    click_at(at->centre());
    frames();
  }
  // Pitches come in the order of the layer's notes. A layer index out of range throws, which fails
  // the test.
  std::vector<float> pitches(std::size_t layer) const {
    std::vector<float> found;
    for (const auto& note : app.model().layers.at(layer).notes) found.push_back(note.pitch);
    return found;
  }
  // A number field drawn right of its label.
  ImVec2 field_after(std::string_view label, float width = 80.0f) {
    // Aims at the middle of the field: a label ending at 100, a gap of 8 and a width of 80 give x
    // = 100 + 8 + 40 = 148. The check is a non-fatal one because a function that returns a value
    // cannot use the fatal kind; a missing label gives the point (0, 0).
    const auto at = shown(label);
    EXPECT_TRUE(at) << label;
    return at ? ImVec2{at->max.x + ImGui::GetStyle().ItemSpacing.x + width / 2.0f, at->centre().y} : ImVec2{};
  }
};

TEST_F(TuningPanels, TwoAddClicksGiveTuningOneAndTuningTwoEachSelected) {
  // A document without tunings is needed both for the hint text and for the numbering to start at
  // 1.
  open("# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  frames();
  EXPECT_TRUE(shown("No tunings yet \u2014 a tuning sets the pitch grid"));
  click("+ Tuning");
  EXPECT_EQ(app.selection, Selection{Selection::Tuning{"tuning1"}});
  click("+ Tuning");
  frames();
  EXPECT_EQ(app.selection, Selection{Selection::Tuning{"tuning2"}});
  EXPECT_EQ(published_model().tunings,
            (std::map<std::string, song::Tuning>{{"tuning1", song::Tuning::default_tuning()},
                                                 {"tuning2", song::Tuning::default_tuning()}}));
  EXPECT_FALSE(shown("No tunings yet \u2014 a tuning sets the pitch grid"));
}

TEST_F(TuningPanels, ANameClickSelectsTheTuningAndApplyingKeepsTheSelection) {
  click("just");
  EXPECT_EQ(app.selection, Selection{Selection::Tuning{"just"}});
  // Another selection is set first, so that applying would be caught if it selected the tuning as
  // a click on the name does.
  app.selection = Selection{Selection::Track{1}};
  apply(app.model().tunings, "just");
  EXPECT_EQ(app.selection, Selection{Selection::Track{1}});
}

TEST_F(TuningPanels, AsManyStepsSwitchAtOnceAndKeepThePitchNumbers) {
  // "just" lists 11 ratios, which with the root make 12 slots, as many as the default tuning has.
  // Every pitch number keeps its place in the octave, so there is nothing to ask, and even the
  // fractional 3.5 stays as it is.
  apply(app.model().tunings, "just");
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_FALSE(shown("Change tuning"));
  EXPECT_EQ(layer_named(published_model(), "lead").tuning, "just");
  EXPECT_EQ(pitches(0), (std::vector<float>{12, -3, 3.5f}));
}

TEST_F(TuningPanels, ApplyingTheLayersOwnTuningOrToNoLayerMarksNothing) {
  apply(app.model().tunings, "just");
  // The mark left by the first apply is cleared by hand, so that if it is set at the end, one of
  // the calls below set it.
  app.doc.document.modified = false;
  const std::string text = published();
  apply(app.model().tunings, "just");
  // No layer has index 7. "nineteen" is chosen because on a real layer it would raise the
  // question, so a missing guard would show as a pending one.
  app.focused_track = 7;
  apply(app.model().tunings, "nineteen");
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_FALSE(app.doc.document.modified);
  EXPECT_EQ(published(), text);
}

TEST_F(TuningPanels, OtherStepCountsAskAndChangeNothingUntilAnswered) {
  const std::string text = published();
  apply(app.model().tunings, "nineteen");
  frames(5);
  EXPECT_TRUE(shown("nineteen has 19 steps per octave instead of 12."));
  EXPECT_TRUE(shown("Keep pitch numbers"));
  EXPECT_EQ(published(), text);
  // The model is checked as well as the text: a tuning set early and only published after the
  // answer would otherwise go unnoticed.
  EXPECT_EQ(app.model().layers[0].tuning, std::nullopt);
  click("Keep pitch numbers");
  frames();
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_FALSE(shown("Keep pitch numbers"));
  EXPECT_EQ(layer_named(published_model(), "lead").tuning, "nineteen");
  EXPECT_EQ(pitches(0), (std::vector<float>{12, -3, 3.5f}));
}

TEST_F(TuningPanels, RemapMovesEachNoteToTheNearestPitchOfTheNewTuning) {
  struct Case {
    std::size_t layer;
    std::string tuning;
    std::vector<float> remapped;
  };
  // The new numbers follow from the steps per octave. From 12 to 24 steps each pitch doubles, so
  // 12, -3 and 3.5 become 24, -6 and 7. From 12 to 53 steps the bass note at 24, two octaves up,
  // becomes 2 x 53 = 106.
  for (const Case& c : {Case{0, "quarter", {24, -6, 7}}, Case{1, "fine", {106}}}) {
    // Each case starts from a fresh document, so no remapped pitches carry over from the one
    // before.
    open(tuned_song);
    app.focused_track = c.layer;
    frames();
    apply(app.model().tunings, c.tuning);
    click("Remap to nearest pitch");
    frames();
    EXPECT_FALSE(app.pending_tuning) << c.tuning;
    EXPECT_EQ(app.model().layers[c.layer].tuning, c.tuning);
    EXPECT_EQ(pitches(c.layer), c.remapped) << c.tuning;
    // Reading the published text and writing it again must give the same text, so the remapped
    // pitches survive the round trip.
    EXPECT_EQ(published_model().serialize(), published());
  }
}

TEST_F(TuningPanels, BackToTheDefaultTuningTheQuestionNamesTwelveTet) {
  app.model().layers[0].tuning = "nineteen";
  // The tuning was written straight into the model, so the text has to be brought level with it
  // before the request is made.
  app.reserialize();
  // No value stands for the default tuning, which has no name of its own in the document; the
  // question therefore has to supply one, with its 12 steps against the 19 in use.
  app.request_layer_tuning(0, std::nullopt);
  frames();
  EXPECT_TRUE(shown("12-TET has 12 steps per octave instead of 19."));
}

TEST_F(TuningPanels, CancelChangesNothing) {
  const std::string text = published();
  apply(app.model().tunings, "quarter");
  click("Cancel");
  frames();
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_FALSE(shown("Remap to nearest pitch"));
  EXPECT_EQ(published(), text);
  EXPECT_EQ(pitches(0), (std::vector<float>{12, -3, 3.5f}));
}

// The question is about one layer of one song of one document: once any of them is
// gone or moved, it closes without touching the layer now in that place.
TEST_F(TuningPanels, TheQuestionClosesWithoutAnEditOnceItsLayerIsNoLongerThere) {
  // Each change breaks one part of what the question refers to. After the deletion or the
  // reordering another layer sits at index 0, where a late answer would land. The retuned layer is
  // still in place, but its old tuning, the one the question compares with, is gone. The last two
  // changes leave the song or the document altogether.
  const std::vector<std::pair<std::string, std::function<void(App&)>>> changes{
      {"layer deleted", [](App& editor) { editor.delete_track(0); }},
      {"layers reordered", [](App& editor) { editor.reorder_track(0, 2); }},
      {"layer retuned", [](App& editor) {
         editor.model().layers[0].tuning = "just";
         editor.reserialize();
       }},
      {"song switched", [](App& editor) { editor.switch_song("other"); }},
      {"document switched", [](App& editor) { panels::new_file(editor); }},
  };
  for (const auto& [change, make] : changes) {
    open(tuned_song);
    frames();
    apply(app.model().tunings, "quarter");
    ASSERT_TRUE(shown("Remap to nearest pitch")) << change;
    // Published text is read from the active document, so the id is kept to find the way back
    // after a change that leaves it.
    const std::uint64_t asked_in = app.active_document_id;
    const std::string before = published();
    make(app);
    const bool left = app.active_document_id != asked_in;
    // Most of the changes edit the text themselves. The reference is therefore taken after the
    // change but before the next frame, so that a difference found later can only come from the
    // question. When the document was left, its text from before the change serves instead.
    const std::string after = left ? before : published();
    frames();
    EXPECT_FALSE(app.pending_tuning) << change;
    EXPECT_FALSE(shown("Remap to nearest pitch")) << change;
    // The first document has to be active again, or the comparison would read the new file's text.
    if (left) app.activate_document(app.index_of_document(asked_in).value());
    EXPECT_EQ(published(), after) << change;
  }
}

TEST_F(TuningPanels, ScalesApplyToTheFocusedLayerAndPublishOnlyAChange) {
  content = [this] { ui::tunings::scales_section(app); };
  frames();
  apply(app.model().scales, "major");
  EXPECT_EQ(layer_named(published_model(), "lead").scale, "major");
  EXPECT_EQ(app.selection, Selection{});
  // From here nothing may change: the first apply repeats the layer's own scale, and the second
  // aims at layer index 5, which does not exist.
  app.doc.document.modified = false;
  const std::string text = published();
  apply(app.model().scales, "major");
  app.focused_track = 5;
  apply(app.model().scales, "high");
  EXPECT_FALSE(app.doc.document.modified);
  EXPECT_EQ(published(), text);
}

TEST_F(TuningPanels, TheSelectedRowIsLitOnlyWhileItIsTheSelection) {
  content = [this] { ui::tunings::scales_section(app); };
  app.selection = Selection{Selection::Scale{"major"}};
  frames();
  // The row is recognised by the theme's header colour alone. The zero count in the second half
  // shows that nothing else in this panel uses it.
  const ImU32 lit = ImGui::GetColorU32(ImGuiCol_Header);
  EXPECT_GT(gui.vertices_with_colour(lit), 0u);
  app.selection = Selection{Selection::Track{0}};
  frames();
  EXPECT_EQ(gui.vertices_with_colour(lit), 0u);
}

TEST_F(TuningPanels, ShowingValuesBeyondTheFieldsChangesNoByte) {
  const std::string text = published();
  // A field that limits its value could write the limited one back merely by being drawn. A
  // hundred frames for each item give such a write time to happen, and the checks below name the
  // values that would be cut: 120 steps, a period of 5 and slot 97.
  for (const Selection& item : {Selection{Selection::Tuning{"wide"}}, Selection{Selection::Tuning{"far"}},
                                Selection{Selection::Scale{"high"}}}) {
    show_selection(item);
    frames(100);
  }
  EXPECT_EQ(published(), text);
  EXPECT_EQ(app.model().tunings.at("wide").ratios.size(), 120u);
  EXPECT_EQ(app.model().tunings.at("far").period, 5.0f);
  EXPECT_EQ(app.model().scales.at("high").slots, (std::vector<std::size_t>{0, 97}));
  EXPECT_FALSE(app.doc.document.modified);
}

TEST_F(TuningPanels, TheEqualFormTakesANewStepCountAtOnce) {
  show_inspector(Selection::Tuning{"nineteen"});
  type_number(field_after("Equal division"), "12");
  EXPECT_EQ(app.model().tunings.at("nineteen"), song::Tuning::equal(12));
  EXPECT_TRUE(has_line("equal 12"));
  // Dragging from 12 at 0.2 steps a pixel: 35 pixels more make 19.
  const ImVec2 field = field_after("Equal division");
  gui.move_pointer(field);
  frames(20);
  gui.set_button(ImGuiMouseButton_Left, true);
  frames(1);
  // The two moves of 20 and 15 pixels add 4 and then 3 steps. Each needs its own frame, because
  // the field works from the movement between frames.
  gui.move_pointer({field.x + 20.0f, field.y});
  frames(1);
  gui.move_pointer({field.x + 35.0f, field.y});
  frames(1);
  gui.set_button(ImGuiMouseButton_Left, false);
  frames(2);
  EXPECT_EQ(app.model().tunings.at("nineteen"), song::Tuning::equal(19));
  EXPECT_EQ(published_model().tunings.at("nineteen"), song::Tuning::equal(19));
}

TEST_F(TuningPanels, ANonOctavePeriodShowsTheOtherFormWithItsNote) {
  // The ratios alone would pass for 12 equal steps; it is the period of 3 instead of 2 that rules
  // out the equal form. "quarter" has an octave period and serves as the opposite case.
  show_inspector(Selection::Tuning{"twelve-wide"});
  EXPECT_TRUE(shown("Replace slots"));
  EXPECT_TRUE(shown("a non-octave period is written out as ratios, not as equal N"));
  EXPECT_TRUE(shown("3.000"));
  show_inspector(Selection::Tuning{"quarter"});
  EXPECT_FALSE(shown("Replace slots"));
  EXPECT_FALSE(shown("a non-octave period is written out as ratios, not as equal N"));
}

TEST_F(TuningPanels, ReplaceSlotsDividesTheOctaveByTheCountKeptForThatTuning) {
  show_inspector(Selection::Tuning{"just"});
  // The count is only typed here and not applied. It has to survive a visit to another tuning and
  // still be 31 when "just" is shown again.
  type_number(field_after("Equal division"), "31");
  // Another tuning does not see the count typed for this one: its own slot count is
  // offered.
  show_inspector(Selection::Tuning{"fifth"});
  // "fifth" has two slots, the root and 3/2, so its own count gives an equal division into 2. A
  // count shared between tunings would give 31.
  click("Replace slots");
  EXPECT_EQ(app.model().tunings.at("fifth"), song::Tuning::equal(2));
  show_inspector(Selection::Tuning{"just"});
  click("Replace slots");
  EXPECT_EQ(app.model().tunings.at("just"), song::Tuning::equal(31));
  EXPECT_TRUE(has_line("equal 31"));
}

TEST_F(TuningPanels, AddSlotAppendsHalfwayToThePeriodAndXRemovesASlot) {
  show_inspector(Selection::Tuning{"fifth"});
  // The last ratio is 1.5 and the period 2, so the new slot lies halfway at 1.75.
  click("+ Slot");
  EXPECT_EQ(app.model().tunings.at("fifth").ratios, (std::vector<float>{1.0f, 1.5f, 1.75f}));
  EXPECT_EQ(published_model().tunings.at("fifth").ratios, (std::vector<float>{1.0f, 1.5f, 1.75f}));
  EXPECT_TRUE(shown("1.0 (root)"));
  // Three slots have two buttons, so the first "×" below belongs to 1.5. The root cannot be
  // removed this way, and the list keeps its leading 1.
  EXPECT_EQ(count_text(gui.draw_data(), "\u00d7"), 2u) << "the root has none";
  click("\u00d7");
  EXPECT_EQ(app.model().tunings.at("fifth").ratios, (std::vector<float>{1.0f, 1.75f}));
}

TEST(NextSlots, TheRatioHalfwayToThePeriodAndTheIndexAfterTheLast) {
  EXPECT_EQ(ui::tunings::next_slot_ratio({{1.0f, 1.5f}, 2.0f}), 1.75f);
  EXPECT_EQ(ui::tunings::next_slot_ratio({{1.0f}, 2.0f}), 1.5f);
  // With no ratios the root's 1 stands in for the last one: halfway from 1 to 3 is 2.
  EXPECT_EQ(ui::tunings::next_slot_ratio({{}, 3.0f}), 2.0f);
  // Halfway from 2.5 to 2 would be 2.25, beyond the period, so it is brought down to 2. In the
  // next case halfway from 1 to 0.5 is 0.75, which is raised to 1.
  EXPECT_EQ(ui::tunings::next_slot_ratio({{1.0f, 2.5f}, 2.0f}), 2.0f) << "held to the period";
  EXPECT_EQ(ui::tunings::next_slot_ratio({{1.0f}, 0.5f}), 1.0f) << "never below the root";
  EXPECT_EQ(ui::tunings::next_scale_slot({}), 1u);
  EXPECT_EQ(ui::tunings::next_scale_slot({{0, 2, 4}}), 5u);
  // The index follows the last entry and not the largest: after 4, 2 comes 3, where the largest
  // would give 5.
  EXPECT_EQ(ui::tunings::next_scale_slot({{4, 2}}), 3u);
}

TEST_F(TuningPanels, ScaleSlotsAreAddedEditedAndRemovedInTheirOrder) {
  content = [this] { ui::tunings::scales_section(app); };
  frames();
  click("+ Scale");
  EXPECT_EQ(app.selection, Selection{Selection::Scale{"scale1"}});
  show_inspector(Selection::Scale{"scale1"});
  // A new scale has no slots, and the first one added is 1.
  click("+ Slot");
  EXPECT_EQ(app.model().scales.at("scale1").slots, (std::vector<std::size_t>{1}));
  show_inspector(Selection::Scale{"major"});
  click("+ Slot");
  EXPECT_EQ(app.model().scales.at("major").slots, (std::vector<std::size_t>{0, 2, 4, 5}));
  // The edited slot keeps its row although 9 is now larger than the slots after it. Sorting at
  // once would move rows away from under the pointer during an edit.
  type_number(shown("2")->centre(), "9");
  EXPECT_EQ(app.model().scales.at("major").slots, (std::vector<std::size_t>{0, 9, 4, 5}));
  click("\u00d7");
  EXPECT_EQ(app.model().scales.at("major").slots, (std::vector<std::size_t>{9, 4, 5}));
  // The model keeps the order in which the slots are shown, 9, 4, 5, while the published text
  // lists them in ascending order. The two may differ in order but hold the same slots.
  EXPECT_EQ(published_model().scales.at("major").slots, (std::vector<std::size_t>{4, 5, 9}));
}

TEST_F(TuningPanels, OnlyTheRowsOnScreenAreDrawn) {
  // Both items are far longer than the window: 65536 steps and 5000 slots. Slot values run from 0
  // to 89 and then repeat.
  open("# Tunings\n\n## huge\nequal 65536\n\n# Scales\n\n## long\n" + [] {
    std::string slots;
    for (int slot = 0; slot < 5000; ++slot) slots += std::to_string(slot % 90) + " ";
    return slots;
  }() + "\n");
  for (const Selection& item : {Selection{Selection::Tuning{"huge"}}, Selection{Selection::Scale{"long"}}}) {
    show_selection(item);
    // Rows are counted by their "×" buttons. The lower bound shows that the list is really drawn,
    // the upper one that the number of rows drawn does not grow with the item.
    const std::size_t drawn = count_text(gui.draw_data(), "\u00d7");
    EXPECT_GT(drawn, 5u);
    EXPECT_LT(drawn, 100u);
  }
}

TEST_F(TuningPanels, RenamesGoThroughTheEditAndRefuseASpace) {
  show_inspector(Selection::Tuning{"just"});
  const auto field = shown("just");
  ASSERT_TRUE(field);
  // The name is taken over with Return. The selection holds a name, so the rename has to update it
  // too, or it would point at a tuning that no longer exists.
  retype(field->centre(), "pure");
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_TRUE(app.model().tunings.contains("pure"));
  EXPECT_EQ(app.selection, Selection{Selection::Tuning{"pure"}});
  show_inspector(Selection::Scale{"major"});
  // A name with a space is refused as a whole: the scale keeps its old name and the status line
  // says why.
  retype(shown("major")->centre(), "two words");
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_TRUE(app.model().scales.contains("major"));
  EXPECT_EQ(app.status, "A name needs at least one character and no spaces");
}

TEST_F(TuningPanels, ANameTheFieldCannotHoldIsReadOnlyWithAHint) {
  // The base song ends inside its scales, so the appended heading becomes one more scale. Its name
  // is a single character of four UTF-8 bytes.
  open(std::string(tuned_song) + "\n## \xF0\x9F\x8E\xB5\n0 1\n");
  const std::string name = "\xF0\x9F\x8E\xB5";
  show_inspector(Selection::Scale{name});
  EXPECT_FALSE(shown(brevik::field::read_only_hint));
  // The hint appears only while the pointer is over the field, hence the check that it is absent
  // beforehand.
  gui.move_pointer(field_after("Name", 100.0f));
  frames(3);
  EXPECT_TRUE(shown(brevik::field::read_only_hint));
  click_at(field_after("Name", 100.0f));
  gui.type_text("x");
  frames(1);
  gui.press_key(SDLK_RETURN);
  frames(3);
  // Typing and Return would normally rename the scale; finding it under its old name shows that
  // neither got through.
  EXPECT_TRUE(app.model().scales.contains(name));
  EXPECT_TRUE(shown("+ Slot")) << "the scale itself stays editable";
}

TEST_F(TuningPanels, DeleteRemovesTheItemAndSaysWhatFellBack) {
  // One layer is given the tuning so that the deletion has something to reset, which is the 1
  // counted in the status text.
  app.model().layers[0].tuning = "just";
  app.reserialize();
  show_inspector(Selection::Tuning{"just"});
  click("Delete tuning");
  frames();
  EXPECT_FALSE(app.model().tunings.contains("just"));
  EXPECT_EQ(app.selection, Selection{});
  EXPECT_EQ(app.status, "Deleted tuning \"just\" \u2014 1 layers and placements fell back to the default");
}

// What an import provides is read-only: its name stays and "Delete …" does
// nothing, which would otherwise reset every layer that uses it.
TEST_F(TuningPanels, ImportedTuningsScalesAndWavesKeepTheirNameAndCannotBeDeleted) {
  // The library is written first, because the document opened next refers to it by name. It
  // provides one item of each kind that the cases below select.
  scratch.write("lib.track", "# Tunings\n\n## pure\nequal 5\n\n# Scales\n\n## penta\n0 2 4 7 9\n\n"
                             "# Waves\n\n## ramp\n0 0\n0.5 1\n");
  // The first layer uses the imported tuning and scale, so a deletion that went through would show
  // as a layer fallen back to the default and not only as a missing entry.
  open("@import lib.track\n\n" + std::string(tuned_song), [](edit_song::Song& model) {
    model.layers.at(0).tuning = "pure";
    model.layers.at(0).scale = "penta";
  });
  const std::string text = published();
  struct Imported {
    Selection selection;
    std::string name;
    std::string delete_label;
  };
  for (const Imported& item : {Imported{{Selection::Tuning{"pure"}}, "pure", "Delete tuning"},
                               Imported{{Selection::Scale{"penta"}}, "penta", "Delete scale"},
                               Imported{{Selection::Wave{"ramp"}}, "ramp", "Delete wave"}}) {
    // Adds the item's name to the message of a failure inside this round of the loop.
    SCOPED_TRACE(item.name);
    show_selection(item.selection);
    retype(field_after("Name", 100.0f), "mine");
    gui.press_key(SDLK_RETURN);
    frames(3);
    click(item.delete_label);
    frames();
    // Both attempts, the new name and the deletion, are judged by the same text. Since it was
    // taken once before the loop, a change made in an earlier round also fails the later ones.
    EXPECT_EQ(published(), text);
    EXPECT_EQ(app.model().layers.at(0).tuning, "pure");
    EXPECT_TRUE(app.model().tunings.contains("pure") && app.model().scales.contains("penta") &&
                app.model().waves.contains("ramp"));
  }
  // Nor does the edit itself take them.
  app.delete_tuning("pure");
  app.rename_scale("penta", "mine");
  EXPECT_EQ(published(), text);
  EXPECT_EQ(app.model().layers.at(0).tuning, "pure");
}

}  // namespace
}  // namespace tavrin::test
