// The quick import menu: the catalogue by category, files of one name told apart,
// the hints without folders or files, and a click that imports the file.

#include <gtest/gtest.h>
#include <imgui.h>

#include "panel_fixture.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/browse/quick_import.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using settings::CatalogEntry;

// Completes an entry whose counts the caller has set; path, name and summary are overwritten. The
// summary reads counts.name because name has been moved from by then.
CatalogEntry entry(fs::path path, std::string name, CatalogEntry counts) {
  counts.path = std::move(path);
  counts.name = std::move(name);
  counts.summary = "summary of " + counts.name;
  return counts;
}

// The labels in the order the category lists them, so a comparison checks the order too.
std::vector<std::string> labels(const ui::browse::QuickImportCategory& category) {
  std::vector<std::string> out;
  for (const auto& listed : category.entries) out.push_back(listed.label);
  return out;
}

TEST(QuickImportCategories, EachFileIsListedUnderEveryCategoryItPasses) {
  // "kit" has both sounds and motifs and so belongs to two categories, as "scales" does with waves
  // and tunings. "empty" has nothing to offer and belongs to none.
  const std::vector<CatalogEntry> catalog = {
      entry("/lib/kit.track", "kit", {.path = {}, .name = {}, .summary = {}, .sounds = 2, .motifs = 1}),
      entry("/lib/bundle.track", "bundle", {.path = {}, .name = {}, .summary = {}, .reexports = true}),
      entry("/lib/scales.track", "scales", {.path = {}, .name = {}, .summary = {}, .waves = 1, .tunings = 3}),
      entry("/lib/tune.track", "tune", {.path = {}, .name = {}, .summary = {}, .has_notes = true}),
      entry("/lib/empty.track", "empty", {}),
  };
  const auto categories = ui::browse::quick_import_categories(catalog, {"/lib"});
  std::vector<std::string> titles;
  for (const auto& category : categories) titles.emplace_back(category.label);
  // The order is that of the categories, not of the catalogue: "bundle" is the second file, yet
  // Packs comes last. The indices 0, 2 and 5 below rely on this order.
  EXPECT_EQ(titles, (std::vector<std::string>{"Sounds", "Waves", "Motifs", "Tunings", "Songs", "Packs"}));
  EXPECT_EQ(labels(categories[0]), std::vector<std::string>{"kit"});
  EXPECT_EQ(labels(categories[2]), std::vector<std::string>{"kit"});
  EXPECT_EQ(labels(categories[5]), std::vector<std::string>{"bundle"});
  EXPECT_EQ(categories[0].entries[0].summary, "summary of kit");
  // A category without files is left out, so a catalogue of only the empty file gives no
  // categories at all.
  EXPECT_TRUE(ui::browse::quick_import_categories({catalog[4]}, {"/lib"}).empty());
}

TEST(QuickImportCategories, FilesOfOneNameAreToldApart) {
  // One sound and nothing else puts every file into the same single category, so its labels can be
  // compared as one list.
  const CatalogEntry sounds{.path = {}, .name = {}, .summary = {}, .sounds = 1};
  struct Case {
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    std::vector<std::string> expected;
  };
  // In the first case "bass" has no namesake and keeps its bare name, while each "drums" is told
  // apart by the directory that holds it.
  const Case cases[] = {
      {{"/music/acoustic", "/music/electric"},
       {"/music/acoustic/drums.track", "/music/electric/drums.track", "/music/electric/bass.track"},
       {"drums (acoustic/drums.track)", "drums (electric/drums.track)", "bass"}},
      {{"/music"}, {"/music/a/drums.track", "/music/b/drums.track"}, {"drums (a/drums.track)", "drums (b/drums.track)"}},
      // Two folders of one name: only the whole path tells them apart.
      {{"/x/lib", "/y/lib"},
       {"/x/lib/drums.track", "/y/lib/drums.track"},
       {"drums (/x/lib/drums.track)", "drums (/y/lib/drums.track)"}},
  };
  for (const Case& c : cases) {
    std::vector<CatalogEntry> catalog;
    for (const fs::path& file : c.files) catalog.push_back(entry(file, file.stem().string(), sounds));
    const auto categories = ui::browse::quick_import_categories(catalog, c.folders);
    // This must stop the test on a mismatch, because the next line indexes the first category.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(labels(categories[0]), c.expected);
  }
}

// Hosts the menu in either of the two places it can appear, with a saved document open for the
// import to go into.
class QuickImportMenu : public PanelTest {
 protected:
  // A test sets this before its first frame; body then draws the same host throughout.
  bool in_menu = true;

  // The document lies in songs/, which decides how the import path is written later.
  void SetUp() override { io::load_path(app, scratch.write("songs/tune.track", small_song)); }

  // The menu inside a menu, or inside a popup opened by a button.
  void body() override {
    if (in_menu) {
      if (ImGui::BeginMenu("Import")) {
        ui::browse::quick_import_menu(app, true);
        ImGui::EndMenu();
      }
      return;
    }
    if (ImGui::Button("Import")) ImGui::OpenPopup("import");
    // BeginPopup runs in every frame, not just on the click, as a popup stays open only while it
    // is submitted. It must also be called at the same ID level as OpenPopup.
    if (ImGui::BeginPopup("import")) {
      ui::browse::quick_import_menu(app, false);
      ImGui::EndPopup();
    }
  }
  void hover(std::string_view text) {
    const auto found = find_text(gui.draw_data(), text);
    // A failed assertion here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(found.has_value()) << text;
    gui.move_pointer(found->centre());
    frames(3);
  }
  void open_menu() {
    // A first drawing is needed before the text "Import" can be found, and another after the click
    // before the entries can.
    frames();
    click("Import");
    frames();
  }
  // Shared by both hosts, so the import has to come out the same in each. It sets the folders and
  // the catalogue directly, without scanning the disk.
  void import_kit_through_the_menu() {
    const fs::path kit = scratch.write("library/kit.track", "# Sounds\n\n## kick\nsine 1\n");
    app.settings.folders = {scratch / "library"};
    app.catalog = {entry(kit, "kit", {.path = {}, .name = {}, .summary = {}, .sounds = 1, .motifs = 1})};
    open_menu();
    EXPECT_TRUE(shows("Motifs (1)"));
    // A submenu opens when the pointer rests on it, whereas the popup's category is a button that
    // needs a click and then frames to draw its list.
    if (in_menu) {
      hover("Sounds (1)");
    } else {
      click("Sounds (1)");
      frames();
    }
    click("kit");
    // The path is relative to the document: from songs/ one level up, then into library/.
    EXPECT_NE(app.published_text().find("@import ../library/kit.track"), std::string::npos) << app.published_text();
    frames();
    EXPECT_FALSE(shows("Sounds (1)")) << "the menu closed";
  }
};

TEST_F(QuickImportMenu, WithoutFoldersItOnlyOffersToSetThemUp) {
  open_menu();
  EXPECT_TRUE(shows("Set up import folders\u2026"));
  EXPECT_FALSE(shows("Browse folders\u2026"));
  click("Set up import folders\u2026");
  // The click only requests the focus; the Browse panel itself is not drawn here.
  EXPECT_EQ(app.pending_panel_focus, panels::PanelKind{panels::PanelKind::Browse{}});
  frames();
  EXPECT_FALSE(shows("Set up import folders\u2026")) << "the menu closed";
}

TEST_F(QuickImportMenu, FoldersWithoutFilesSayWhyTheMenuIsEmpty) {
  // A folder is set but the catalogue stays empty, which gives the hint about files instead of the
  // offer to set up folders.
  app.settings.folders = {scratch / "empty"};
  open_menu();
  EXPECT_TRUE(shows("No .track files found in the folders"));
  click("Browse folders\u2026");
  EXPECT_EQ(app.pending_panel_focus, panels::PanelKind{panels::PanelKind::Browse{}});
}

TEST_F(QuickImportMenu, AClickedEntryIsImportedIntoTheLiveDocument) {
  import_kit_through_the_menu();
}

TEST_F(QuickImportMenu, OutsideAMenuEachCategoryIsAMenuButton) {
  // Set before anything is drawn, so the button and popup host is used from the first frame.
  in_menu = false;
  import_kit_through_the_menu();
}

}  // namespace
}  // namespace tavrin::test
