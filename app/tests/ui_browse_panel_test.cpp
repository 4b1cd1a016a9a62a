// The Browse panel: the folder list with "+ Add folder" and the "Folders ({})" menu,
// a file opened in the browser imported into the live document, and the "Delete
// file" window, which moves a file to the user's trash and never one open in a tab.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "panel_fixture.hpp"
#include "tavrin/io/browse_folders.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/settings/file.hpp"
#include "tavrin/ui/browse/browse_panel.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Counts each place where "@import" occurs, resuming one character past the last match so that the
// search moves on and ends.
std::size_t import_lines(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("@import"); at != std::string::npos; at = text.find("@import", at + 1)) ++count;
  return count;
}

// Runs the Browse panel alone against a scratch folder tree. The song is loaded as the open
// document, so it receives the imports and is the file that must not be deleted; the library holds
// the files to browse. Both paths are built from the base class's scratch folder, which exists
// before these members do.
class BrowsePanel : public PanelTest {
 protected:
  fs::path library = scratch / "library";
  fs::path song = scratch / "songs" / "tune.track";

  void SetUp() override {
    scratch.write("library/kit.track", "# Sounds\n\n## kick\nsine 1\n");
    scratch.write("library/old.track", "");
    io::load_path(app, scratch.write("songs/tune.track", small_song));
  }

  void body() override { ui::browse::browse_content(app); }
  void click_last(std::string_view text) { click(text, ImGuiMouseButton_Left, true); }
  // The first configured folder's row, opened.
  void open_first_folder() {
    // Opens the row through the tree's stored state instead of a click. The widget id has to match
    // the panel's own file tree, and the frames that follow draw the rows that later clicks look
    // for by text.
    brevik::browser::expand(uikit::WidgetId::of("browse-panel").with("files"), arbolet::Path{0});
    frames();
  }
  // Reads the settings file from disk, so a test sees what was saved and not just what the app
  // holds in memory.
  std::string saved_settings() const { return read_file(*settings::config_path()); }
};

TEST_F(BrowsePanel, AddFolderAsksForAFolderAndAddsEachFolderOnce) {
  // The chosen folder has to be in place before the click, which is what opens the dialog.
  fake_zenity(library.string());
  frames();
  click("+ Add folder");
  answer_dialog();
  EXPECT_EQ(app.settings.folders, std::vector<fs::path>{library});
  EXPECT_NE(saved_settings().find(library.string()), std::string::npos) << "the folder list is saved";

  const fs::path second = scratch / "songs";
  EXPECT_TRUE(io::add_browse_folder(app, second));
  // The same folders again, under other spellings: one through a link.
  fs::create_directory_symlink(library, scratch / "linked");
  // Folders are compared by where they lead, not by how they are spelled, so all three attempts
  // are refused and the list keeps the first spelling.
  EXPECT_FALSE(io::add_browse_folder(app, library));
  EXPECT_FALSE(io::add_browse_folder(app, library.string() + "/./"));
  EXPECT_FALSE(io::add_browse_folder(app, scratch / "linked"));
  EXPECT_EQ(app.settings.folders, (std::vector<fs::path>{library, second}));
  frames();
  EXPECT_TRUE(shows("Folders (2)"));
}

TEST_F(BrowsePanel, WithoutFoldersTheMenuSaysSo) {
  frames();
  click("Folders (0)");
  frames(1);
  EXPECT_TRUE(shows("No folder to browse yet."));
}

TEST_F(BrowsePanel, TheFoldersMenuListsTheFoldersAndRemovesOne) {
  io::add_browse_folder(app, library);
  io::add_browse_folder(app, scratch / "songs");
  frames();
  click("Folders (2)");
  frames(1);
  ASSERT_TRUE(shows((scratch / "songs").string()));
  const Rect first_path = *find_text(gui.draw_data(), library.string());
  // The "×" before the first path.
  gui.click(ImVec2(first_path.min.x - 15.0f, first_path.centre().y), view());
  EXPECT_EQ(app.settings.folders, std::vector<fs::path>{scratch / "songs"});
  // Removing a folder must also rewrite the saved settings, or it would be back at the next start.
  EXPECT_EQ(saved_settings().find(library.string()), std::string::npos);
}

TEST_F(BrowsePanel, AFileOpenedInTheBrowserIsImportedOnce) {
  io::add_browse_folder(app, library);
  frames();
  open_first_folder();
  click("kit.track");
  EXPECT_EQ(import_lines(app.published_text()), 1u) << app.published_text();
  // The import path is relative to the document's own folder, songs, hence the step up before
  // library.
  EXPECT_NE(app.published_text().find("@import ../library/kit.track"), std::string::npos);
  frames();
  click("kit.track");
  EXPECT_EQ(import_lines(app.published_text()), 1u);
}

TEST_F(BrowsePanel, DeleteFileMovesTheFileToTheTrash) {
  io::add_browse_folder(app, library);
  frames();
  open_first_folder();
  click("old.track", ImGuiMouseButton_Right);
  frames(1);
  // The context menu's entry only raises the question; nothing moves until the window's own
  // "Delete" is clicked.
  click("Delete");
  ASSERT_TRUE(app.pending_deletion);
  frames(3);
  ASSERT_NE(ImGui::FindWindowByName("Delete file"), nullptr);
  EXPECT_TRUE(shows("Move old.track to the trash?"));
  click_last("Delete");
  EXPECT_FALSE(app.pending_deletion);
  EXPECT_FALSE(fs::exists(library / "old.track"));
  // The desktop trash keeps the file under files and, under info, a record whose Path line says
  // where it came from.
  const fs::path trash = scratch / "data" / "Trash";
  EXPECT_TRUE(fs::exists(trash / "files" / "old.track"));
  EXPECT_NE(read_file(trash / "info" / "old.track.trashinfo").find("Path=" + (library / "old.track").string()),
            std::string::npos);
  EXPECT_EQ(app.status, "Moved " + io::display_path(library / "old.track") + " to the trash");
}

// A folder's files are counted off the frame: the window asks at once, says it is
// counting, and takes no "Delete" until the count is known.
TEST_F(BrowsePanel, AFoldersQuestionSaysItIsCountingUntilItsFilesAreKnown) {
  io::add_browse_folder(app, library);
  scratch.write("library/old/a.wav", "");
  // Holds the counter back until the test lets it go, so the counting state can be looked at for
  // as long as needed. The wait also ends on a stop request, so a question dropped early does not
  // leave its counter spinning.
  std::atomic<bool> release = false;
  app.pending_deletion.emplace(library / "old",
                               brevik::browser::DeleteQuestion(library / "old", [&](const fs::path& path, auto stop) {
                                 while (!release && !stop.stop_requested()) std::this_thread::yield();
                                 return brevik::browser::count_files_to_remove(path, stop);
                               }));
  frames(3);
  EXPECT_TRUE(shows("Move the folder old and the files in it to the trash? counting\u2026"));
  click_last("Delete");
  EXPECT_TRUE(app.pending_deletion);
  EXPECT_TRUE(fs::exists(library / "old"));
  // Once released, the count finishes on its own time, so the test waits for it before drawing the
  // frames that show the total and accept "Delete".
  release = true;
  while (!app.pending_deletion->question.known()) std::this_thread::yield();
  frames();
  EXPECT_TRUE(shows("Move the folder old and the 1 file in it to the trash?"));
  click_last("Delete");
  EXPECT_FALSE(app.pending_deletion);
  EXPECT_FALSE(fs::exists(library / "old"));
}

// The question is planted directly, past the menu, so the refusal is tested at the moment of
// deletion. The question closes even though the file stays, and the status line gives the reason.
TEST_F(BrowsePanel, AFileOpenInATabIsNotDeleted) {
  io::add_browse_folder(app, scratch / "songs");
  app.pending_deletion.emplace(song, brevik::browser::DeleteQuestion(song));
  frames(3);
  click_last("Delete");
  EXPECT_TRUE(fs::exists(song));
  EXPECT_FALSE(fs::exists(scratch / "data" / "Trash" / "files" / "tune.track"));
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Could not delete: ")) << *app.status;
  EXPECT_NE(app.status->find("is a document that is open"), std::string::npos) << *app.status;
  EXPECT_FALSE(app.pending_deletion);
}

TEST_F(BrowsePanel, KeepDeletesNothing) {
  app.pending_deletion.emplace(library / "old.track", brevik::browser::DeleteQuestion(library / "old.track"));
  frames(3);
  click("Keep");
  EXPECT_FALSE(app.pending_deletion);
  EXPECT_TRUE(fs::exists(library / "old.track"));
  frames();
  // ImGui keeps a window's record after it closes, so the test looks at its active flag and not
  // for a null pointer.
  EXPECT_EQ(ImGui::FindWindowByName("Delete file")->Active, false);
}

TEST_F(BrowsePanel, ChangingTheFoldersRescansTheCatalogueOffTheFrame) {
  io::add_browse_folder(app, library);
  EXPECT_TRUE(app.catalog.empty()) << "the last catalogue stays until the scan ends";
  // The scan ends at a moment the test cannot know, so it draws frames until nothing is pending.
  // The two entries are then kit.track and the empty old.track.
  ASSERT_TRUE(eventually([&] {
    frames(1);
    return !app.catalog_scan.pending();
  }));
  ASSERT_EQ(app.catalog.size(), 2u);
  EXPECT_EQ(app.catalog[0].path, library / "kit.track");
  io::remove_browse_folder(app, 0);
  ASSERT_TRUE(eventually([&] {
    frames(1);
    return !app.catalog_scan.pending();
  }));
  EXPECT_TRUE(app.catalog.empty());
  EXPECT_TRUE(app.browser.roots.empty());
}

}  // namespace
}  // namespace tavrin::test
