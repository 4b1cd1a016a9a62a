// A layer's effect chain and the layer inspector: what they publish reads back, and
// showing a layer changes nothing.

#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.hpp"
#include "ostrel/track/format/effects.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/effect_chain.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

using ostrel::song::Effect;
namespace chain = ui::inspector::layer;

// Writes the effect as text and parses it again. If parsing fails, the negative lowpass returned
// does not equal the effect passed in by these tests, so the caller's comparison fails too and no
// empty result is read.
Effect read_back(const Effect& effect) {
  const auto read = ostrel::track::format::parse_effect(ostrel::track::format::format_effect(effect), 1);
  EXPECT_TRUE(read) << ostrel::track::format::format_effect(effect);
  return read ? *read : Effect{Effect::Lowpass{-1.0f}};
}

TEST(AddEffectMenu, EveryEntryPublishesTextThatReadsBack) {
  // The count is pinned, so adding or removing a menu entry means changing this number.
  ASSERT_EQ(chain::add_effect_entries().size(), 10u);
  for (const auto& entry : chain::add_effect_entries()) {
    // A preset reverb needs a usable name to read back, so its entry is tested in the form
    // new_preset_effect gives it, "reverb1" when no presets are defined.
    const Effect effect = std::holds_alternative<Effect::PresetReverb>(entry.effect.kind)
                              ? chain::new_preset_effect({})
                              : entry.effect;
    EXPECT_EQ(read_back(effect), effect) << entry.label;
  }
}

TEST(AddEffectMenu, ANewPresetEffectNamesAPreset) {
  EXPECT_EQ(chain::new_preset_effect({}), (Effect{Effect::PresetReverb{"reverb1"}}));
  EXPECT_EQ(chain::new_preset_effect({{"hall", {}}, {"room", {}}}), (Effect{Effect::PresetReverb{"hall"}}));
}

// A name is stored as one word of the effect's text, so a blank inside it, a bare number and an
// empty name are refused, for presets and bound parameters alike. No error returned means the name
// is taken.
TEST(EffectNames, OnlyANameThatReadsBackIsTaken) {
  struct Case {
    Effect effect;
    std::string_view name;
    bool taken;
  };
  const Effect preset{Effect::PresetReverb{"x"}};
  const Effect bound{Effect::LowpassParam{"x", 2000.0f, 200.0f}};
  for (const Case& each : {Case{preset, "hall", true}, Case{preset, "big hall", false}, Case{preset, "5", false},
                           Case{preset, "", false}, Case{bound, "energy", true}, Case{bound, "my param", false},
                           Case{bound, "", false}, Case{bound, "5", false}}) {
    EXPECT_EQ(!chain::effect_name_error(each.effect, each.name), each.taken) << each.name;
  }
}

// The root, loop and lowpass values lie outside the inspector's ranges, and the preset "big" is
// used but never defined. Tests count on the order of the effects: lowpass is 0, reverb is 1.
constexpr std::string_view chain_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n"
    "## lead\n@root 4000\n@loop 128\n@effect lowpass 30000\n@effect reverb big\nsub 0 0 1\n\n"
    "# Sounds\n\n## sub\nsine 1\n";

// Loads the song, selects its first track and brings the Inspector to the front. The focus request
// is still pending when the first frame begins, so a second frame is drawn before a test looks for
// anything.
class LayerInspectorFrames : public EditorTest {
 protected:
  void SetUp() override {
    io::load_path(app, scratch.write("song.track", chain_song));
    app.selection = Selection{Selection::Track{0}};
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Inspector{}};
    frame();
    frame();
  }
  void click(ImVec2 at) {
    gui.click(at, [&] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    });
  }
};

TEST_F(LayerInspectorFrames, ShowingALayerOutsideTheRangesChangesNothing) {
  const std::string text = app.doc.text();
  for (int round = 0; round < 100; ++round) frame();
  // Spaces leave no glyphs in the draw data, so the texts searched for in these tests are written
  // without them.
  EXPECT_TRUE(find_text(gui.draw_data(), "Effects(inorder)"));
  EXPECT_EQ(app.model().layers[0].root, 4000.0f);
  EXPECT_EQ(app.model().layers[0].loop_length, 128.0f);
  EXPECT_TRUE(app.model().reverbs.empty()) << "a missing preset is not defined by being drawn";
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_FALSE(app.any_modified());
}

TEST_F(LayerInspectorFrames, TypingAPresetNameDefinesOnePresetWhenCommitted) {
  // Index 1 picks the second "big" drawn: the combo comes first, then the name field.
  const std::optional<Rect> field = find_text(gui.draw_data(), "big", 1);
  ASSERT_TRUE(field) << "the combo and the name field both show the name";
  click(field->centre());
  gui.press_key(SDLK_a, {.ctrl = true});
  frame();
  // One letter per frame gives "h", "ha" and "hal" each a chance to be published as a preset,
  // which must wait for Enter.
  for (const char key : std::string_view("hall")) {
    gui.type_text(std::string(1, key));
    frame();
    EXPECT_TRUE(app.model().reverbs.empty()) << "nothing defined while typing";
    EXPECT_FALSE(app.any_modified());
  }
  gui.press_key(SDLK_RETURN);
  frame();
  frame();
  ASSERT_EQ(app.model().reverbs.size(), 1u);
  EXPECT_TRUE(app.model().reverbs.contains("hall"));
  EXPECT_EQ(app.model().layers[0].effects[1], (Effect{Effect::PresetReverb{"hall"}}));
  EXPECT_NE(app.doc.text().find("@effect reverb hall"), std::string::npos);
}

TEST_F(LayerInspectorFrames, ThePresetNameFieldSaysItDefinesAPreset) {
  const std::optional<Rect> field = find_text(gui.draw_data(), "big", 1);
  ASSERT_TRUE(field) << "the combo and the name field both show the name";
  EXPECT_FALSE(find_text(gui.draw_data(), "Typeanewnametodefineapresethere"));
  // The hint is a tooltip, so it appears only after the pointer rests on the field and further
  // frames are drawn.
  gui.move_pointer(field->centre());
  frame();
  frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "Typeanewnametodefineapresethere"));
}

TEST_F(LayerInspectorFrames, ABadPresetNameSaysWhyAndPublishesNothing) {
  const std::string text = app.doc.text();
  click(find_text(gui.draw_data(), "big", 1)->centre());
  gui.press_key(SDLK_a, {.ctrl = true});
  frame();
  gui.type_text("big hall");
  frame();
  // The reason shows while the name is still being typed; Enter afterwards must leave the text and
  // the presets as they were.
  EXPECT_TRUE(find_text(gui.draw_data(), "'bighall'must"));
  gui.press_key(SDLK_RETURN);
  frame();
  frame();
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_TRUE(app.model().reverbs.empty());
}

// The list closes with the choice, so the user's next click acts where it lands
// instead of only closing a list no longer shown.
TEST_F(LayerInspectorFrames, AnEffectChosenFromTheListAddsItAndClosesTheList) {
  const std::optional<Rect> combo = find_text(gui.draw_data(), "+Effect");
  ASSERT_TRUE(combo);
  click(combo->centre());
  frame();
  const std::optional<Rect> echo = find_text(gui.draw_data(), "Echo");
  ASSERT_TRUE(echo) << "the list is open";
  click(echo->centre());
  frame();
  ASSERT_EQ(app.model().layers[0].effects.size(), 3u);
  // The new effect goes to the end of the chain, after the lowpass and the reverb, with the menu
  // entry's starting values.
  EXPECT_EQ(app.model().layers[0].effects[2], (Effect{Effect::Echo{0.25f, 0.3f, 0.4f}}));
  // With both flags ImGui ignores the empty name and reports whether any popup is open at any
  // level.
  EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
  EXPECT_FALSE(find_text(gui.draw_data(), "Tremolo"));
}

}  // namespace
}  // namespace tavrin::test
