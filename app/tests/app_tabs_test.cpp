/*
 * Drives io::load_path, io::load_paths and the editor's tab calls against real files in a scratch
 * folder, then reads the outcome from the open documents, the live index and the status text. A
 * load can add a tab, take over an untouched untitled one, switch to a tab already open, hold an
 * older file back, or fail and leave the tabs alone. The model read is the live document's, so a
 * test activates a tab before looking into it.
 */
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/draw_text.hpp"

#include <sys/stat.h>

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class Tabs : public EditorTest {
 protected:
  // Tabs of files a.track, b.track, c.track, the last one live.
  void open_three(App& editor) {
    // Needs an editor that still holds its one untouched untitled tab: a.track takes that tab's
    // place, so the files land at indexes 0, 1 and 2. After an edit they would start at 1.
    for (const char* name : {"a.track", "b.track", "c.track"}) io::load_path(editor, scratch.write(name, small_song));
  }
  void open_three() { open_three(app); }
  static std::vector<std::string> titles(const App& editor) {
    std::vector<std::string> names;
    for (std::size_t index = 0; index < editor.documents.size(); ++index) names.push_back(editor.document_title(index));
    return names;
  }
  std::vector<std::string> titles() const { return titles(app); }
};

TEST_F(Tabs, OpeningReplacesAnUntouchedUntitledTabAndKeepsOneWithEdits) {
  io::load_path(app, scratch.write("a.track", small_song));
  EXPECT_EQ(titles(), std::vector<std::string>{"a.track"});
  EXPECT_EQ(app.status, "Loaded a.track");

  // The edit makes this untitled tab worth keeping, so the load that replaced a tab above now adds
  // a second one at index 1.
  App edited{App::Bare{}};
  edited.model().bpm = 90;
  edited.reserialize();
  io::load_path(edited, scratch / "a.track");
  EXPECT_EQ(edited.documents.size(), 2u);
  EXPECT_EQ(edited.active_document, 1u);
  // The load made a.track live, so the edited tab is activated again before its tempo and unsaved
  // state are read.
  edited.activate_document(0);
  EXPECT_EQ(edited.model().bpm, 90);
  EXPECT_TRUE(edited.live_has_unsaved_changes());
}

TEST_F(Tabs, ClosingPicksTheNeighbourAndKeepsIdsUnique) {
  struct Case {
    std::size_t live;
    std::size_t closed;
    std::vector<std::string> left;
    std::string now_live;
  };
  // Closing the live last tab (2) falls back to the one before it. Closing the live middle tab (1)
  // makes live the tab that slides into its index. Closing tab 0 while 2 is live moves c.track
  // down to index 1 but keeps it live. Index 5 lies past the end, so nothing closes.
  for (const Case& c : std::vector<Case>{{2, 2, {"a.track", "b.track"}, "b.track"},
                                         {1, 1, {"a.track", "c.track"}, "c.track"},
                                         {2, 0, {"b.track", "c.track"}, "c.track"},
                                         {0, 5, {"a.track", "b.track", "c.track"}, "a.track"}}) {
    // The editor owns its song player, which does not move: each case has its own.
    App fresh{App::Bare{}};
    open_three(fresh);
    fresh.activate_document(c.live);
    fresh.close_document(c.closed);
    EXPECT_EQ(titles(fresh), c.left) << c.live << " " << c.closed;
    EXPECT_EQ(fresh.document_title(fresh.active_document), c.now_live);
    std::set<std::uint64_t> ids;
    for (std::size_t index = 0; index < fresh.documents.size(); ++index) ids.insert(fresh.document_id_at(index));
    EXPECT_EQ(ids.size(), fresh.documents.size());
  }
}

TEST_F(Tabs, ClosingTheOnlyTabLeavesAFreshUntitledOneWithANewId) {
  io::load_path(app, scratch.write("a.track", small_song));
  const std::uint64_t old_id = app.active_document_id;
  app.close_document(0);
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.document_title(0), "untitled");
  EXPECT_GT(app.active_document_id, old_id);
}

TEST_F(Tabs, OpeningAnOpenFileAgainSwitchesToItThroughAnotherSpelling) {
  open_three();
  fs::create_symlink(scratch / "a.track", scratch / "link.track");
  for (const fs::path& spelling : {scratch / "." / "a.track", scratch / "link.track"}) {
    // Moves away from a.track first; otherwise the second spelling would find tab 0 live already
    // and prove nothing.
    app.activate_document(2);
    io::load_path(app, spelling);
    EXPECT_EQ(app.active_document, 0u) << spelling;
    EXPECT_EQ(app.status, "Switched to a.track");
    EXPECT_EQ(app.documents.size(), 3u);
  }
  // The symlink was opened last, yet the recent list leads with a.track's own path.
  EXPECT_EQ(app.recent.front(), scratch / "a.track");
}

TEST_F(Tabs, BadFilesGiveOpenFailedAndChangeNothing) {
  io::load_path(app, scratch.write("a.track", small_song));
  ::mkfifo((scratch / "pipe.track").c_str(), 0600);
  // The pipe made above has no writer, so a plain blocking open for reading would hang the test:
  // it has to be refused by its file type.
  scratch.write("bad.track", "# Songs\n\n## s\n@tempo fast\n");
  // The byte \xe9 starts a multi-byte UTF-8 sequence that the newline can't continue. Its offset,
  // counted from 0, is 17: 8 bytes for "# Meta" and the blank line, then 9 for "title caf".
  scratch.write("latin1.track", "# Meta\n\ntitle caf\xe9\n");
  // The length is passed because the header holds zero bytes; without it the string would end
  // after "MThd".
  scratch.write("song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xe0", 14));
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {"/dev/zero", "Open failed: zero: not a regular file"},
      {scratch / "pipe.track", "Open failed: pipe.track: not a regular file"},
      {scratch / "missing.track", "Open failed: missing.track: No such file or directory"},
      {scratch.path(), "Open failed: " + scratch.path().filename().string() + ": Is a directory"},
      {scratch / "latin1.track", "Open failed: latin1.track: not valid UTF-8: invalid UTF-8 sequence at byte 17"},
      {scratch / "bad.track", "Open failed: bad.track: line 4: invalid number for tempo: 'fast'"},
      {scratch / "song.mid", "Open failed: song.mid: a MIDI file \u2014 import it with File, Import MIDI\u2026"},
  };
  for (const auto& [path, message] : cases) {
    io::load_path(app, path);
    EXPECT_EQ(app.status, message) << path;
    EXPECT_EQ(app.documents.size(), 1u);
    EXPECT_EQ(app.document_title(0), "a.track");
  }
}

// The status line fades: the failure stays in its own window until the user has
// seen it, and the tab being worked in stays the live one.
TEST_F(Tabs, AFailedOpenStaysOnScreenUntilSeenAndTheLiveTabStays) {
  open_three();
  app.activate_document(1);
  io::load_path(app, scratch / "missing.track");
  EXPECT_EQ(app.files->open_failures, std::vector<std::string>{"missing.track: No such file or directory"});
  EXPECT_EQ(app.active_document, 1u);
  EXPECT_EQ(app.document_title(app.active_document), "b.track");
  app.expire_status(Clock::now());
  app.expire_status(Clock::now() + std::chrono::seconds(60));
  EXPECT_FALSE(app.status);
  // A window measures itself on its first frame and is drawn from the second.
  frame();
  frame();
  EXPECT_EQ(count_text(gui.draw_data(), "Couldnotopenmissing.track:Nosuchfileordirectory"), 1u);
  // A key pressed at once was meant for something else; once the window has been up
  // a moment, Enter closes it.
  gui.press_key(SDLK_RETURN);
  frame();
  EXPECT_FALSE(app.files->open_failures.empty());
  arm_question();
  gui.press_key(SDLK_RETURN);
  frame();
  EXPECT_TRUE(app.files->open_failures.empty());
  EXPECT_EQ(app.document_title(app.active_document), "b.track");

  std::vector<std::string> several = {"missing.track", (scratch / "gone.track").string()};
  // Two bad paths in one call leave two entries in the order given, with the file name alone
  // whether the path was bare or full.
  io::load_paths(app, several);
  EXPECT_EQ(app.files->open_failures, (std::vector<std::string>{"missing.track: No such file or directory",
                                                          "gone.track: No such file or directory"}));
}

TEST_F(Tabs, LocalImportsOpenOnceAsBackgroundTabsAndCyclesEnd) {
  // The two files import each other, so following imports has to stop at a file already open. The
  // std: bank here and the web address in main.track get no tab, which leaves two.
  scratch.write("lib.track", "@import main.track\n@import std:orchestral\n\n# Sounds\n\n## pad\nsine 1\n");
  const fs::path main = scratch.write("main.track", "@import lib.track\n@import https://example.com/x.track\n" +
                                                        std::string(small_song));
  io::load_path(app, main);
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.document_title(app.active_document), "main.track");
  EXPECT_TRUE(app.document_is_import(1));
  EXPECT_EQ(app.document_title(1), "lib.track");
  EXPECT_FALSE(app.document_is_import(0));
}

TEST_F(Tabs, AnOlderFileIsHeldBackAndConvertedBesideItself) {
  const fs::path old = scratch.write("old.song", "# Meta\ndescription An old song\n\n# Songs\n\n## old\n@tempo 100\n");
  io::load_path(app, old);
  EXPECT_EQ(app.status, "old.song is from before 0.20 \u2014 convert it to open it");
  ASSERT_TRUE(app.pending_upgrade);
  EXPECT_EQ(app.document_title(0), "untitled");
  // The answer applies to the upgrade the last load held back, which is why old.song is loaded
  // again before each later answer.
  io::accept_upgrade(app);
  EXPECT_EQ(app.document_title(0), "old_upgraded.track");
  EXPECT_NE(read_file(scratch / "old_upgraded.track").find("## Description"), std::string::npos);
  // A second conversion finds its target taken and writes nothing.
  io::load_path(app, old);
  io::accept_upgrade(app);
  EXPECT_EQ(app.status, "old_upgraded.track exists already \u2014 move it away first");
  io::load_path(app, old);
  io::leave_upgrade(app);
  EXPECT_EQ(app.status, "old.song was left as it is");
  EXPECT_FALSE(app.pending_upgrade);
}

// Opening reads a current file once and builds the tab from that reading: the model
// is the one the text reads as on its own (layers the song plays twice, layers it
// does not play, an imported file's items, "\r\n" line ends), the history starts on
// that model and the file is left as it was.
TEST_F(Tabs, ACurrentFileOpensAsItsTextReads) {
  scratch.write("lib.track", "# Sounds\n\n## pad\nsine 1\n");
  // The two warnings count differently. In the "\r\n" case ghost is used twice and hum once, which
  // makes 2 undefined sounds, as a name counts once. In the last case "a" has two repeats and
  // "beep" one, which makes 3 items under two names.
  const std::vector<std::pair<std::string, std::string>> cases{
      {std::string(small_song), "Loaded song.track"},
      {"# Songs\n\n## s\n@tempo 90\n@layer a\n@layer b\n@layer a\n\n# Layers\n\n## a\nbeep 0 0 1\n\n## b\n"
       "beep 1 2 1\n\n## spare\nbeep 3 4 1\n\n# Sounds\n\n## beep\nsine 1\n",
       "Loaded song.track"},
      {"@import lib.track\n\n# Songs\n\n## s\n@tempo 100\n@layer a\n\n# Layers\n\n## a\npad 0 0 1\n",
       "Loaded song.track"},
      {"# Songs\r\n\r\n## s\r\n@tempo 110\r\n@layer a\r\n\r\n# Layers\r\n\r\n## a\r\nbeep 0 0 1\r\n"
       "ghost 1 0 1\r\nghost 2 0 1\r\nbeep 3 0 1\r\nhum 4 0 1\r\n\r\n# Sounds\r\n\r\n## beep\r\nsine 1\r\n",
       "Loaded song.track, but 2 sound(s) are undefined (ghost, hum)"},
      {"# Songs\n\n## s\n@layer a\n\n# Layers\n\n## a\nbeep 0 0 1\n\n## a\nbeep 2 0 1\n\n## a\nbeep 3 0 1\n\n"
       "# Sounds\n\n## beep\nsine 1\n\n## beep\nsaw 1\n",
       "Loaded song.track, but 3 item(s) repeat a name before them ('a' in Layers, 'beep' in Sounds) \u2014 each name "
       "uses its first item, and the repeats are kept unchanged at the end of their section"},
  };
  for (const auto& [text, status] : cases) {
    // A new editor for each text: song.track is rewritten under the same path, and an editor that
    // still had it open would switch to its tab instead.
    App editor{App::Bare{}};
    const fs::path path = scratch.write("song.track", text);
    io::load_path(editor, path);
    EXPECT_EQ(editor.status, status) << text;
    const auto expected = edit_song::parse_resolved(text, scratch.path());
    ASSERT_TRUE(expected) << expected.error().message();
    EXPECT_EQ(editor.model(), *expected) << text;
    EXPECT_EQ(editor.history.current().model, *expected) << text;
    EXPECT_EQ(read_file(path), text);
  }
}

TEST_F(Tabs, ACurrentFileWhoseDescriptionStartsWithTheWordOpensAsItIs) {
  // The description's body begins with the same lower-case word as the one-line form in old.song,
  // so that word alone must not mark a file as old.
  const std::string text =
      "# Meta\n\n## Description\n\ndescription of the harbour theme\n\n" + std::string(small_song);
  io::load_path(app, scratch.write("current.track", text));
  EXPECT_EQ(app.status, "Loaded current.track");
  EXPECT_FALSE(app.pending_upgrade);
  EXPECT_EQ(app.source_text(), edit_song::parse(text)->serialize());
  EXPECT_NE(app.source_text().find("description of the harbour theme"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::test
