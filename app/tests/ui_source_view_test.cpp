// The Source panel: it shows the document's published text without writing the
// document out, keeps what the user types as the pending text, parses it once typing
// pauses or the editor lets go of the keys (off the frame), and shows a parse error
// with "Revert", which gives back the document's own bytes.

#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>

#include "brevik/accessibility.hpp"
#include "kestrune/focus.hpp"
#include "panel_fixture.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"
#include "tavrin/ui/source/source_view.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SourceView : public PanelTest {
 protected:
  Instant now = Clock::now();
  fs::path song = scratch / "songs" / "tune.track";

  void SetUp() override {
    app.clock = [this] { return now; };
    io::load_path(app, scratch.write("songs/tune.track", small_song));
  }

  void body() override { ui::source::source_content(app); }
  // The editor holding the keys with its caret just after the text.
  void focus_after(std::string_view text) {
    const std::size_t at = app.published_text().find(text);
    ASSERT_NE(at, std::string::npos) << text;
    app.text_editor.request_focus();
    frames();
    app.text_editor.caret = app.text_editor.anchor = at + text.size();
  }
  void type(std::string_view text) {
    gui.type_text(text);
    frames(1);
  }
  // Frames until the parse started has ended.
  void finish_parse() {
    ASSERT_TRUE(eventually([&] {
      frames(1);
      return !app.source_parser.busy();
    }));
  }
  // Types after the text and, past the pause, waits for the parse.
  void type_and_parse(std::string_view after, std::string_view typed) {
    focus_after(after);
    type(typed);
    now += 200ms;
    frames(1);
    finish_parse();
  }
};

TEST_F(SourceView, TheTextIsDescribedAsAFieldCalledSourceText) {
  frames();
  const auto& described = brevik::accessibility::described();
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(described[0].role, brevik::accessibility::Role::TextField);
  EXPECT_EQ(described[0].label, "Source text");
  EXPECT_GT(described[0].rect.width(), 100.0f);
  EXPECT_GT(described[0].rect.height(), 100.0f);
}

TEST_F(SourceView, AnIdleFrameWritesTheDocumentOutNever) {
  frames();
  EXPECT_TRUE(shows("@tempo 120"));
  const std::uint64_t changes = app.doc.changes();
  // A change of the model not published: shown only once the document is written out.
  app.model().bpm = 97.0f;
  frames(3);
  EXPECT_FALSE(shows("@tempo 97"));
  EXPECT_EQ(app.doc.changes(), changes);
  EXPECT_FALSE(app.source_draft);
  app.reserialize();
  frames();
  EXPECT_TRUE(shows("@tempo 97"));
}

TEST_F(SourceView, ATypingBurstIsParsedOnceAfterThePause) {
  focus_after("## beep");
  for (const char* key : {"s", "y"}) {
    type(key);
    now += 100ms;
    frames(1);
    EXPECT_FALSE(app.source_parser.busy()) << "no parse while typing goes on";
  }
  EXPECT_EQ(app.source_draft->find("## beep\n"), std::string::npos);
  EXPECT_TRUE(app.model().sounds.contains("beep"));
  EXPECT_TRUE(app.doc.document.modified);
  now += 150ms;
  frames(1);
  EXPECT_TRUE(app.source_parser.busy());
  finish_parse();
  EXPECT_TRUE(app.model().sounds.contains("beepsy"));
  EXPECT_FALSE(app.model().sounds.contains("beeps"));
  EXPECT_NE(app.published_text().find("## beepsy\n"), std::string::npos);
  EXPECT_TRUE(app.source_draft) << "the typed text stays while the editor has the keys";
  now += 1s;
  frames(3);
  EXPECT_FALSE(app.source_parser.busy()) << "parsed once";
}

// What the panel shows is the document's own text, not a second copy of a text that
// may fill tens of MB.
TEST_F(SourceView, ThePublishedTextIsTheDocumentsOwn) {
  frames();
  EXPECT_EQ(app.published_text().data(), app.doc.text().data());
  EXPECT_EQ(app.published_text(), app.doc.document.base_text);
}

TEST_F(SourceView, LeavingTheEditorParsesAtOnceAndShowsTheDocumentText) {
  focus_after("## beep");
  type("s");
  kestrune::focus::release(app.text_editor.editor_id());
  frames(1);
  EXPECT_TRUE(app.source_parser.busy()) << "no pause is waited for";
  finish_parse();
  frames();
  EXPECT_FALSE(app.source_draft);
  EXPECT_TRUE(app.model().sounds.contains("beeps"));
  EXPECT_TRUE(shows("##beeps"));
}

TEST_F(SourceView, AnErrorShowsTheBannerAndRevertGivesTheBytesBack) {
  const std::string before = app.published_text();
  const edit_song::Song model = app.model();
  type_and_parse("@tempo", "x");
  ASSERT_TRUE(app.source_error);
  frames();
  EXPECT_GT(gui.vertices_with_colour(IM_COL32(255, 0, 0, 255)), 0u) << "the message in red";
  EXPECT_EQ(app.model(), model);
  // The text stays, with its error, also once the editor lets go.
  kestrune::focus::release(app.text_editor.editor_id());
  frames(3);
  ASSERT_TRUE(app.source_draft);
  EXPECT_NE(app.source_draft->find("@tempox"), std::string::npos);
  const auto revert = find_text(gui.draw_data(), "Revert");
  ASSERT_TRUE(revert);
  gui.click(revert->centre(), view());
  EXPECT_FALSE(app.source_draft);
  EXPECT_FALSE(app.source_error);
  frames();
  EXPECT_EQ(app.published_text(), before);
  EXPECT_FALSE(shows("Revert"));
}

// Every section typed over by a text that is no track document would leave the
// document empty: it is an error with "Revert", as a bad line is.
TEST_F(SourceView, TextWithNoSectionAndNoImportIsAnErrorThatRevertUndoes) {
  const std::string before = app.published_text();
  const edit_song::Song model = app.model();
  focus_after("@tempo");
  app.text_editor.anchor = 0;
  app.text_editor.caret = before.size();
  type("hello world");
  now += 200ms;
  frames(1);
  finish_parse();
  ASSERT_TRUE(app.source_error);
  EXPECT_EQ(*app.source_error, no_track_items);
  EXPECT_EQ(app.model(), model);
  EXPECT_EQ(app.published_text(), before);
  frames();
  const auto revert = find_text(gui.draw_data(), "Revert");
  ASSERT_TRUE(revert);
  gui.click(revert->centre(), view());
  frames();
  EXPECT_EQ(app.published_text(), before);
  // A document that holds nothing yet may be typed into from any text.
  EXPECT_TRUE(parse_typed_source("hello world", std::nullopt, false));
}

TEST_F(SourceView, AnImportThatIsAFifoIsAnErrorAndNothingWaits) {
  ASSERT_EQ(::mkfifo((scratch / "songs" / "pipe.track").c_str(), 0600), 0);
  const auto parsed = parse_typed_source("@import pipe.track\n", scratch / "songs");
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().find("pipe.track"), std::string::npos) << parsed.error();
  EXPECT_TRUE(parse_typed_source("@import missing.track\n", scratch / "songs")) << "a missing import is passed over";

  app.source_draft = "@import pipe.track\n" + app.published_text();
  app.source_typed();
  frames(1);
  finish_parse();
  ASSERT_TRUE(app.source_error);
  EXPECT_NE(app.source_error->find("not a regular file"), std::string::npos) << *app.source_error;
}

TEST_F(SourceView, SavingRightAfterTypingKeepsTheLastKeys) {
  focus_after("## beep");
  type("s");
  io::save_current(app);
  EXPECT_NE(read_file(song).find("## beeps\n"), std::string::npos) << read_file(song);
  EXPECT_TRUE(app.model().sounds.contains("beeps"));
}

}  // namespace
}  // namespace tavrin::test
