// The params and snapshots of the Live panel: renames that follow every binding,
// the tempo binding's choices, live values that never publish, and snapshot names
// and overwrites that keep what other rows and songs hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "published_panel.hpp"
#include "tavrin/app/param_edits.hpp"
#include "tavrin/edit/params.hpp"
#include "tavrin/ui/params/params.hpp"

namespace tavrin::test {
namespace {

namespace multisong = ostrel::track::multisong;

// "calm" drives the tempo, the volume and pan of "lead", and the conditions of a jump
// and a jump-at; "other" has a param of its own, stored in the same snapshot.
constexpr std::string_view bound_params =
    "# Songs\n\n## calm\n@tempo param calm 2\n@param calm 0.5\n@param level 1\n@layer lead\n"
    "@jump other if calm == 0.5\n@jump-at 4 other if calm > 1\n\n## other\n@param far 3\n@layer lead\n\n"
    "# Layers\n\n## lead\n@volume param calm 1 @pan param calm -1 1\nbeep 0 0 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Snapshots\n\n## loud\ncalm 1\nfar 9\n\n## quiet\ncalm 0\n";

// False when the jump has no condition and also when its condition tests something other than a
// param, since get_if returns null for any other alternative. The tests can therefore call it on
// any jump without checking the condition first.
bool tests_param(const multisong::Jump& jump, std::string_view name) {
  const auto* param = jump.condition ? std::get_if<multisong::ConditionSource::Param>(&jump.condition->source.kind)
                                     : nullptr;
  return param != nullptr && param->name == name;
}

// Each test starts with the bound document open and the params section as the drawn body. A test
// that needs another document calls open again.
class ParamsPanel : public PublishedPanelTest {
 protected:
  void SetUp() override { open(bound_params); }
  void body() override { ui::params::params_section(app); }
  // The drawings of the glyph on the row of the text, left to right. The headless
  // font lacks the arrows of the buttons, which all draw as its one fallback glyph,
  // so a button is told by its row and place.
  std::vector<Rect> on_row(std::string_view glyph, const Rect& row) const {
    // A glyph belongs to the row when its centre lies within the row's top and bottom, so a
    // drawing that is a little taller than the text still counts.
    std::vector<Rect> found;
    for (std::size_t index = 0; index < count_text(gui.draw_data(), glyph); ++index) {
      const Rect drawn = *shown(glyph, index);
      if (drawn.centre().y >= row.min.y && drawn.centre().y <= row.max.y) found.push_back(drawn);
    }
    // Drawing order need not be screen order, and callers pick a button by its place from the left
    // or the right.
    std::ranges::sort(found, {}, [](const Rect& drawn) { return drawn.min.x; });
    return found;
  }
  // The rightmost such glyph, or nothing when the row has none, so a test asserts the result
  // before it clicks.
  std::optional<Rect> last_on_row(std::string_view glyph, const Rect& row) const {
    const std::vector<Rect> found = on_row(glyph, row);
    if (found.empty()) return std::nullopt;
    return found.back();
  }
};

TEST(ParamRename, ARenameFollowsTheTempoEveryLayerBindingAndEveryCondition) {
  auto model = edit_song::parse(bound_params);
  ASSERT_TRUE(model);
  ASSERT_TRUE(editing::rename_param(*model, "calm", "threat"));
  // The default 0.5 moves to the new name, and the neighbour "level" keeps its value.
  EXPECT_EQ(model->params, (edit_song::ParamValues{{"level", 1.0f}, {"threat", 0.5f}}));
  EXPECT_EQ(model->tempo_param, (multisong::TempoParam{"threat", 2.0f}));
  EXPECT_EQ(model->layers.at(0).volume_param->param, "threat");
  EXPECT_EQ(model->layers.at(0).pan_param->param, "threat");
  EXPECT_TRUE(tests_param(model->jumps.at(0), "threat"));
  EXPECT_TRUE(tests_param(model->jumps_at.at(0).jump, "threat"));
  // A snapshot can hold values for several songs, so renaming one song's param leaves the stored
  // keys alone: "loud" still has "calm".
  EXPECT_EQ(model->snapshots.at("loud").count("calm"), 1u) << "stored values keep their names";
}

TEST(ParamRename, NamesTheTextCannotHoldOrAConditionReadsOtherwiseAreRefused) {
  auto model = edit_song::parse(bound_params);
  ASSERT_TRUE(model);
  // The whole song is compared after each refusal, so a rename that changed the param but gave up
  // before its bindings would show here.
  const edit_song::Song before = *model;
  // The list covers an empty name, white space, words a condition reads as something else, a name
  // another param holds, and the param's present name, which counts as no rename.
  for (const std::string name : {"", "two words", "plays", "random", "level", "calm", "a\tb"}) {
    EXPECT_FALSE(editing::rename_param(*model, "calm", name)) << name;
    EXPECT_EQ(*model, before) << name;
  }
  EXPECT_FALSE(editing::rename_param(*model, "missing", "fresh"));
}

TEST(ParamNames, ANewParamTakesTheFirstFreeNumber) {
  EXPECT_EQ(editing::next_param_name({}), "param1");
  // The gap is filled: with param1 and param3 taken the answer is param2, not param4.
  EXPECT_EQ(editing::next_param_name({{"param1", 1.0f}, {"param3", 1.0f}}), "param2");
}

TEST(TempoChoices, BindingKeepsTheMultiplierFromAnotherParamAndStartsAtOneFromBpm) {
  // Entry 0 is "(bpm)" and entry n stands for params[n - 1], so here 1 is "calm" and 2 is
  // "danger". The result tells whether the binding changed, and picking the current entry returns
  // false.
  const std::vector<std::string> params{"calm", "danger"};
  std::optional<multisong::TempoParam> binding;
  EXPECT_FALSE(ui::params::pick_tempo_entry(binding, 0, params)) << "(bpm) while unbound";
  EXPECT_TRUE(ui::params::pick_tempo_entry(binding, 1, params));
  EXPECT_EQ(binding, (multisong::TempoParam{"calm", 1.0f}));
  // A scale other than the starting 1 shows that the switch to "danger" carries it over.
  binding->scale = 2.0f;
  EXPECT_FALSE(ui::params::pick_tempo_entry(binding, 1, params)) << "the current binding";
  EXPECT_TRUE(ui::params::pick_tempo_entry(binding, 2, params));
  EXPECT_EQ(binding, (multisong::TempoParam{"danger", 2.0f}));
  EXPECT_TRUE(ui::params::pick_tempo_entry(binding, 0, params));
  EXPECT_FALSE(binding);
  // The answer is no entry rather than 0, which would show the tempo as coming from the bpm.
  EXPECT_EQ(ui::params::tempo_entry_of(multisong::TempoParam{"gone", 1.0f}, params), std::nullopt)
      << "a binding to a deleted param selects no entry";
  EXPECT_EQ(ui::params::tempo_entries(params), (std::vector<std::string>{"(bpm)", "calm", "danger"}));
}

TEST(SnapshotNames, WhiteSpaceGoesAndAnEmptyOrTakenNameIsNone) {
  // The last argument of snapshot_name is the index of the row being renamed. Index 0 is "loud",
  // so that name is free for it while "quiet" is taken.
  const std::vector<MixSnapshot> list{{"loud", {}}, {"quiet", {}}};
  // Unlike a param name, a snapshot name with a space is not refused: the space is dropped and the
  // rest is used.
  EXPECT_EQ(ui::params::snapshot_name("very loud", list, 0), "veryloud");
  EXPECT_EQ(ui::params::snapshot_name(" \t", list, 0), std::nullopt);
  EXPECT_EQ(ui::params::snapshot_name("quiet", list, 0), std::nullopt);
  EXPECT_EQ(ui::params::snapshot_name("loud", list, 0), "loud") << "its own name";
}

TEST_F(ParamsPanel, RenamingWithEnterRewritesTheBindingsAndMovesTheLiveValue) {
  // The live 0.75 differs from the default 0.5, so the checks below can tell which value ended up
  // where.
  set_live_param(app, "calm", 0.75f);
  frames();
  retype(shown("calm", 1)->centre(), "threat");  // the tempo combo shows it first
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_TRUE(has_line("@tempo param threat 2")) << published();
  EXPECT_TRUE(has_line("@jump other if threat == 0.5")) << published();
  EXPECT_TRUE(has_line("@param threat 0.5")) << published();
  // The live value must leave the old key and appear under the new one in both the app and the
  // player. The published default stays 0.5.
  EXPECT_FALSE(app.param_values.contains("calm"));
  EXPECT_EQ(app.param_values.at("threat"), 0.75f);
  EXPECT_EQ(app.player.param_overrides().at("threat"), 0.75f);
}

TEST_F(ParamsPanel, ANameWithASpaceLeavesTheParamAndShowsTheOldName) {
  frames();
  const std::string before = published();
  retype(shown("level")->centre(), "two words");
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_EQ(published(), before);
  // After the refusal the field drops the typed text and draws the param's real name again.
  EXPECT_TRUE(shown("level"));
  EXPECT_FALSE(shown("two words"));
}

TEST_F(ParamsPanel, AddingAParamPublishesItAtOne) {
  frames();
  click_at(shown("+ Param")->centre());
  frames();
  // The document has no param1, so that is the first free name.
  EXPECT_TRUE(has_line("@param param1 1")) << published();
}

TEST_F(ParamsPanel, TheTempoRowBindsFromBpmAtOne) {
  // This replaces the document from SetUp with one whose tempo is a plain bpm, so the combo starts
  // at "(bpm)".
  open("# Songs\n\n## calm\n@tempo 120\n@param calm 1\n\n");
  frames();
  click_at(shown("(bpm)")->centre());
  frames();
  // "calm" is also drawn outside the open list. The list's entry is drawn last, hence count - 1.
  click_at(shown("calm", count_text(gui.draw_data(), "calm") - 1)->centre());
  frames();
  EXPECT_TRUE(has_line("@tempo param calm")) << published();
}

TEST_F(ParamsPanel, ResetPutsThePlayerBackToTheDefaultWithoutPublishing) {
  frames();
  const std::string before = published();
  set_live_param(app, "level", 7.0f);
  frames(4);
  EXPECT_TRUE(shown("7.000")) << "a live value beyond the track is shown as it is";
  // The second "default" label marks the row of "level", as "calm" comes before it, and the reset
  // button is the rightmost glyph there.
  const std::optional<Rect> reset = last_on_row("\u21ba", *shown("default", 1));
  ASSERT_TRUE(reset);
  click_at(reset->centre());
  frames();
  EXPECT_FALSE(app.param_values.contains("level"));
  // Reset removes the app's live value but leaves the player an override equal to the default, so
  // the sound goes from 7 back to 1.
  EXPECT_EQ(app.player.param_overrides().at("level"), 1.0f);
  EXPECT_TRUE(shown("1.000", 1)) << "the slider shows the default again";
  EXPECT_EQ(published(), before);
  // Live values are no edit of the document, so neither setting nor resetting one marks it as
  // changed.
  EXPECT_FALSE(app.any_modified());
}

TEST_F(ParamsPanel, OverwritingASnapshotKeepsTheValuesOfOtherSongs) {
  set_live_param(app, "calm", 0.25f);
  frames();
  const std::optional<Rect> overwrite = last_on_row("\u2b07", *shown("loud"));
  ASSERT_TRUE(overwrite);
  click_at(overwrite->centre());
  frames();
  const auto loud = published_model().snapshots.at("loud");
  // "calm" takes its live 0.25 in place of the stored 1, and "level", which has no live value, is
  // added at its default 1. "far" is no param of this song, so its stored 9 stays.
  EXPECT_EQ(loud, (edit_song::ParamValues{{"calm", 0.25f}, {"far", 9.0f}, {"level", 1.0f}}));
  EXPECT_EQ(published_model().snapshots.at("quiet"), (edit_song::ParamValues{{"calm", 0.0f}}));
}

// A value the fade's arithmetic misses by a rounding: a condition that tests the
// param for the snapshot's value holds once the fade has ended.
TEST_F(ParamsPanel, AFadeEndsOnTheSnapshotsOwnValues) {
  // With no fade time the change is complete within the frames that follow the click.
  app.fade_seconds = 0.0f;
  app.set_mix_snapshots({{"soft", {{"calm", 0.2f}, {"level", 0.7f}}}});
  frames();
  const std::vector<Rect> buttons = on_row("\u25b6", *shown("soft"));
  ASSERT_FALSE(buttons.empty());
  // The leftmost glyph on the row starts the fade; the others belong to different buttons.
  click_at(buttons.front().centre());
  frames();
  // The comparison is exact on purpose, because a tolerance would accept the very rounding this
  // test is about.
  EXPECT_EQ(app.current_param_value("calm"), 0.2f);
  EXPECT_EQ(app.current_param_value("level"), 0.7f);
  EXPECT_EQ(app.player.param_overrides().at("calm"), 0.2f);
}

TEST_F(ParamsPanel, ASnapshotRenamedAcrossTheOrderWhileTypingKeepsItsField) {
  frames();
  const ImVec2 field = shown("loud")->centre();
  // "zz" sorts after "quiet" while "loud" sorts before it, so a list that reordered during typing
  // would move the field to another row.
  retype(field, "zz");
  EXPECT_TRUE(has_line("## loud")) << "nothing is committed while typing";
  EXPECT_TRUE(shown("zz"));
  // These letters go to whichever field has the focus. They complete "zztop" only if the field
  // kept its focus and its text through the earlier frames.
  gui.type_text("top");
  frames(1);
  const std::optional<Rect> typed = shown("zztop");
  ASSERT_TRUE(typed) << "the field stays in its row";
  EXPECT_NEAR(typed->centre().y, field.y, 2.0f);
  gui.press_key(SDLK_RETURN);
  frames(3);
  const auto snapshots = published_model().snapshots;
  EXPECT_TRUE(snapshots.contains("zztop"));
  EXPECT_TRUE(snapshots.contains("quiet"));
  EXPECT_FALSE(snapshots.contains("loud"));
  // The stored values travel with the name, including "far", which belongs to the other song.
  EXPECT_EQ(snapshots.at("zztop").at("far"), 9.0f);
}

TEST_F(ParamsPanel, ASnapshotNameTakenByAnotherKeepsTheOldOne) {
  frames();
  retype(shown("loud")->centre(), "quiet");
  gui.press_key(SDLK_RETURN);
  frames(3);
  // Two snapshots remain: the refused rename neither replaces "quiet" nor merges the two.
  EXPECT_EQ(published_model().snapshots.size(), 2u);
  EXPECT_TRUE(published_model().snapshots.contains("loud"));
}

TEST_F(ParamsPanel, HugeDefaultsAndMultipliersPublishTextThatReadsBack) {
  // The values span both signs, a very small magnitude and one just below the largest finite
  // float. Each goes into the default and the tempo's multiplier in one commit. Dereferencing
  // tempo_param relies on the opened song having its tempo bound.
  for (const float value : {1e30f, -1e30f, 1e-30f, 3.4e38f}) {
    commit([&] {
      app.model().params["level"] = value;
      app.model().tempo_param->scale = value;
      app.reserialize();
    });
  }
}

TEST_F(ParamsPanel, TypedNumbersThatAreNoFiniteValueLeaveTheDefault) {
  frames();
  const std::string before = published();
  // "nan" and the infinities are spellings that number parsers commonly accept, "1e999" is too
  // large for a double, and "two" is no number. Each must leave the default at 1.
  for (const std::string_view typed : {"nan", "inf", "-inf", "1e999", "two"}) {
    // The label is looked up anew in every round, and the click lands 40 pixels right of it, on
    // the number field of "level".
    const std::optional<Rect> label = shown("default", 1);
    ASSERT_TRUE(label);
    type_number({label->max.x + 40.0f, label->centre().y}, typed);
    EXPECT_EQ(app.model().params.at("level"), 1.0f) << typed;
  }
  EXPECT_EQ(published(), before);
}

}  // namespace
}  // namespace tavrin::test
