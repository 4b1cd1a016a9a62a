// The Mixer panel: group volumes in proportion, its rows in whole-editor frames over
// a bus the test pulls by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "brevik/accessibility.hpp"
#include "panel_fixture.hpp"
#include "playback_rig.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "tavrin/ui/toolbar/level_meter.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

using ostrel::track::multisong::Layer;
namespace mixer = ui::sheet::mixer;

// Builds one layer for each volume, named by its position: "l0", "l1" and so on. The group tests
// refer to layers by these names.
std::vector<Layer> mixer_layers(std::initializer_list<float> volumes) {
  std::vector<Layer> layers;
  for (const float volume : volumes) {
    std::string name = "l";
    name += std::to_string(layers.size());
    Layer layer(name);
    layer.volume = volume;
    layers.push_back(layer);
  }
  return layers;
}

TEST(MixerGroupVolume, TheLoudestTakesTheTargetAndTheOthersFollowInProportion) {
  struct Case {
    float target;
    float quiet;
    float loud;
  };
  // The volumes 0.2 and 0.8 stand at 1 to 4, so a target of 1.5 gives 0.375 and 1.5. A target
  // above 1 is passed on as it is.
  for (const Case& each : {Case{0.4f, 0.1f, 0.4f}, Case{1.5f, 0.375f, 1.5f}, Case{0.8f, 0.2f, 0.8f}}) {
    std::vector<Layer> layers = mixer_layers({0.2f, 0.8f});
    mixer::GroupBalance balance;
    mixer::set_group_volume(layers, {0, 1}, each.target, balance);
    EXPECT_FLOAT_EQ(layers[0].volume, each.quiet) << each.target;
    EXPECT_FLOAT_EQ(layers[1].volume, each.loud) << each.target;
  }
}

TEST(MixerGroupVolume, ThroughSilenceAndBackTheBalanceStays) {
  std::vector<Layer> layers = mixer_layers({0.2f, 0.8f, 0.5f});
  mixer::GroupBalance balance;
  // At zero both volumes are equal and no longer hold the ratio of 1 to 4; it survives only in
  // `balance`. The same object therefore has to be passed to both calls.
  mixer::set_group_volume(layers, {0, 1}, 0.0f, balance);
  EXPECT_EQ(layers[0].volume, 0.0f);
  EXPECT_EQ(layers[1].volume, 0.0f);
  mixer::set_group_volume(layers, {0, 1}, 0.4f, balance);
  EXPECT_FLOAT_EQ(layers[0].volume, 0.1f);
  EXPECT_FLOAT_EQ(layers[1].volume, 0.4f);
  EXPECT_EQ(layers[2].volume, 0.5f) << "not a member";
}

TEST(MixerGroupVolume, SilentMembersWithoutAKnownBalanceTakeTheTarget) {
  std::vector<Layer> layers = mixer_layers({0.0f, 0.0f});
  // With both volumes at zero and an empty balance there is no ratio to keep, so the members are
  // treated as equals.
  mixer::GroupBalance balance;
  mixer::set_group_volume(layers, {0, 1}, 0.6f, balance);
  EXPECT_FLOAT_EQ(layers[0].volume, 0.6f);
  EXPECT_FLOAT_EQ(layers[1].volume, 0.6f);
}

TEST(MixerGroupMembers, MembersAreLayersNamedInTheGroupInLayerOrder) {
  const std::vector<Layer> layers = mixer_layers({1.0f, 1.0f, 1.0f});
  // The group lists "l2" before "l0", yet the indices come out ascending, and the unknown name is
  // skipped.
  EXPECT_EQ(mixer::group_members({"g", {"l2", "gone", "l0"}}, layers), (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(mixer::group_members({"g", {"gone"}}, layers).empty());
  EXPECT_EQ(mixer::group_volume({}, layers), 1.0f) << "a group without members stands at full volume";
}

// A document shows the groups with a member among its layers and those waiting for
// their first member, not the groups of another document's layers.
TEST(MixerGroupsShown, AGroupOfAnotherDocumentsLayersIsHidden) {
  const std::vector<Layer> layers = mixer_layers({1.0f, 1.0f});
  const std::vector<settings::LayerGroup> groups = {
      {"elsewhere", {"lead"}}, {"band", {"lead", "l1"}}, {"Group 1", {}}, {"gone", {"gone"}}};
  // The results are indices into the full list of groups. "band" counts because one of its names,
  // "l1", is a layer here; "gone" has a name but no layer to match it, unlike the empty "Group 1".
  EXPECT_EQ(mixer::shown_groups(groups, layers), (std::vector<std::size_t>{1, 2}));
}

TEST(MixerGroupNames, ANewGroupTakesTheFirstFreeNumber) {
  EXPECT_EQ(mixer::new_group_name({}), "Group 1");
  // Numbers 1 and 3 are taken, so the gap is filled. Counting the groups and adding one would give
  // "Group 3" a second time.
  EXPECT_EQ(mixer::new_group_name({{"Group 1", {}}, {"Group 3", {}}}), "Group 2");
}

// The two notes last 32 beats, 16 seconds at this tempo, so the playback tests do not run out of
// sound. The volumes 0.2 and 0.8 give the group tests their ratio of 1 to 4.
constexpr std::string_view mixer_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer drums\n@layer bass\n\n# Layers\n\n"
    "## drums\n@volume 0.2\nbeep 0 0 32\n\n## bass\n@volume 0.8\n@effect lowpass 30000\nbeep 0 -12 32\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

// Draws the whole editor, so a layer's name can appear outside the mixer as well. The helpers
// therefore find controls by their row, and most clicks are followed by a frame that applies them.
class MixerPanel : public PlaybackTest {
 protected:
  void SetUp() override {
    load(mixer_song);
    // Showing the panel is a request that a later frame takes up, hence the two frames before a
    // test looks for its text.
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Mixer{}};
    frame();
    frame();
  }

  std::optional<Rect> in_row(std::string_view row, std::string_view text) const {
    return find_in_row(gui.draw_data(), row, text);
  }
  // The mixer's drawing of the layer's or group's name: the one with a mute on its row.
  std::optional<Rect> name_in_mixer(std::string_view name) const {
    const std::optional<Rect> mute = in_row(name, "M");
    if (!mute) return std::nullopt;
    for (std::size_t index = 0; index < count_text(gui.draw_data(), name); ++index) {
      const Rect found = *find_text(gui.draw_data(), name, index);
      // Of the drawings of the name, the one wanted is level with the mute button to within 4
      // pixels and ends to the left of it.
      if (std::abs(found.centre().y - mute->centre().y) < 4.0f && found.max.x < mute->min.x) return found;
    }
    return std::nullopt;
  }
  // A click on the drawn text, Shift held when asked, and a frame to apply it.
  void click_on(const std::optional<Rect>& text, uikit::Modifiers held = {}) {
    // A failed assertion leaves this helper but not the test that called it, so the test goes on
    // without the click.
    ASSERT_TRUE(text);
    // Shift goes down before the click and comes up after it, so that it is held for the whole
    // press. Other modifiers in `held` are ignored.
    if (held.shift) gui.hold_key(SDLK_LSHIFT, held);
    gui.click(text->centre(), view());
    if (held.shift) gui.release_key(SDLK_LSHIFT);
    frame();
  }
  void click_name(std::string_view name, uikit::Modifiers held = {}) { click_on(name_in_mixer(name), held); }
  void click_in_row(std::string_view row, std::string_view text, uikit::Modifiers held = {}) {
    click_on(in_row(row, text), held);
  }
  using PlaybackTest::click;
  void click(std::string_view text) { click_on(find_text(gui.draw_data(), text)); }
  HeadlessGui::View view() {
    return [this] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    };
  }
  // The field is found by the value it shows now, with two decimals, so a caller has to know the
  // value before it is replaced.
  void type_in_row(std::string_view row, std::string_view shown_value, std::string_view typed) {
    const std::optional<Rect> found = in_row(row, shown_value);
    ASSERT_TRUE(found) << row << " " << shown_value;
    type_number(gui, view(), found->centre(), typed);
  }
  // Takes a pointer to a member, so that one helper reads both the mute and the solo flags, in
  // layer order.
  std::vector<bool> flags(bool Layer::*flag) const {
    std::vector<bool> out;
    for (const Layer& layer : app.model().layers) out.push_back(layer.*flag);
    return out;
  }
  bool published_has(std::string_view line) const { return app.doc.text().find(line) != std::string::npos; }
  // Whether the meter of the layer's row, just before its "fx" menu, shows a level:
  // a fill or a peak tick over its dark background.
  bool meter_lit(std::string_view layer) const {
    const std::optional<Rect> fx = in_row(layer, "fx");
    EXPECT_TRUE(fx) << layer;
    if (!fx) return false;
    const ImDrawData& drawn = gui.draw_data();
    // Looks through the vertices of the last frame for a level colour within 8 pixels of the row's
    // middle and less than 56 pixels left of "fx". The height keeps out the meters of other rows.
    // The background colour does not count, so an empty meter reads as dark.
    for (int list = 0; list < drawn.CmdListsCount; ++list) {
      for (const ImDrawVert& vertex : drawn.CmdLists[list]->VtxBuffer) {
        const bool level_colour = vertex.col == ui::toolbar::meter_green || vertex.col == ui::toolbar::meter_amber ||
                                  vertex.col == ui::toolbar::meter_red || vertex.col == ui::toolbar::meter_tick;
        if (level_colour && std::abs(vertex.pos.y - fx->centre().y) < 8.0f && vertex.pos.x < fx->min.x &&
            vertex.pos.x > fx->min.x - 56.0f) {
          return true;
        }
      }
    }
    return false;
  }
};

TEST_F(MixerPanel, ShowingItChangesNothing) {
  const std::string text = app.doc.text();
  // A control that fits its value into its own range could write it back just by being drawn. The
  // cutoff of 30000 is there to reveal that, and repeated frames would add up any drift.
  for (int round = 0; round < 100; ++round) frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "Master"));
  EXPECT_TRUE(in_row("bass", "fx1")) << "the cutoff of 30000 is shown as it is";
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_FALSE(app.any_modified());
}

TEST_F(MixerPanel, ARowsMeterShowsTheSoundOfItsLayerOnlyWhileItSounds) {
  start();
  play_for(0.3);
  EXPECT_TRUE(meter_lit("drums"));
  EXPECT_TRUE(meter_lit("bass"));
  app.toggle_play_pause();
  play_for(0.1);
  EXPECT_FALSE(meter_lit("drums")) << "paused, nothing sounds";
  EXPECT_FALSE(meter_lit("bass"));
  app.toggle_play_pause();
  play_for(0.3);
  EXPECT_TRUE(meter_lit("drums"));

  // Another document, opened while this song plays on, has a mixer of its own.
  constexpr std::string_view other =
      "# Songs\n\n## other\n@tempo 120\n@layer keys\n\n# Layers\n\n## keys\nbeep 0 0 32\n\n"
      "# Sounds\n\n## beep\nsine 1\n";
  // The first song goes on sounding under a different document. If meters were matched by a
  // layer's position alone, "keys" would show the level of "drums".
  load(other, "other.track");
  play_for(0.2);
  ASSERT_TRUE(app.transport_running());
  EXPECT_FALSE(meter_lit("keys"));
}

TEST_F(MixerPanel, MuteWhilePausedKeepsThePause) {
  start();
  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
  // A restart would give playback a new start time, so an unchanged value shows that the mute left
  // the paused playback alone.
  const auto started = app.play_started;
  const std::optional<Rect> mute = in_row("drums", "M");
  ASSERT_TRUE(mute);
  click(mute->centre());
  EXPECT_TRUE(app.model().layers[0].mute);
  EXPECT_TRUE(app.play_started) << "not stopped";
  EXPECT_TRUE(app.player.is_paused());
  EXPECT_EQ(app.play_started, started);
  app.toggle_play_pause();
  EXPECT_FALSE(app.player.is_paused()) << "resuming plays the new mix";
}

TEST_F(MixerPanel, APanDragRestartsPlaybackOnceOnRelease) {
  start();
  const std::optional<Rect> pan = in_row("drums", "0.00");
  ASSERT_TRUE(pan);
  // The set collects the distinct start times, so its size is one more than the number of restarts
  // seen. Each read needs playback to be running.
  std::set<Instant> starts{*app.play_started};
  gui.move_pointer(pan->centre());
  step();
  gui.set_button(ImGuiMouseButton_Left, true);
  // The pointer moves 3 pixels in each of ten steps, so a restart for each change of the value
  // would show up as several start times.
  for (int move = 1; move <= 10; ++move) {
    gui.move_pointer({pan->centre().x + 3.0f * move, pan->centre().y});
    step();
    starts.insert(*app.play_started);
  }
  EXPECT_EQ(starts.size(), 1u) << "no restart while the pan is dragged";
  gui.set_button(ImGuiMouseButton_Left, false);
  step();
  step();
  starts.insert(*app.play_started);
  EXPECT_GT(app.model().layers[0].pan, 0.0f);
  EXPECT_EQ(starts.size(), 2u) << "one restart for the drag";
}

TEST_F(MixerPanel, RenamingAGroupWritesTheSettingsOnce) {
  app.settings.groups = {{"Group 1", {"drums", "bass"}}};
  frame();
  frame();
  std::set<std::string> written_names;
  const std::optional<Rect> field = find_text(gui.draw_data(), "Group1");
  ASSERT_TRUE(field);
  click(field->centre());
  // The cursor goes to the end so that the letters are appended to the name.
  gui.press_key(SDLK_END);
  frame();
  // One letter is typed per frame, so that a name stored on each keystroke would be seen between
  // them.
  for (const char key : std::string_view("xy")) {
    gui.type_text(std::string(1, key));
    frame();
    written_names.insert(app.saved_settings.groups.empty() ? "" : app.saved_settings.groups[0].name);
    EXPECT_EQ(app.settings.groups[0].name, "Group 1") << "not per keystroke";
  }
  gui.press_key(SDLK_RETURN);
  for (int settle = 0; settle < 3; ++settle) frame();
  EXPECT_EQ(app.settings.groups[0].name, "Group 1xy");
  EXPECT_EQ(app.saved_settings.groups[0].name, "Group 1xy");
  // The set was filled only before Return, so the finished name must be missing from it: the
  // settings had not been saved with it while the field was being edited.
  EXPECT_EQ(written_names.count("Group 1xy"), 0u);
}

TEST_F(MixerPanel, TheMasterSliderSetsThePlayersGain) {
  const std::optional<Rect> percent = find_text(gui.draw_data(), "85%");
  ASSERT_TRUE(percent) << "0.5 shows as 85 %";
  // The percentage is drawn over the slider, and a click sets the value at the pointer. A point
  // just left of the text lies below the present volume.
  click({percent->min.x - 12.0f, percent->centre().y});
  EXPECT_LT(app.master_volume, 0.5f);
  EXPECT_EQ(app.player.master_volume(), app.master_volume);
}

TEST_F(MixerPanel, AClickOnANameComposesIntoItAndShiftClicksToggleItsVisibility) {
  click_name("bass");
  EXPECT_EQ(app.selected_tracks, (std::set<std::size_t>{1}));
  EXPECT_EQ(app.focused_track, 1u);
  EXPECT_EQ(app.selection, (Selection{Selection::Track{1}}));
  struct Step {
    std::string_view layer;
    std::set<std::size_t> visible;
  };
  // Starting from bass alone, Shift on drums adds it, Shift on drums again takes it away, and
  // Shift on bass leaves the set empty. The steps build on one another, so their order matters.
  for (const Step& step : {Step{"drums", {0, 1}}, Step{"drums", {1}}, Step{"bass", {}}}) {
    click_name(step.layer, {.shift = true});
    EXPECT_EQ(app.selected_tracks, step.visible) << step.layer;
  }
  click_name("bass");
  ASSERT_EQ(app.selected_tracks, (std::set<std::size_t>{1}));
  click("All");
  // Showing all layers is stored as an empty set, not as a set of each index.
  EXPECT_TRUE(app.selected_tracks.empty());
}

TEST_F(MixerPanel, SoloIsExclusiveUnlessShiftIsHeld) {
  click_in_row("drums", "S");
  // The plain click takes the solo away from drums as well as giving it to bass.
  click_in_row("bass", "S");
  EXPECT_EQ(flags(&Layer::solo), (std::vector<bool>{false, true}));
  click_in_row("drums", "S", {.shift = true});
  EXPECT_EQ(flags(&Layer::solo), (std::vector<bool>{true, true}));
  EXPECT_TRUE(published_has("@solo true"));
  click("Clear M/S");
  EXPECT_EQ(flags(&Layer::solo), (std::vector<bool>{false, false}));
  // A solo that is off leaves no trace in the text; it is not written as false.
  EXPECT_FALSE(published_has("@solo"));
}

TEST_F(MixerPanel, AGroupsMuteAndSoloSetEveryMember) {
  app.settings.groups = {{"band", {"drums", "bass", "gone"}}};
  frame();
  EXPECT_TRUE(in_row("band", "2layers")) << "a name that matches no layer is no member";
  click_in_row("band", "M");
  EXPECT_EQ(flags(&Layer::mute), (std::vector<bool>{true, true}));
  click_in_row("band", "S");
  EXPECT_EQ(flags(&Layer::solo), (std::vector<bool>{true, true}));
  EXPECT_TRUE(published_has("@mute true @solo true"));
  // With each member already muted, the same button takes the mute off again.
  click_in_row("band", "M");
  EXPECT_EQ(flags(&Layer::mute), (std::vector<bool>{false, false}));
}

// The panel alone in a window wide enough for every control of a layer row.
class MixerWindow : public PanelTest {
 protected:
  void SetUp() override {
    io::load_path(app, scratch.write("song.track", mixer_song));
    frames();
  }
  void body() override {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    mixer::mixer_content(app, brevik::Rect{at, {at.x + room.x, at.y + room.y}});
  }
  // Opens the layer's group list, showing `current`, and picks the entry drawn last.
  void pick_group(std::string_view layer, std::string_view current, std::string_view entry) {
    const std::optional<Rect> list = find_in_row(gui.draw_data(), layer, current);
    ASSERT_TRUE(list) << layer << " " << current;
    gui.click(list->centre(), view());
    frames(1);
    // The last drawing of the text is picked because a group's name can also stand in its own row,
    // while the open list is drawn on top, after the rows.
    click(entry, ImGuiMouseButton_Left, true);
    frames();
  }
};

TEST_F(MixerWindow, AddingGroupsNumbersThemAndALayersChoiceMovesItBetweenThem) {
  EXPECT_FALSE(find_in_row(gui.draw_data(), "bass", "\u2014")) << "no group list without groups";
  click("+ Group");
  click("+ Group");
  frames();
  ASSERT_EQ(app.settings.groups.size(), 2u);
  EXPECT_EQ(app.settings.groups[0].name, "Group 1");
  EXPECT_EQ(app.settings.groups[1].name, "Group 2");
  pick_group("bass", "\u2014", "Group 2");
  EXPECT_EQ(app.settings.groups[1].layers, (std::vector<std::string>{"bass"}));
  // The list now shows "Group 2", so it is found by that text. A pick has to take the layer out of
  // its former group as well, and the dash takes it out without adding it elsewhere.
  pick_group("bass", "Group2", "Group 1");
  EXPECT_TRUE(app.settings.groups[1].layers.empty());
  EXPECT_EQ(app.settings.groups[0].layers, (std::vector<std::string>{"bass"}));
  pick_group("bass", "Group1", "\u2014");
  EXPECT_TRUE(app.settings.groups[0].layers.empty());
}

// A new group reads full volume; a group of another document's layers is neither a
// row nor an entry of a layer's list, and a pick after it still reaches its group.
TEST_F(MixerWindow, ANewGroupStandsAtFullVolumeAndAnotherDocumentsGroupStaysAway) {
  app.settings.groups = {{"elsewhere", {"lead"}}};
  click("+ Group");
  frames();
  ASSERT_EQ(app.settings.groups.size(), 2u);
  EXPECT_EQ(app.settings.groups[1].name, "Group 1");
  EXPECT_TRUE(find_in_row(gui.draw_data(), "Group 1", "1.00")) << "the new group's volume";
  EXPECT_FALSE(find_text(gui.draw_data(), "elsewhere")) << "another document's group";
  pick_group("bass", "\u2014", "Group 1");
  // The hidden group holds index 0 of the settings, so the list's entries and the settings'
  // indices do not line up. Using the entry's position directly could change the wrong group.
  EXPECT_EQ(app.settings.groups[1].layers, (std::vector<std::string>{"bass"}));
  EXPECT_EQ(app.settings.groups[0].layers, (std::vector<std::string>{"lead"}));
}

TEST_F(MixerWindow, RemovingTheGroupARowShowedShowsItInNone) {
  // "keys" is there so that a group remains after "band" is removed; without any groups the
  // layer's row has no group list to show a dash in.
  app.settings.groups = {{"band", {"bass"}}, {"keys", {}}};
  frames();
  ASSERT_TRUE(find_in_row(gui.draw_data(), "bass", "band"));
  click("\u00d7");
  frames();
  EXPECT_TRUE(find_in_row(gui.draw_data(), "bass", "\u2014"));
}

TEST_F(MixerPanel, AddingALayerComposesIntoIt) {
  click("+ Layer");
  ASSERT_EQ(app.model().layers.size(), 3u);
  // The new layer is appended, so it has index 2, and it replaces the set of selected tracks
  // instead of joining it.
  EXPECT_EQ(app.focused_track, 2u);
  EXPECT_EQ(app.selected_tracks, (std::set<std::size_t>{2}));
  EXPECT_TRUE(published_has("@layer " + app.model().layers[2].name));
}

TEST_F(MixerPanel, AGroupKeepsItsBalanceWhenAGroupBeforeItIsRemoved) {
  app.settings.groups = {{"quiet", {}}, {"band", {"drums", "bass"}}};
  frame();
  // Typing 0 silences both members, so from here on their ratio is held only by the remembered
  // balance.
  type_in_row("band", "0.80", "0");
  ASSERT_EQ(app.model().layers[1].volume, 0.0f);
  // Removing "quiet" moves "band" from index 1 to index 0. A balance remembered by index would be
  // lost or given to another group, and both layers would then come back at 0.4.
  click_in_row("quiet", "\u00d7");
  ASSERT_EQ(app.settings.groups.size(), 1u);
  type_in_row("band", "0.00", "0.4");
  EXPECT_FLOAT_EQ(app.model().layers[0].volume, 0.1f);
  EXPECT_FLOAT_EQ(app.model().layers[1].volume, 0.4f);
}

TEST_F(MixerPanel, ARenamedGroupTakesItsBalanceAlong) {
  app.settings.groups = {{"band", {"drums", "bass"}}};
  frame();
  type_in_row("band", "0.80", "0");
  const std::optional<Rect> field = find_text(gui.draw_data(), "band");
  ASSERT_TRUE(field);
  gui.click(field->centre(), view());
  gui.press_key(SDLK_END);
  frame();
  gui.type_text("s");
  frame();
  // The name is taken over on Return. The balance learned under "band" has to be found under
  // "bands", or the volumes below would come back equal instead of as 0.1 and 0.4.
  gui.press_key(SDLK_RETURN);
  frame();
  frame();
  ASSERT_EQ(app.settings.groups[0].name, "bands");
  type_in_row("bands", "0.00", "0.4");
  EXPECT_FLOAT_EQ(app.model().layers[0].volume, 0.1f);
  EXPECT_FLOAT_EQ(app.model().layers[1].volume, 0.4f);
}

TEST_F(MixerPanel, EveryLayerControlIsDescribedWithItsNameAndState) {
  using brevik::accessibility::Description;
  using brevik::accessibility::Role;
  // One button is switched on first, so that the selected state has to differ between controls; a
  // description that ignored it would fail for "drums mute".
  click_in_row("drums", "M");
  std::vector<std::pair<Role, std::string>> seen;
  for (const Description& description : brevik::accessibility::described()) {
    seen.emplace_back(description.role, description.label);
    EXPECT_EQ(description.selected, description.label == "drums mute") << description.label;
    if (description.label == "bass volume") {
      EXPECT_FLOAT_EQ(static_cast<float>(description.value), 0.8f);
    }
    EXPECT_GT(description.rect.width(), 0.0f) << description.label;
  }
  const std::vector<std::pair<Role, std::string>> expected{
      {Role::Button, "drums mute"}, {Role::Button, "drums solo"}, {Role::Slider, "drums volume"},
      {Role::Slider, "drums pan"},  {Role::Button, "drums fx"},   {Role::Button, "bass mute"},
      {Role::Button, "bass solo"},  {Role::Slider, "bass volume"}, {Role::Slider, "bass pan"},
      {Role::Button, "bass fx"}};
  // Comparing the whole list fixes the reading order, layer by layer from mute to fx, and shows
  // that nothing else in the frame is described. A new described control has to be added here.
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace tavrin::test
