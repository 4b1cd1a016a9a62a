// Renaming a marker: the typed name is trimmed before it is checked, refusals leave
// the marker and say why, and the song's jumps taken at the marker follow it.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/markers/markers_menu.hpp"

namespace tavrin::test {
namespace {

// Loads a song with two markers, "intro" at index 0 and "verse" at index 1, and two jumps: one
// taken at the marker "verse", one at beat 2.
class MarkerRename : public EditorTest {
 protected:
  void SetUp() override {
    io::load_path(app, scratch.write("song.track", "# Songs\n\n## a\n@marker 0 intro\n@marker 4 verse\n"
                                                   "@jump-at verse b\n@jump-at 2 b\n@layer lead\n\n"
                                                   "## b\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n"
                                                   "# Sounds\n\n## beep\nsine 1\n"));
    // The tests index into both lists. A fatal failure in SetUp keeps their bodies from running on
    // a file that was read differently.
    ASSERT_EQ(app.model().markers.size(), 2u);
    ASSERT_EQ(app.model().jumps_at.size(), 2u);
  }
};

TEST_F(MarkerRename, ATypedNameIsTrimmedThenChecked) {
  struct Case {
    std::string typed;
    std::string status;
  };
  const std::vector<Case> refused = {
      {" intro", "This song already has a marker of that name"},
      {"   ", "A marker needs a name"},
      {"12", "A marker name may not be a bare number \u2014 a jump could not tell it from a beat"},
      {"two words", "A marker name is one word \u2014 the format reads only the first"},
  };
  const std::string text = app.source_text();
  for (const Case& c : refused) {
    // The marker at index 1 is "verse", so " intro" collides with the other marker, but only once
    // it is trimmed. The text is compared after each refusal, so a half-applied rename shows up.
    ui::markers::rename_marker(app, 1, c.typed);
    EXPECT_EQ(app.status, c.status) << c.typed;
    EXPECT_EQ(app.source_text(), text) << c.typed;
  }
  ui::markers::rename_marker(app, 1, "  chorus ");
  EXPECT_EQ(app.model().markers[1].name, "chorus");
  EXPECT_TRUE(edit_song::parse(app.source_text())) << "the file reads back";
}

TEST_F(MarkerRename, TheJumpsTakenAtTheMarkerFollowItsNewName) {
  ui::markers::rename_marker(app, 1, "chorus");
  using Position = ostrel::track::multisong::SongPosition;
  // The first jump names the marker and has to be rewritten with it, or it would point at a name
  // that no longer exists.
  EXPECT_EQ(app.model().jumps_at[0].at, (Position{Position::Marker{"chorus"}}));
  EXPECT_EQ(app.model().jumps_at[1].at, (Position{Position::Beat{2.0f}})) << "a beat is no marker";
  EXPECT_NE(app.source_text().find("@jump-at chorus b"), std::string::npos);
  EXPECT_EQ(app.source_text().find("verse"), std::string::npos);
}

TEST_F(MarkerRename, ItsOwnNameChangesNothing) {
  // Cleared so that a message left from loading is not taken for one from the rename. The marker's
  // own name must not count as a duplicate.
  app.status.reset();
  const std::string text = app.source_text();
  ui::markers::rename_marker(app, 0, "intro");
  EXPECT_FALSE(app.status);
  EXPECT_EQ(app.source_text(), text);
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

}  // namespace
}  // namespace tavrin::test
