// The Library's Imports tab in headless frames: rows, usage summaries worked out off
// the frame, removal only of what nothing uses, aliases committed on leaving the
// field, opening an import's file and "+ Add import".

#include <gtest/gtest.h>

#include "brevik/accent/colour.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/widgets.hpp"
#include "published_panel.hpp"
#include "tavrin/ui/library/imports.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using tavrin::imports::Name;

// The layer plays kick, which this text never defines, so the name has to come from std:drums and
// that import counts as used by exactly one name.
constexpr std::string_view kick_on_drums =
    "@import std:drums\n\n# Songs\n\n## tune\n@tempo 120\n@layer one\n\n# Layers\n\n## one\nkick 0 0 1\n";

// The tab is drawn by body() in every headless frame, and each test reads the result back through
// shown(), the vertex colours or the model. Usage is worked out beside the frames, so a test that
// looks at a summary calls settle() first.
class ImportsTab : public PublishedPanelTest {
 protected:
  // Every frame changes the text before the tab is drawn, as a drag elsewhere does.
  bool churn = false;
  void body() override {
    // With churn on, the tempo goes up by one and the text is written anew before each draw, so
    // the tab keeps meeting a text newer than the one its usage was read from.
    if (churn) {
      app.model().bpm += 1.0f;
      app.reserialize();
    }
    ui::imports::imports_section(app);
  }
  // Frames until the usage rows are of the text as it is.
  void settle() {
    // The wait comes before the frames, so that the last draw, which shown() searches, is of
    // finished rows.
    settled_import_usage();
    frames();
  }
};

TEST(ImportNames, DescribeNamesEachKindOrSaysNothing) {
  EXPECT_EQ(ui::imports::describe({}), "nothing");
  const std::vector<Name> names{{Name::Kind::Sound, "kick"}, {Name::Kind::Motif, "riff"}, {Name::Kind::Tuning, "just"},
                                {Name::Kind::Scale, "minor"}, {Name::Kind::Wave, "buzz"}};
  EXPECT_EQ(ui::imports::describe(names), "sound kick, motif riff, tuning just, scale minor, wave buzz");
}

TEST_F(ImportsTab, ADocumentWithoutImportsSaysSo) {
  open("# Songs\n\n## tune\n@tempo 120\n");
  frames();
  EXPECT_TRUE(shown("Files this document pulls in with @import."));
  EXPECT_TRUE(shown("No imports."));
  EXPECT_TRUE(shown("+ Add import"));
}

TEST_F(ImportsTab, AnImportInUseCannotBeRemovedAndSaysWhatUsesIt) {
  open(kick_on_drums);
  settle();
  EXPECT_TRUE(shown("1 used"));
  // The click lands on a cross that is drawn but idle, so the model has to keep its one import.
  click("\u00D7");
  frames();
  EXPECT_EQ(app.model().imports.size(), 1u) << "its \u00D7 is off";
  gui.move_pointer(shown("\u00D7")->centre());
  // The pointer rests for sixty frames before the hint is looked for, as a hint need not appear in
  // the first frame of a hover.
  frames(60);
  EXPECT_TRUE(shown("In use: sound kick \u2014 remove the notes using it first"));
}

// Nothing is being worked out while the typed text does not read: the "×" says what
// it waits for, as the summary does.
TEST_F(ImportsTab, WhileTheTextDoesNotReadTheCrossSaysWhatItWaitsFor) {
  open(kick_on_drums);
  settle();
  std::string broken(kick_on_drums);
  // The ten characters of "@tempo 120" give way to a tempo that is no number. This is done on a
  // copy, as kick_on_drums is shared by several tests.
  broken.replace(broken.find("@tempo 120"), 10, "@tempo fast");
  // Only the draft is broken. The model still holds the import from the text that last read, so
  // its row and cross remain to be hovered.
  app.source_draft = broken;
  settle();
  EXPECT_TRUE(shown("unknown until the source text reads"));
  gui.move_pointer(shown("\u00D7")->centre());
  frames(60);
  EXPECT_TRUE(shown("What this import provides is unknown until the source text reads"));
  EXPECT_FALSE(shown("Still working out what this import provides"));
}

// The light blue of "1 used" would not read on the light look's panel: it is drawn
// darker there, at 4.5:1 or better.
TEST_F(ImportsTab, TheUsedSummaryReadsInTheLightLook) {
  brevik::accent::dress(1.0f);
  brevik::accent::set_base(brevik::accent::Base::Light);
  open(kick_on_drums);
  settle();
  ASSERT_TRUE(shown("1 used"));
  const ImU32 light_blue = IM_COL32(120, 200, 255, 255);
  // The plain light blue must be absent and its readable_text version present; checking both
  // proves that the summary's colour went through that function.
  EXPECT_EQ(gui.vertices_with_colour(light_blue), 0u);
  const ImU32 drawn = brevik::widgets::readable_text(light_blue);
  EXPECT_GT(gui.vertices_with_colour(drawn), 0u);
  // With ImGui's default packing red sits in the lowest byte, then green, then blue. Light blue
  // (120, 200, 255) is 0xFFFFC878, and the shifts by 0, 8 and 16 give 0x78, 0xC8 and 0xFF back.
  // Alpha is taken as opaque.
  const auto rgba = [](ImU32 packed) {
    return brevik::accent::Rgba{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                                static_cast<std::uint8_t>((packed >> 16) & 0xFF), 255};
  };
  EXPECT_GE(brevik::accent::contrast(rgba(drawn), rgba(ImGui::GetColorU32(ImGuiCol_WindowBg))), 4.5f);
  brevik::accent::set_base(brevik::accent::Base::Dark);
}

TEST_F(ImportsTab, SummariesTellUsedFromProvidedFromNothing) {
  scratch.write("empty.track", "");
  scratch.write("bells.track", "# Sounds\n\n## bell\nsine 1\n\n## gong\nsine 1\n");
  // The order matters to the click below: empty.track owns the first cross and bells.track the
  // second, which is occurrence 1.
  open("@import empty.track\n@import bells.track\n\n# Songs\n\n## tune\n@tempo 120\n");
  settle();
  EXPECT_TRUE(shown("nothing reaches this song"));
  EXPECT_TRUE(shown("2 provided, none used"));
  // The two summaries use different greys, and both are looked up through readable_text because
  // the tab adapts them to the look as well.
  EXPECT_GT(gui.vertices_with_colour(brevik::widgets::readable_text(IM_COL32(120, 120, 120, 255))), 0u);
  EXPECT_GT(gui.vertices_with_colour(brevik::widgets::readable_text(IM_COL32(140, 140, 140, 255))), 0u);
  // An unused import goes with its "×".
  gui.click(shown("\u00D7", 1)->centre(), view());
  settle();
  ASSERT_EQ(app.model().imports.size(), 1u);
  EXPECT_EQ(app.model().imports[0].path, "empty.track");
  EXPECT_FALSE(shown("2 provided, none used"));
}

TEST_F(ImportsTab, ANameTwoImportsDefineIsUsedFromTheFirstAndShownShadowedInTheOther) {
  scratch.write("one.track", "# Sounds\n\n## bell\nsine 1\n");
  scratch.write("two.track", "# Sounds\n\n## bell\nsaw 1\n");
  // Both files define bell and the layer plays it once. The note can count for one import only, so
  // one.track shows it as used and two.track as shadowed.
  open("@import one.track\n@import two.track\n\n# Songs\n\n## tune\n@tempo 120\n@layer melody\n\n"
       "# Layers\n\n## melody\nbell 0 0 1\n");
  settle();
  EXPECT_TRUE(shown("1 used"));
  EXPECT_TRUE(shown("1 shadowed"));
  gui.move_pointer(shown("1 shadowed")->centre());
  frames(60);
  EXPECT_TRUE(shown("An earlier import provides these names too, and the first import of a name wins: "
                    "sound bell (from one.track)"));
}

TEST_F(ImportsTab, AnImportOfALinkSaysItIsKeptButNeverFetched) {
  // The link has a summary of its own; without it the row would look like an import that provides
  // nothing.
  open("@import https://example.com/kit.track\n\n# Songs\n\n## tune\n@tempo 120\n");
  settle();
  EXPECT_TRUE(shown("a link \u2014 kept, never fetched"));
  EXPECT_FALSE(shown("nothing reaches this song"));
}

TEST_F(ImportsTab, WhileTheUsageIsWorkedOutTheLastRowsShowAndNothingCanBeRemoved) {
  scratch.write("bells.track", "# Sounds\n\n## bell\nsine 1\n");
  open("@import bells.track\n\n# Songs\n\n## tune\n@tempo 120\n");
  settle();
  EXPECT_TRUE(shown("1 provided, none used"));
  // The frames go one at a time so that a job started by any of them would be caught while it is
  // busy.
  for (int round = 0; round < 5; ++round) {
    frames(1);
    EXPECT_FALSE(app.import_usage_job.busy()) << "an unchanged text is not read again";
  }
  // The rows of the text before show while those of the new text are worked out,
  // and a row that may be out of date removes nothing.
  churn = true;
  // Three frames with a new text in each leave the job busy, while the row still shows the result
  // for the text before churn began.
  frames(3);
  EXPECT_TRUE(shown("1 provided, none used"));
  EXPECT_TRUE(app.import_usage_job.busy());
  click("\u00D7");
  EXPECT_EQ(app.model().imports.size(), 1u);
  churn = false;
  // With the text at rest the rows are current again, so the same click that did nothing above now
  // removes the import.
  settle();
  click("\u00D7");
  frames();
  EXPECT_TRUE(app.model().imports.empty());
}

TEST_F(ImportsTab, AnAliasIsCommittedOnlyWhenTheFieldIsLeft) {
  open(kick_on_drums);
  settle();
  // The rectangle is copied before typing, because "no alias" is no longer there to be found once
  // the field holds text.
  const Rect field = *shown("no alias");
  retype(field.centre(), "kit");
  frames();
  EXPECT_FALSE(app.model().imports[0].alias) << "not while typing";
  // Until the field is left, the typed word lives in alias_edit alone. The click on the caption
  // below takes the focus away, which moves the word into the model and the published text and
  // clears the draft.
  ASSERT_TRUE(app.alias_edit);
  EXPECT_EQ(app.alias_edit->text, "kit");
  click("Files this document pulls in with @import.");
  frames(3);
  EXPECT_EQ(app.model().imports[0].alias, "kit");
  EXPECT_TRUE(published().starts_with("@import std:drums as kit\n"));
  EXPECT_FALSE(app.alias_edit);
}

TEST_F(ImportsTab, AnAliasWithASpaceIsRefusedAndTheStoredOneShowsAgain) {
  open("@import std:drums as kit\n\n# Songs\n\n## tune\n@tempo 120\n");
  settle();
  const std::string before = published();
  retype(shown("kit")->centre(), "my kit");
  click("Files this document pulls in with @import.");
  frames(3);
  // The refusal is reported, the draft is dropped and neither the model nor the published text
  // changes.
  EXPECT_EQ(app.status, "An alias is one word");
  EXPECT_EQ(app.model().imports[0].alias, "kit");
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(shown("kit"));
}

TEST_F(ImportsTab, AddImportTakesThePickedFileRelativeAndRefusesAPathWithASpace) {
  open("# Songs\n\n## tune\n@tempo 120\n");
  frames();
  const fs::path bells = scratch.write("lib/bells.track", "# Sounds\n\n## bell\nsine 1\n");
  const fs::path spaced = scratch.write("my lib/bells.track", "# Sounds\n\n## bell\nsine 1\n");
  struct Case {
    fs::path picked;
    std::size_t imports;
    std::string status;
  };
  // Both cases run on the same document, so the second also expects one import: the one the first
  // case added, with none for the refused path.
  for (const Case& c : {Case{bells, 1, "Imported lib/bells.track"},
                        Case{spaced, 1, "Import failed: my lib/bells.track holds a space, which an import line cannot hold"}}) {
    // The answer is prepared before the click, as the click is what opens the dialog.
    fake_zenity(c.picked.string());
    click("+ Add import");
    // The dialog finishes outside the frame loop, so real time has to pass. The loop ends as soon
    // as file_dialog is empty and gives up after 500 rounds of 5 ms, about 2.5 seconds of sleep.
    for (int round = 0; round < 500 && app.file_dialog; ++round) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.model().imports.size(), c.imports);
    EXPECT_EQ(app.status, c.status);
  }
}

TEST_F(ImportsTab, ThePathOpensTheFileAndSongsWithSubtitlesAreWarnedOf) {
  // The song theme has subtitles under its own name, which is what the warning is about.
  scratch.write("songs.track",
                "# Songs\n\n## theme\n@layer x\n\n# Layers\n\n## x\n\n# Subtitles\n\n## theme\n0 Hello\n");
  open("@import songs.track\n\n# Songs\n\n## tune\n@tempo 120\n");
  settle();
  EXPECT_GT(gui.vertices_with_colour(IM_COL32(230, 180, 90, 255)), 0u) << "the amber \u26A0";
  // The path is copied before the click, because app.doc is the opened file afterwards.
  const std::optional<fs::path> song = app.doc.document.path;
  click("songs.track");
  frames();
  EXPECT_EQ(app.doc.document.path, scratch / "songs.track");
  ASSERT_TRUE(song);
  EXPECT_TRUE(app.find_document(*song)) << "the importing document stays open in its tab";
}

}  // namespace
}  // namespace tavrin::test
