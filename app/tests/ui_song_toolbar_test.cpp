// The song toolbar at the top of the song pane: tempo and its ramp, the time
// signature and the length, through headless frames of the whole editor; a file
// outside the controls' ranges is shown as it is and stays untouched.

#include "tavrin/ui/toolbar/song_toolbar.hpp"

#include <gtest/gtest.h>


#include "app_fixture.hpp"
#include "row_text.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::ui::toolbar {
namespace {

namespace fs = std::filesystem;

// Drives the toolbar inside the whole editor window. A test opens a song from text, draws frames,
// finds a control by the label next to it, then clicks or drags it and reads the model and the
// source text.
class SongToolbar : public test::EditorTest {
 protected:
  // The path is returned so that a test can compare the file's bytes with the text it wrote.
  fs::path open(std::string_view text) {
    const fs::path file = scratch.write("song.track", std::string(text));
    io::load_path(app, file);
    return file;
  }
  test::HeadlessGui::View view() {
    return [this] { ui::window_ui(app, gui.widgets(), window_); };
  }
  std::optional<test::Rect> shown(std::string_view text, std::size_t occurrence = 0) {
    return test::find_text(gui.draw_data(), text, occurrence);
  }
  // The extra frame brings the click's outcome into the draw data, where the next lookup reads it.
  void click_at(ImVec2 at) {
    gui.click(at, view());
    frame();
  }
  std::optional<test::Rect> beside(std::string_view anchor, std::string_view text) {
    return test::text_beside(gui.draw_data(), anchor, text);
  }
  // The control right of a label of the toolbar's row.
  ImVec2 right_of(std::string_view label, float offset) {
    // A function that returns a value cannot use `ASSERT_TRUE`, so a missing label is recorded as
    // a failure and the window's corner is returned instead of reading an empty optional.
    const auto found = shown(label);
    EXPECT_TRUE(found) << label;
    return found ? ImVec2{found->max.x + offset, found->centre().y} : ImVec2{};
  }
  // Each change of the pointer or button gets a frame of its own, so the control is hovered before
  // it is pressed and sees the movement in four parts: -60 arrives as -15, -30, -45 and -60.
  void drag_from(ImVec2 from, float dx) {
    gui.move_pointer(from);
    frame();
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    for (int step = 1; step <= 4; ++step) {
      gui.move_pointer({from.x + dx * static_cast<float>(step) / 4.0f, from.y});
      frame();
    }
    gui.set_button(ImGuiMouseButton_Left, false);
    frame();
    frame();
  }

  WindowFrame window_;
};

TEST(RampTo, TheRatioOfTheEndTempoAtLeastAThousandth) {
  EXPECT_EQ(ramp_to(120.0f, 60.0f), 0.5f);
  EXPECT_EQ(ramp_to(120.0f, 120.0f), 1.0f);
  // 0 / 120 would be a ramp of 0, so the result is raised to the lower limit.
  EXPECT_EQ(ramp_to(120.0f, 0.0f), 0.001f);
  // A start tempo of 0 has no ratio, so the result is 1, no ramp, rather than a division by zero.
  EXPECT_EQ(ramp_to(0.0f, 60.0f), 1.0f);
}

TEST_F(SongToolbar, AFileOutsideTheRangesIsShownForTenFramesAndStaysByteIdentical) {
  const std::string text =
      "# Songs\n\n## fast\n@tempo 600\n@signature 64 4\n@length 0\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n"
      "# Sounds\n\n## beep\nsine 1\n";
  const fs::path file = open(text);
  // Taken after loading and before the first frame, so any control that wrote its clamped value
  // back would make the text differ.
  const std::string published = app.source_text();
  for (int round = 0; round < 10; ++round) frame();
  EXPECT_EQ(app.source_text(), published);
  EXPECT_EQ(app.model().bpm, 600.0f);
  EXPECT_EQ(app.model().signature.beats_per_bar, 64u);
  // The length is optional, and an absent one would not equal 0: the zero from the file is kept as
  // a value.
  EXPECT_EQ(app.model().length, 0.0f);
  EXPECT_FALSE(app.live_has_unsaved_changes());
  EXPECT_EQ(test::read_file(file), text);
  EXPECT_TRUE(shown("600.0")) << "the tempo is shown as the file has it";
}

TEST_F(SongToolbar, TempoAndItsRampShowTheSameTempoAndDraggingTheEndSetsTheRamp) {
  open(test::small_song);
  frame();
  frame();
  // Occurrences count from 0, so 1 asks for a second "120.0": without a ramp both tempos read the
  // same.
  ASSERT_TRUE(shown("120.0", 1)) << "start and end tempo";
  drag_from(right_of("rampto", 20.0f), -60.0f);
  // The end tempo falls from 120 to 60, and 60 / 120 gives the ramp of 0.5. The start tempo stays
  // as it was.
  EXPECT_FLOAT_EQ(app.model().tempo_ramp, 0.5f);
  EXPECT_EQ(app.model().bpm, 120.0f);
  EXPECT_NE(app.source_text().find("@tempo 120"), std::string::npos);
}

TEST_F(SongToolbar, TickingLengthTakesTheEndOfTheNotesAndUntickingRemovesIt) {
  open("# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 12 0 2.5\n\n# Sounds\n\n## beep\nsine 1\n");
  frame();
  frame();
  // The centre of the tick box: one item gap after the label, then half of a square as high as a
  // row.
  const ImVec2 box = right_of("Length", ImGui::GetStyle().ItemSpacing.x + ImGui::GetFrameHeight() / 2.0f);
  click_at(box);
  ASSERT_TRUE(app.model().length);
  // The last note starts at beat 12 and lasts 2.5, which ends at 14.5.
  EXPECT_EQ(*app.model().length, 14.5f);
  EXPECT_NE(app.source_text().find("@length 14.5"), std::string::npos);
  click_at(box);
  EXPECT_FALSE(app.model().length);
  EXPECT_EQ(app.source_text().find("@length"), std::string::npos);
}

TEST_F(SongToolbar, PickingNoteValueEightInASixFourSongWritesSixEight) {
  open("# Songs\n\n## tune\n@signature 6 4\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  frame();
  frame();
  const auto slash = beside("Bar", "/");
  ASSERT_TRUE(slash);
  click_at({slash->max.x + ImGui::GetStyle().ItemSpacing.x + 16.0f, slash->centre().y});
  const std::size_t eights = test::count_text(gui.draw_data(), "8");
  ASSERT_GT(eights, 0u);
  // The picker's list is drawn over the toolbar and so comes later in the draw data: the last "8"
  // is its entry. The check above keeps `eights - 1` from wrapping round at zero.
  click_at(shown("8", eights - 1)->centre());
  EXPECT_EQ(app.model().signature.beats_per_bar, 6u);
  EXPECT_EQ(app.model().signature.beat_unit, 8u);
  EXPECT_NE(app.source_text().find("@signature 6 8"), std::string::npos);
}

TEST_F(SongToolbar, TheLengthCannotBeDraggedBelowAQuarterBeat) {
  open("# Songs\n\n## tune\n@length 1\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  frame();
  frame();
  const auto field = beside("Length", "1.00");
  ASSERT_TRUE(field);
  // The drag asks for far less than the starting length of 1, so the value stops at the lower
  // limit.
  drag_from(field->centre(), -80.0f);
  ASSERT_TRUE(app.model().length);
  EXPECT_EQ(*app.model().length, 0.25f);
}

}  // namespace
}  // namespace tavrin::ui::toolbar
