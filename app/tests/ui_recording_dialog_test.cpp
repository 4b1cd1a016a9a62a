// The "Recording exists" window: fixed at the centre while a take waits, and its
// buttons carry out the choice.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>

#include "app_fixture.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/recording.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

ostrel::record::Recording half_second() {
  // 24000 samples at a rate of 48000 last half a second, which is the "0.5s" the status reports.
  std::vector<float> samples(24000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  return {std::move(samples), 48000, 1};
}

class RecordingWindow : public EditorTest {
 protected:
  fs::path folder = scratch / "songs";

  // The order matters: the name must be set and take.wav must exist before the save, so that it
  // finds the name taken and leaves the take waiting for an answer.
  void SetUp() override {
    io::load_path(app, scratch.write("songs/tune.track", small_song));
    app.files->recording_name = "take";
    scratch.write("songs/take.wav", "older");
    io::save_recording(app, half_second());
    settle();
  }

  // A window that sizes itself to its content takes a frame to know its size.
  void settle() {
    for (int round = 0; round < 3; ++round) frame();
  }

  // Null until the window has first been drawn. ImGui keeps a window's record after it stops being
  // drawn, so the tests read Active to learn whether it is showing.
  static ImGuiWindow* window() { return ImGui::FindWindowByName("Recording exists"); }

  // The centre of the button among the row of three under the label.
  static ImVec2 button_centre(int index) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* labels[] = {"Overwrite", "Keep both", "Discard"};
    float x = window()->ContentRegionRect.Min.x;
    // Each button to the left takes its text width, the padding on both sides and the gap to the
    // next; for index 2 two such widths are added. The labels must match the window's own and stay
    // in its order.
    for (int i = 0; i < index; ++i) x += ImGui::CalcTextSize(labels[i]).x + style.FramePadding.x * 2 + style.ItemSpacing.x;
    const float width = ImGui::CalcTextSize(labels[index]).x + style.FramePadding.x * 2;
    // The buttons start one line of text and one gap below the top of the content.
    const float top = window()->ContentRegionRect.Min.y + ImGui::GetFontSize() + style.ItemSpacing.y;
    return {x + width / 2, top + ImGui::GetFontSize() / 2 + style.FramePadding.y};
  }

  void click(int index) {
    WindowFrame frame_state;
    // The click draws the window through this callback, so the buttons are there to receive it.
    gui.click(button_centre(index), [&] { ui::window_ui(app, gui.widgets(), frame_state); });
  }
};

TEST_F(RecordingWindow, ItStaysAtTheCentreUntilAButtonIsClicked) {
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->Active);
  EXPECT_TRUE(window()->Flags & ImGuiWindowFlags_NoMove);
  EXPECT_TRUE(window()->Flags & ImGuiWindowFlags_NoResize);
  EXPECT_TRUE(window()->Flags & ImGuiWindowFlags_NoCollapse);
  const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
  EXPECT_NEAR(window()->Pos.x + window()->Size.x / 2, centre.x, 1.0f);
  EXPECT_NEAR(window()->Pos.y + window()->Size.y / 2, centre.y, 1.0f);
  for (int round = 0; round < 5; ++round) frame();
  // Idle frames must not answer for the user: the take is still held.
  EXPECT_TRUE(app.files->pending_recording) << "nothing happens until a click";
}

TEST_F(RecordingWindow, KeepBothWritesBesideTheTakenName) {
  click(1);
  EXPECT_FALSE(app.files->pending_recording);
  EXPECT_EQ(read_file(folder / "take.wav"), "older");
  EXPECT_TRUE(fs::exists(folder / "take_1.wav"));
  EXPECT_EQ(app.status, "Recorded 0.5s to " + (folder / "take_1.wav").string());
  frame();
  // A frame without the window must pass before ImGui marks it inactive.
  EXPECT_FALSE(window()->Active) << "the window is gone once answered";
}

TEST_F(RecordingWindow, OverwriteAndDiscardAreItsOtherButtons) {
  click(0);
  EXPECT_NE(read_file(folder / "take.wav"), "older");
  EXPECT_TRUE(app.model().sounds.contains("take1"));

  // The overwritten take.wav still exists, so a second take under the same name meets the window
  // again.
  io::save_recording(app, half_second());
  settle();
  click(2);
  EXPECT_FALSE(app.files->pending_recording);
  EXPECT_EQ(app.status, "Recording discarded");
  // The first take added the sound "take1"; a discarded one must add no sound after it.
  EXPECT_FALSE(app.model().sounds.contains("take2"));
}

}  // namespace
}  // namespace tavrin::test
