// The Library's Subs tab in headless frames (rows, the current line, seeking, the
// order kept while a beat is dragged, the exports read back by ffprobe), and the
// overlay the sheet draws during playback.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string_view>
#include <thread>
#include <utility>

#include "io_tools.hpp"
#include "playback_rig.hpp"
#include "published_panel.hpp"
#include "tavrin/ui/library/subtitles.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using Subtitle = ostrel::track::multisong::Subtitle;

// The two lines leave gaps the tests aim at: beat 0.5 lies before both, 1.5 inside Alpha's span,
// and 2.0 exactly on Beta's start.
constexpr std::string_view subtitled = "# Songs\n\n## tune\n@tempo 120\n\n# Subtitles\n\n## tune\n1 Alpha\n2 Beta\n";

class SubsTab : public PublishedPanelTest {
 protected:
  void body() override { ui::subtitles::subtitles_section(app); }
  void SetUp() override { open(subtitled); }

  // Texts come in the model's own order, so comparing the list also checks how the lines are
  // sorted.
  std::vector<std::string> texts() const {
    std::vector<std::string> list;
    for (const Subtitle& subtitle : app.model().subtitles) list.push_back(subtitle.text);
    return list;
  }
  // The row of the "▶" marker, by the text of the row drawn at its height.
  bool marks(std::string_view row_text) const {
    // Two boxes share a height when each starts above the other's end, so the marker need not line
    // up exactly with the text. Requiring a single "▶" in the whole frame makes a second marked
    // row fail the check too. A marker or row that is not drawn gives false.
    const std::optional<Rect> marker = shown("\u25B6");
    const std::optional<Rect> row = shown(row_text);
    return marker && row && count_text(gui.draw_data(), "\u25B6") == 1 && marker->min.y < row->max.y &&
           row->min.y < marker->max.y;
  }
  // The beat value of the row whose "»" is the n-th.
  ImVec2 beat_of_row(std::size_t row) const {
    // Rows count from 0. The lookup is dereferenced unchecked, so the row must already be drawn.
    // The point 45 pixels right of the "»" falls inside the beat field that follows it.
    const Rect seek = *shown("\u00BB", row);
    return {seek.max.x + 45.0f, seek.centre().y};
  }
  void export_with(std::string_view button, const fs::path& answer) {
    fake_zenity(answer.string());
    click(button);
    for (int round = 0; round < 500 && app.file_dialog; ++round) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(app.file_dialog) << "the dialog did not answer";
  }
};

TEST_F(SubsTab, TheLineShowingAtThePlayPositionIsMarkedAndSeekingMovesIt) {
  app.play_position = 1.5f;
  frames();
  EXPECT_TRUE(marks("Alpha"));
  // Index 1 is Beta's "»", and the click takes the position from 1.5 to Beta's beat, 2. The later
  // check finds Beta marked at exactly 2.0, so a line is current from its own beat on, not just
  // after it.
  gui.click(shown("\u00BB", 1)->centre(), view());
  EXPECT_EQ(app.play_position, 2.0f) << "a stopped transport only takes the position";
  EXPECT_FALSE(app.play_started);
  frames();
  EXPECT_TRUE(marks("Beta"));
  app.play_position = 0.5f;
  frames();
  EXPECT_EQ(count_text(gui.draw_data(), "\u25B6"), 0u) << "nothing shows before the first line";
}

TEST_F(SubsTab, OfTwoLinesAtOneBeatTheLaterIsCurrent) {
  // Both lines start at beat 1 and the position is exactly there, so only their order in the
  // document can decide between them.
  open("# Songs\n\n## tune\n@tempo 120\n\n# Subtitles\n\n## tune\n1 First\n1 Second\n");
  app.play_position = 1.0f;
  frames();
  EXPECT_TRUE(marks("Second"));
}

// While the button is held the list is allowed to be out of order: Alpha's beat passes 2 yet stays
// at index 0. Sorting during the drag would put Beta under the pointer and the drag would go on
// editing the wrong line. The order is restored on release.
TEST_F(SubsTab, ADraggedBeatKeepsItsRowUntilTheDragEnds) {
  frames();
  const ImVec2 from = beat_of_row(0);
  gui.move_pointer(from);
  frames(20);
  gui.set_button(ImGuiMouseButton_Left, true);
  frames(1);
  // The pointer moves in two steps with a frame after each, because the field sees only the
  // movement between frames. Over the 25 pixels the beat has to rise from 1 to above 2, which is
  // more than 0.04 beats a pixel.
  gui.move_pointer({from.x + 12.0f, from.y});
  frames(1);
  gui.move_pointer({from.x + 25.0f, from.y});
  frames(1);
  ASSERT_GT(app.model().subtitles.at(0).beat, 2.0f) << "dragged past Beta";
  EXPECT_EQ(texts(), (std::vector<std::string>{"Alpha", "Beta"})) << "the row stays under the pointer";
  gui.set_button(ImGuiMouseButton_Left, false);
  frames(2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_TRUE(has_line("2 Beta"));
}

TEST_F(SubsTab, ALineAddedAtThePlayheadTakesItsPlaceAndRemovalDropsOne) {
  app.play_position = 1.5f;
  frames();
  // The new line has empty text and beat 1.5, so it belongs between Alpha at 1 and Beta at 2, at
  // index 1.
  click("+ at playhead");
  frames();
  ASSERT_EQ(app.model().subtitles.size(), 3u);
  EXPECT_EQ(app.model().subtitles[1], (Subtitle{"", 1.5f}));
  // The first "×" drawn is Alpha's, so the empty line and Beta remain.
  click("\u00D7");
  frames();
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "Beta"}));
}

TEST_F(SubsTab, TypedTextIsPublishedAndTextTheFieldCannotHoldIsReadOnly) {
  frames();
  retype(shown("Alpha")->centre(), "Gamma");
  frames();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Gamma", "Beta"}));
  // This character lies outside Unicode's basic plane, and the text field cannot represent it. An
  // edit would write back a damaged text, so typing has to leave both the model and the published
  // text as they were.
  open("# Songs\n\n## tune\n@tempo 120\n\n# Subtitles\n\n## tune\n1 Hi \U0001F600\n");
  const std::string before = published();
  frames();
  click_at({shown("Hi")->max.x + 4.0f, shown("Hi")->centre().y});
  gui.type_text("x");
  frames(2);
  EXPECT_EQ(app.model().subtitles.at(0).text, "Hi \U0001F600");
  EXPECT_EQ(published(), before);
}

TEST_F(SubsTab, BothExportsAreReadAsSubtitleStreamsAndNeedALine) {
  fs::create_directories(scratch / "out");
  frames();
  struct Case {
    std::string_view button;
    std::string name;
    std::string probe;
  };
  // The expected probe is one CSV row, the codec name and then the stream type. It shows that
  // another program recognises the file as subtitles, which comparing our own text could not.
  for (const Case& c : {Case{"Export .srt", "lines.srt", "subrip,subtitle\n"},
                        Case{".vtt", "lines.vtt", "webvtt,subtitle\n"}}) {
    export_with(c.button, scratch / "out" / c.name);
    EXPECT_EQ(app.status, "Exported " + c.name);
    EXPECT_EQ(output_of({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,codec_type", "-of", "csv=p=0",
                         (scratch / "out" / c.name).string()}),
              c.probe);
  }
  // Without a subtitle the add button must still be there, since it is the way to get a first
  // line. Both exports are clicked before the check, so a dialog opened by either one fails it.
  open("# Songs\n\n## tune\n@tempo 120\n");
  frames();
  EXPECT_TRUE(shown("+ at playhead"));
  click("Export .srt");
  click(".vtt");
  EXPECT_FALSE(app.file_dialog) << "without a line both exports are off";
}

TEST_F(SubsTab, TheOverlaySwitchIsTheTabsCheckbox) {
  frames();
  EXPECT_FALSE(app.subtitle_overlay);
  click("overlay");
  EXPECT_TRUE(app.subtitle_overlay);
  click("overlay");
  EXPECT_FALSE(app.subtitle_overlay);
}

class SubtitleOverlay : public PlaybackTest {};

TEST_F(SubtitleOverlay, TheLineOfThePlayingBeatIsDrawnOnABandAlongTheSheetsBottom) {
  load("# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 32\n\n"
       "# Sounds\n\n## beep\nsine 1\n\n# Subtitles\n\n## tune\n0.5 Alpha\n2 Beta\n\n");
  // The band is found by this exact packed colour, so the value has to match what the sheet draws,
  // alpha included.
  const ImU32 band = IM_COL32(0, 0, 0, 215);
  app.subtitle_overlay = true;
  frame();
  EXPECT_FALSE(gui.bounds_of_colour(band)) << "nothing before the first line";
  app.play_position = 1.0f;
  frame();
  EXPECT_TRUE(gui.bounds_of_colour(band)) << "stopped, the play position's line shows";
  // Rewinding first makes the beat after playing predictable: at tempo 120 there are 2 beats a
  // second, so 1.2 seconds reach about beat 2.4, past Beta at 2.
  app.play_position = 0.0f;
  start();
  play_for(1.2);
  ASSERT_GT(beat(), 2.0f);
  const std::optional<Rect> drawn = gui.bounds_of_colour(band);
  const std::optional<Rect> text = find_text(gui.draw_data(), "Beta");
  ASSERT_TRUE(drawn);
  ASSERT_TRUE(text);
  EXPECT_GT(drawn->max.x - drawn->min.x, 300.0f);
  // The space above the text and the space below it may differ by 8 pixels at most.
  EXPECT_NEAR(text->min.y - drawn->min.y, drawn->max.y - text->max.y, 8.0f) << "the text sits in the band";
  EXPECT_NEAR(text->centre().x, drawn->centre().x, 2.0f);
  app.subtitle_overlay = false;
  frame();
  EXPECT_FALSE(gui.bounds_of_colour(band));
}

// Where a colour is first drawn, in the order the frame is painted: the draw list's
// place and the vertex's place in it.
std::optional<std::pair<std::size_t, std::size_t>> first_painted(const ImDrawData& data, ImU32 colour) {
  // Later draw lists are painted over earlier ones, and within a list shapes are taken here in the
  // order of their vertices. The pair compares in the same way, list first: {0, 900} is before {1,
  // 4}. A colour that is not drawn gives no value.
  for (int list = 0; list < data.CmdListsCount; ++list) {
    const ImVector<ImDrawVert>& vertices = data.CmdLists[list]->VtxBuffer;
    for (int vertex = 0; vertex < vertices.Size; ++vertex) {
      if (vertices[vertex].col == colour) return std::pair{std::size_t(list), std::size_t(vertex)};
    }
  }
  return std::nullopt;
}

// The part of the sheet in view: its scroll area less its scroll bars.
std::optional<Rect> sheet_in_view() {
  // Dear ImGui keeps windows in this list after they stop being drawn, hence the test for an
  // active one. A child window's full name also holds its parent's name and an id, so the name is
  // searched for a part, not compared whole.
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (window->Active && std::string_view(window->Name).contains("sheet-scroll")) {
      return Rect{window->InnerClipRect.Min, window->InnerClipRect.Max};
    }
  }
  return std::nullopt;
}

TEST_F(SubtitleOverlay, TheBandStandsWholeOverTheSheetInView) {
  load("# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 32\n\n"
       "# Sounds\n\n## beep\nsine 1\n\n# Subtitles\n\n## tune\n0 Alpha\n\n");
  // Alpha starts at beat 0, so the band shows at the initial position without any playback.
  app.subtitle_overlay = true;
  frame();
  frame();
  const ImU32 band = IM_COL32(0, 0, 0, 215);
  const auto band_painted = first_painted(gui.draw_data(), band);
  const auto canvas_painted = first_painted(gui.draw_data(), IM_COL32(24, 24, 24, 255));
  ASSERT_TRUE(band_painted && canvas_painted);
  EXPECT_GT(*band_painted, *canvas_painted) << "painted over the canvas, not under it";
  const std::optional<Rect> drawn = gui.bounds_of_colour(band);
  const std::optional<Rect> view = sheet_in_view();
  ASSERT_TRUE(drawn && view);
  // The band's lower edge coincides with the view's, so this relies on the rectangle counting its
  // own edge as inside.
  EXPECT_TRUE(view->contains(drawn->min) && view->contains(drawn->max)) << "the band inside the sheet in view";
  EXPECT_FLOAT_EQ(drawn->max.y, view->max.y) << "along its bottom edge";
}

}  // namespace
}  // namespace tavrin::test
