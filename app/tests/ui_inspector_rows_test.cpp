// The inspector's row widgets drawn on their own over values the test holds.

#include <gtest/gtest.h>

#include <functional>

#include "panel_fixture.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/ui/inspector/note_rows.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "tavrin/ui/inspector/subtrack_fields.hpp"

namespace tavrin::test {
namespace {

namespace inspector = ui::inspector;

// A test sets rows to a function that draws one widget over its own local values, runs frames and
// then looks at the values, at the drawn text and at changed.
class InspectorRows : public PanelTest {
 protected:
  void body() override {
    // The flag gathers over frames and is never cleared here, so a check that nothing changed has
    // to come before the first real edit of a test.
    if (rows) changed |= rows();
  }

  std::function<bool()> rows;
  bool changed = false;
  // The id stays the same from frame to frame, which lets ImGui follow a press or a drag across
  // them.
  const uikit::WidgetId scope = uikit::WidgetId::of("rows-test");

  void drag_after(std::string_view label, float travel) {
    const auto found = find_text(gui.draw_data(), label);
    ASSERT_TRUE(found) << label;
    // The drag starts 30 pixels right of the label, inside the field that follows it on the row.
    drag_sideways({found->max.x + 30.0f, found->centre().y}, travel);
  }

  void pick(std::string_view shown, std::string_view entry) {
    // The first click opens the list, and a frame has to pass before its entry can be found and
    // clicked.
    click(shown);
    frames(1);
    click(entry, ImGuiMouseButton_Left, true);
    frames(1);
  }
};

// Rows in a narrow inspector, where a row's extra controls go on in a line of their
// own, and the top of the text below them.
class NarrowInspectorRows : public InspectorRows {
 protected:
  void narrow(const std::function<bool()>& drawn) {
    // The drawing function is captured by copy because the lambda is stored in rows and runs after
    // narrow() has returned.
    rows = [drawn] {
      // The child window is 220 pixels wide whatever the size of the panel, and that forces the
      // row's extra controls onto a second line.
      ImGui::BeginChild("narrow", {220.0f, 600.0f});
      const bool edited = drawn();
      ImGui::TextUnformatted("below");
      ImGui::EndChild();
      return edited;
    };
  }
  float below() const {
    const auto found = find_text(gui.draw_data(), "below");
    // Missing text gives -1, so the tests first assert a position above 0; otherwise two missing
    // texts would compare as equal.
    return found ? found->min.y : -1.0f;
  }
};

// Setting a glide brings in its ease toggles; the rows below keep their places, so
// the next press lands where the pointer aimed.
TEST_F(NarrowInspectorRows, RowsBelowKeepTheirPlacesWhenAGlideIsSet) {
  ostrel::song::Note note = ostrel::song::Note::flat("synth", 0, 0, 1);
  narrow([&] {
    return inspector::note_fields({scope, scope.with("lyric"), "", scope.with("articulation")}, note);
  });
  frames();
  const float before_glide = below();
  ASSERT_GT(before_glide, 0.0f);
  // The curve is set on the note directly, not by a drag, so only the drawing of the row can move
  // the text below it.
  note.set_pitch_curve(ostrel::waveform::ramp_curve(3.0f, true, true));
  frames();
  EXPECT_EQ(below(), before_glide) << "a glide";
}

// A release set or cleared while the pointer is over the panel brings in or takes
// away no row: the rows below keep their places until the pointer leaves, and then
// follow the stage.
TEST_F(NarrowInspectorRows, RowsBelowAReleaseKeepTheirPlacesWhileThePointerIsOverThem) {
  ostrel::song::EnvelopeStage release;
  narrow([&] { return inspector::sound::envelope_row(scope, "release", release, 4.0f); });
  // The first point lies inside the child window of 220 by 600, the second beyond both its width
  // and its height.
  const ImVec2 over_panel{100.0f, 40.0f};
  const ImVec2 outside{600.0f, 650.0f};
  // The pointer is put in place before the first measurement, so that the release is set while the
  // layout is already being held.
  gui.move_pointer(over_panel);
  frames();
  const float instant = below();
  ASSERT_GT(instant, 0.0f);

  release.seconds = 0.5f;
  frames();
  EXPECT_EQ(below(), instant) << "set under the pointer";
  gui.move_pointer(outside);
  frames();
  const float timed = below();
  EXPECT_GT(timed, instant) << "the ease toggles come once the pointer has left";

  // The pointer returns before the release is cleared: now the taller layout is the one held, and
  // it shrinks only after the pointer leaves again.
  gui.move_pointer(over_panel);
  frames();
  release.seconds = 0.0f;
  frames();
  EXPECT_EQ(below(), timed) << "cleared under the pointer";
  gui.move_pointer(outside);
  frames();
  EXPECT_EQ(below(), instant);
}

TEST_F(InspectorRows, AModulationWithASilentRateIsShownAsItIs) {
  // The values are the waveform, the rate and the depth: a depth of 0.5 that cannot be heard
  // because its rate is 0.
  ostrel::song::Modulation wobble{"", 0.0f, 0.5f};
  rows = [&] { return inspector::modulation_row(scope, "vibrato", wobble, 12.0f, {}); };
  frames(10);
  EXPECT_EQ(wobble.rate, 0.0f) << "drawing never sets the rate";
  EXPECT_FALSE(changed);
  EXPECT_TRUE(shows("sine")) << "an empty waveform shows as sine";
}

TEST_F(InspectorRows, RaisingTheDepthFromZeroGivesASilentRateFiveHertz) {
  ostrel::song::Modulation wobble{"", 0.0f, 0.0f};
  rows = [&] { return inspector::modulation_row(scope, "vibrato", wobble, 12.0f, {}); };
  frames();
  EXPECT_FALSE(shows("rate 0")) << "with depth 0 only the depth field shows";
  // The drag raises the depth from 0, and the rate, being 0 too, becomes 5 in the same edit so
  // that the modulation can be heard.
  drag_after("vibrato", 50.0f);
  EXPECT_GT(wobble.depth, 0.0f);
  EXPECT_EQ(wobble.rate, 5.0f);
  EXPECT_TRUE(changed);
}

TEST_F(InspectorRows, PickingTheWaveformStoresItsNameEvenWhenItIsTheCurrentOne) {
  ostrel::song::Modulation wobble{"", 5.0f, 1.0f};
  const std::vector<std::string> waves{"buzz"};
  rows = [&] { return inspector::modulation_row(scope, "tremolo", wobble, 1.0f, waves); };
  frames();
  // The list shows sine for the empty name, so this pick looks like no change, yet it stores the
  // name and reports an edit.
  pick("sine", "sine");
  EXPECT_EQ(wobble.shape, "sine");
  EXPECT_TRUE(changed);
  pick("sine", "buzz");
  EXPECT_EQ(wobble.shape, "buzz");
}

TEST_F(InspectorRows, TheSlideAmountShowsOnlyWhileTheTimeIsAboveZero) {
  float amount = 0.0f;
  float time = 0.0f;
  rows = [&] {
    bool slid = false;
    // slide_row reports an edit through the flag it is given and not by its result, so the lambda
    // hands the flag on.
    inspector::slide_row(scope, slid, {amount, time});
    return slid;
  };
  frames();
  EXPECT_FALSE(shows("amount"));
  time = 0.5f;
  frames();
  EXPECT_TRUE(shows("amount"));
}

TEST_F(InspectorRows, AnAbsentOptionalValueTakesNoSpaceAndTheCrossRemovesIt) {
  std::optional<float> value;
  rows = [&] { return inspector::optional_field(scope, "pitch", value, 0.5f); };
  frames();
  EXPECT_FALSE(shows("pitch"));
  value = 2.0f;
  frames();
  EXPECT_TRUE(shows("pitch"));
  click("\u00d7");
  EXPECT_FALSE(value);
  EXPECT_TRUE(changed);
}

TEST_F(InspectorRows, ASubtrackPlacementShowsItsEmptyChoicesAndPickingThemChangesNothing) {
  ostrel::song::SubtrackInstance placement;
  placement.layer = "bass";
  const std::vector<std::string> layers{"bass", "drums"};
  const std::vector<std::string> sounds{"beep"};
  const std::vector<std::string> tunings{"just"};
  const std::vector<std::string> scales{"minor"};
  rows = [&] {
    return inspector::subtrack_fields(scope, {0, 0}, placement, {layers, sounds, tunings, scales});
  };
  frames();
  EXPECT_TRUE(shows("(each note's own)"));
  EXPECT_TRUE(shows("(host's)"));
  EXPECT_TRUE(shows("(none)"));
  // Picking the empty choice while the value is already empty must not report an edit. This comes
  // first because changed stays true after the pick of "just".
  pick("(host's)", "(host's)");
  EXPECT_FALSE(changed);
  EXPECT_FALSE(placement.tuning);
  pick("(host's)", "just");
  EXPECT_EQ(placement.tuning, "just");
  EXPECT_TRUE(changed);
  pick("bass", "drums");
  EXPECT_EQ(placement.layer, "drums");
}

TEST_F(InspectorRows, DraggingAPlacementStopsAtItsBounds) {
  ostrel::song::SubtrackInstance placement;
  placement.layer = "bass";
  placement.start = 1.0f;
  const std::vector<std::string> layers{"bass"};
  rows = [&] { return inspector::subtrack_fields(scope, {0, 0}, placement, {layers, {}, {}, {}}); };
  frames();
  // The drags are far longer than needed: one would take the start from 1 to below 0, the other
  // the transpose past 48, and both stop at the bound.
  drag_after("at", -200.0f);
  EXPECT_EQ(placement.start, 0.0f);
  drag_after("\u00b1", 400.0f);
  EXPECT_EQ(placement.transpose, 48.0f);
}

TEST_F(InspectorRows, TheLayerChoiceLists) {
  std::optional<std::string> tuning;
  std::optional<std::string> scale = "minor";
  ostrel::track::multisong::Layer layer("lead");
  layer.volume_param = ostrel::song::VolumeBinding{"danger", 0.5f};
  // tuning_list never writes the tuning. It fills in a request, which stays empty when the picked
  // entry is the tuning the layer has already.
  inspector::TuningRequest request;
  const std::vector<std::string> tunings{"just"};
  const std::vector<std::string> scales{"minor"};
  const std::vector<std::string> params{"calm", "danger"};
  rows = [&] {
    bool flag = false;
    ui::widgets::Flow row;
    inspector::tuning_list(row, scope.with("layer-tuning"), tuning, request, tunings);
    inspector::scale_list(row, scope.with("layer-scale"), scale, flag, scales);
    inspector::volume_param_list(row, scope.with("layer-volume-param"), layer, flag, params);
    return flag;
  };
  frames();
  pick("12-TET", "12-TET");
  EXPECT_FALSE(request) << "the default tuning is already the layer's";
  pick("12-TET", "just");
  EXPECT_EQ(request, (inspector::TuningRequest{std::optional<std::string>{"just"}}));
  EXPECT_FALSE(tuning) << "the layer itself is left to the tuning change";
  pick("danger", "calm");
  EXPECT_EQ(layer.volume_param, (ostrel::song::VolumeBinding{"calm", 0.5f})) << "another param keeps the level";
  // This entry clears the scale, so the optional ends up empty instead of holding the entry's
  // text.
  pick("minor", "every slot");
  EXPECT_FALSE(scale);
  EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace tavrin::test
