// The Mixer panel: group volumes in proportion, its rows in whole-editor frames over
// a bus the test pulls by hand.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "playback_rig.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

using ostrel::track::multisong::Layer;
namespace mixer = ui::sheet::mixer;

std::vector<Layer> mixer_layers(std::initializer_list<float> volumes) {
  std::vector<Layer> layers;
  for (const float volume : volumes) {
    Layer layer("l" + std::to_string(layers.size()));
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
  mixer::GroupBalance balance;
  mixer::set_group_volume(layers, {0, 1}, 0.6f, balance);
  EXPECT_FLOAT_EQ(layers[0].volume, 0.6f);
  EXPECT_FLOAT_EQ(layers[1].volume, 0.6f);
}

TEST(MixerGroupMembers, MembersAreLayersNamedInTheGroupInLayerOrder) {
  const std::vector<Layer> layers = mixer_layers({1.0f, 1.0f, 1.0f});
  EXPECT_EQ(mixer::group_members({"g", {"l2", "gone", "l0"}}, layers), (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(mixer::group_members({"g", {"gone"}}, layers).empty());
  EXPECT_EQ(mixer::group_volume({}, layers), 0.0f);
}

TEST(MixerGroupNames, ANewGroupTakesTheFirstFreeNumber) {
  EXPECT_EQ(mixer::new_group_name({}), "Group 1");
  EXPECT_EQ(mixer::new_group_name({{"Group 1", {}}, {"Group 3", {}}}), "Group 2");
}

constexpr std::string_view mixer_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer drums\n@layer bass\n\n# Layers\n\n"
    "## drums\n@volume 0.2\nbeep 0 0 32\n\n## bass\n@volume 0.8\n@effect lowpass 30000\nbeep 0 -12 32\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

class MixerPanel : public PlaybackTest {
 protected:
  void SetUp() override {
    load(mixer_song);
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Mixer{}};
    frame();
    frame();
  }

  // The button with that text in the row of the layer's name, right of it.
  std::optional<Rect> in_row(std::string_view layer, std::string_view text) {
    const std::optional<Rect> name = find_text(gui.draw_data(), layer);
    if (!name) return std::nullopt;
    for (std::size_t index = 0; index < count_text(gui.draw_data(), text); ++index) {
      const Rect found = *find_text(gui.draw_data(), text, index);
      if (found.min.x > name->max.x && std::abs(found.centre().y - name->centre().y) < 4.0f) return found;
    }
    return std::nullopt;
  }
};

TEST_F(MixerPanel, ShowingItChangesNothing) {
  const std::string text = app.doc.text();
  for (int round = 0; round < 100; ++round) frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "Master"));
  EXPECT_TRUE(in_row("bass", "fx1")) << "the cutoff of 30000 is shown as it is";
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_FALSE(app.any_modified());
}

TEST_F(MixerPanel, MuteWhilePausedKeepsThePause) {
  start();
  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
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
  std::set<Instant> starts{*app.play_started};
  gui.move_pointer(pan->centre());
  step();
  gui.set_button(ImGuiMouseButton_Left, true);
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
  gui.press_key(SDLK_END);
  frame();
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
  EXPECT_EQ(written_names.count("Group 1xy"), 0u);
}

TEST_F(MixerPanel, TheMasterSliderSetsThePlayersGain) {
  const std::optional<Rect> percent = find_text(gui.draw_data(), "85%");
  ASSERT_TRUE(percent) << "0.5 shows as 85 %";
  click({percent->min.x - 12.0f, percent->centre().y});
  EXPECT_LT(app.master_volume, 0.5f);
  EXPECT_EQ(app.player.master_volume(), app.master_volume);
}

}  // namespace
}  // namespace tavrin::test
