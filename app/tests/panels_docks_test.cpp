// The window's document, song and panel docks in headless frames of the whole editor.

#include "tavrin/panels/files.hpp"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <set>

#include "app_fixture.hpp"
#include "playback_rig.hpp"
#include "brevik/dock/one_bar.hpp"
#include "brevik/tiles/drop.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"
#include "tavrin/panels/panel_dock.hpp"
#include "tavrin/panels/songs.hpp"
#include "tavrin/ui/theme.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::panels {
namespace {

namespace fs = std::filesystem;
using brevik::tiles::TileId;
using test::small_song;

// A library with one song, "boss", and no layers. Tests write it as lib.track beside the document
// that imports it, so "boss" is the one name that can only have come through the import.
constexpr std::string_view library_song = "# Songs\n\n## boss\n@tempo 90\n\n# Sounds\n\n## pad\nsine 1\n";

// The text helpers read what the last frame drew, so a test draws a frame after each change before
// it looks for a text or clicks on one. The click helper draws its own frames through view(), and
// what it set in motion may still need one more frame to show in the docks.
class Docks : public test::EditorTest {
 protected:
  void open(const std::string& name, std::string_view text = small_song) {
    io::load_path(app, scratch.write(name, std::string(text)));
  }
  test::HeadlessGui::View view() {
    return [this] { ui::window_ui(app, gui.widgets(), window_); };
  }
  // A text that isn't drawn is recorded as a failure but doesn't stop the test: the caller gets
  // the centre of a default rect and goes on, so the first failure in the output is the one to
  // read. `occurrence` counts from 0 in drawing order.
  ImVec2 text_at(std::string_view text, std::size_t occurrence = 0) {
    const auto found = test::find_text(gui.draw_data(), text, occurrence);
    EXPECT_TRUE(found.has_value()) << text;
    return found.value_or(test::Rect{}).centre();
  }
  void click(ImVec2 at, ImGuiMouseButton button = ImGuiMouseButton_Left) { gui.click(at, view(), button); }
  // The program's own look and fonts, whose sizes the layout is made for, the atlas
  // built; false when they could not be set up.
  static bool dress_as_the_program() {
    if (!ui::set_up_theme({})) return false;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels builds the font atlas, which ImGui needs before a frame starts. The
    // pixels and sizes themselves are not used, and no texture is made from them here.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    return true;
  }
  // The "+" ending the document bar (0) or the song bar (1): the "+" signs below the
  // transport strip, whose octave text and button hold "+" signs of their own.
  ImVec2 tab_bar_plus(std::size_t bar) {
    const ImDrawData& drawn = gui.draw_data();
    // The centre of the "Quantize" label is the dividing height: a "+" counts when its top edge
    // lies below that. The frame on screen must therefore show the transport strip.
    const float strip_bottom = text_at("Quantize").y;
    std::vector<test::Rect> below_strip;
    for (std::size_t i = 0; i < test::count_text(drawn, "+"); ++i) {
      const test::Rect plus = test::find_text(drawn, "+", i).value();
      if (plus.min.y > strip_bottom) below_strip.push_back(plus);
    }
    // Sorted by top edge, because drawing order says nothing reliable about which bar stands
    // higher. The document bar is the upper one, so index 0 is its "+" and index 1 the song bar's.
    // With too few signs the test fails and gets the point (0, 0).
    std::ranges::sort(below_strip, {}, [](const test::Rect& r) { return r.min.y; });
    EXPECT_GT(below_strip.size(), bar);
    return bar < below_strip.size() ? below_strip[bar].centre() : ImVec2{};
  }

  // The titles of the document dock's or the song dock's one bar, in tab order.
  std::vector<std::string> document_tabs() {
    std::vector<std::string> titles;
    // Titles are asked for at the time of the call, so they carry the unsaved and conflict marks
    // of that moment, while the order and the set of tabs are the dock's.
    Files files(app, &docked_body);
    for (const std::uint64_t id : app.document_dock->keys()) titles.push_back(files.title(id));
    return titles;
  }
  std::vector<std::string> song_tabs() {
    std::vector<std::string> names;
    for (const SongTab& song : app.song_dock->keys()) names.push_back(song.name());
    return names;
  }
  // Goes from the bar to its active tile and from there to that tile's key. It gives nothing when
  // the tile is no tab bar, when no tab is active, or when the active tile holds no key, so it can
  // be called on whatever tile a layout has. The key is copied out, so it stays good after the
  // layout changes.
  template <typename Key>
  static std::optional<Key> active_key(const brevik::dock::Dock<Key>& dock, TileId tabs) {
    const auto* bar = dock.layout.layout.template get_as<brevik::tiles::Tabs>(tabs);
    if (bar == nullptr || !bar->active) return std::nullopt;
    const Key* key = dock.layout.key_of(*bar->active);
    return key != nullptr ? std::optional<Key>(*key) : std::nullopt;
  }
  std::optional<std::string> active_song_tab() {
    // The song dock's root is taken for its one bar. The root is read without a check, so a frame
    // must have filled the dock first.
    const auto song = active_key(*app.song_dock, *app.song_dock->layout.layout.root);
    return song ? std::optional<std::string>(song->name()) : std::nullopt;
  }
  std::vector<std::string> panel_bar_of(const PanelKind& kind) {
    std::vector<std::string> titles;
    // The panel must be in the dock: the bar holding it is read without a check. The titles come
    // in tab order, so comparing them checks the order too.
    for (const PanelKind& panel : app.panel_dock->row_of(*app.panel_dock->tabs_holding(kind))) {
      titles.push_back(panel_title(panel));
    }
    return titles;
  }

  // One window state serves all the frames this fixture's view() draws in a test, so whatever a
  // frame leaves in it is there for the next.
  WindowFrame window_;
};

// The subject held here equals a default SheetSubject, which is how some checks below write the
// song's sheet.
const PanelKind song_sheet{PanelKind::Sheet{SheetSubject{SheetSubject::Song{}}}};
const PanelKind riff_sheet{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"riff"}}}};

TEST_F(Docks, AFirstFrameShowsTheBarTheTabsAndTheDefaultPanels) {
  open("a.track");
  frame();
  frame();
  EXPECT_TRUE(app.docked);
  for (const std::string_view text : {"a.track", "tune", "Loaded a.track", "Sounds", "Browse", "Sheet", "Source",
                                      "Mixer", "Inspector", "Live"}) {
    EXPECT_TRUE(test::find_text(gui.draw_data(), text).has_value()) << text;
  }
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"a.track"}));
  EXPECT_EQ(song_tabs(), (std::vector<std::string>{"tune"}));
  std::set<std::string> active;
  // The walk meets every tile, containers and single panes included. Those that are no tab bar
  // give no key, which leaves one title for each of the four bars. A set is compared because the
  // order of the tiles is of no interest.
  for (const auto& [tile, kind] : app.panel_dock->layout.layout.tiles()) {
    if (const auto panel = active_key(*app.panel_dock, tile)) active.insert(panel_title(*panel));
  }
  EXPECT_EQ(active, (std::set<std::string>{"Sounds", "Sheet", "Mixer", "Inspector"}));
}

TEST_F(Docks, DocumentTitlesCarryTheConflictAndUnsavedMarks) {
  struct Case {
    const char* name;
    bool unsaved;
    bool conflict;
    const char* title;
  };
  const Case cases[] = {
      {"clean", false, false, "a.track"},
      {"unsaved", true, false, "a.track \u2022"},
      {"in conflict", false, true, "\u26A0 a.track"},
      {"both", true, true, "\u26A0 a.track \u2022"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, so the four files share the name a.track but not a path,
    // and each opens as another document. The marks are then set on the document just opened,
    // which is the active one.
    open(std::string(c.name) + "/a.track");
    if (c.unsaved) edit(140.0f);
    if (c.conflict) app.conflict = ConflictKind::Disk;
    Files files(app, &docked_body);
    EXPECT_EQ(files.title(app.active_document_id), c.title);
  }
  frame();
  // The last case, with both marks, is still the active document, so the drawn tab must read the
  // same as the title asked for directly.
  EXPECT_TRUE(test::find_text(gui.draw_data(), "\u26A0 a.track \u2022").has_value());
  Files files(app, &docked_body);
  // An id that belongs to no open document must still get an answer: it reads as "untitled" with
  // the domain of an ordinary document.
  EXPECT_EQ(files.title(9999), "untitled");
  EXPECT_EQ(files.domain(9999), 2);
}

TEST_F(Docks, TheConflictBarCoversNoControlOfTheStripOrThePanels) {
  open("a.track");
  frame();
  app.conflict = ConflictKind::Disk;
  frame();
  frame();
  // ImGui makes a window's id from the part of its name after "###", so the lookup depends on that
  // part and not on the visible title.
  const ImGuiWindow* bar = ImGui::FindWindowByName("File changed on disk###brevik::conflict");
  // A window stays in ImGui's list after it stops being drawn, so finding it isn't enough: Active
  // tells that the last frame drew it.
  ASSERT_TRUE(bar != nullptr && bar->Active);
  const ImRect covered = bar->Rect();
  for (const std::string_view text : {"Edit", "Play", "Rec", "Oct", "Mic", "recording", "Hum", "Zoom", "Quantize",
                                      "layer rows", "Tempo", "Sounds", "Sheet", "Mixer", "Inspector"}) {
    const auto drawn = test::find_text(gui.draw_data(), text);
    ASSERT_TRUE(drawn.has_value()) << text;
    // Overlaps leaves out rectangles that merely touch, so a control whose edge lies exactly on
    // the bar's edge passes. The test compares the drawn texts, not the whole frames of the
    // buttons around them.
    EXPECT_FALSE(covered.Overlaps(ImRect(drawn->min, drawn->max))) << text << " under the conflict bar";
  }
}

TEST_F(Docks, TheDefaultWindowShowsEveryRowOfTheMixerForAHandfulOfLayers) {
  // The sizes of rows and texts depend on the fonts, so without the program's look the question
  // whether five rows fit would be answered for another layout. It comes before the first frame,
  // as the atlas must be built by then.
  ASSERT_TRUE(dress_as_the_program());
  const std::vector<std::string> names{"strings", "brass", "winds", "drums", "choir"};
  std::string text = "# Songs\n\n## tune\n@tempo 120\n";
  // Each layer is named twice in the file: as an @layer line of the song, which puts it in the
  // mixer, and as a section under "# Layers", which gives it a note.
  for (const std::string& name : names) text += "@layer " + name + "\n";
  text += "\n# Layers\n\n";
  for (const std::string& name : names) text += "## " + name + "\nbeep 0 0 1\n\n";
  open("five.track", text + "# Sounds\n\n## beep\nsine 1\n");
  frame();
  frame();
  const TileId pane = *app.panel_dock->layout.find({PanelKind::Mixer{}});
  const auto mixer = app.panel_dock->layout.layout.rect_of(pane);
  ASSERT_TRUE(mixer);
  for (const std::string& name : names) {
    const auto row = test::find_text(gui.draw_data(), name);
    ASSERT_TRUE(row.has_value()) << name;
    // The whole name must be inside the pane with 4 points to spare below it: a name whose bottom
    // is at y 880 needs a pane that reaches at least 884. This keeps a row from passing when only
    // its text just fits.
    EXPECT_TRUE(mixer->contains(row->min) && mixer->contains({row->max.x, row->max.y + 4.0f})) << name << " in the mixer";
  }
  EXPECT_EQ(test::count_text(gui.draw_data(), "fx"), names.size()) << "each row with its effects button";
}

// The group list of the mixer's last row, at the foot of the default window, opens
// upward inside the window, and its entry puts the layer into the group.
TEST_F(Docks, TheGroupListOfTheMixersLastRowOpensInsideTheWindow) {
  ASSERT_TRUE(dress_as_the_program());
  open("three.track",
       "# Songs\n\n## tune\n@tempo 120\n@layer melody\n@layer bass\n@layer pad\n\n# Layers\n\n"
       "## melody\nbeep 0 0 1\n\n## bass\nbeep 0 0 1\n\n## pad\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  // The group starts with no layers, so the final check can only find "pad" there if the click on
  // the entry put it in.
  app.settings.groups = {{"Group 1", {}}};
  frame();
  frame();
  // A layer in no group shows a dash in its group list. Each of the three rows has one, so the
  // dash is looked for in the row of "pad", which is the last.
  const std::optional<test::Rect> list = test::find_in_row(gui.draw_data(), "pad", "\u2014");
  ASSERT_TRUE(list) << "the pad's group list";
  click(list->centre());
  frame();
  frame();
  ASSERT_EQ(test::count_text(gui.draw_data(), "Group 1"), 2u) << "the list open beside the group's row";
  // The open list is drawn after the mixer, so the first "Group 1" (index 0) is the group's own
  // row and the second (index 1) the entry to click.
  const test::Rect entry = *test::find_text(gui.draw_data(), "Group 1", 1);
  EXPECT_GE(entry.min.y, 0.0f);
  // The row stands at the foot of the window, so a list opening downward would put its entry past
  // the display's height and fail here.
  EXPECT_LE(entry.max.y, ImGui::GetIO().DisplaySize.y) << "the entry inside the window";
  click(entry.centre());
  frame();
  EXPECT_EQ(app.settings.groups[0].layers, (std::vector<std::string>{"pad"}));
}

TEST_F(Docks, AnImportDocumentShowsAGreyTabOnlyWhileItIsLive) {
  // The library is on disk before the main file opens, since opening the main file is what reads
  // the import.
  scratch.write("lib.track", std::string(library_song));
  open("main.track", "@import lib.track\n" + std::string(small_song));
  ASSERT_EQ(app.documents.size(), 2u);
  ASSERT_TRUE(app.document_is_import(1));
  // The dock's keys are document ids, not positions in the list, so both ids are noted while the
  // positions, 0 for the main file and 1 for the import, are known from the checks above.
  const std::uint64_t main = app.document_id_at(0);
  const std::uint64_t lib = app.document_id_at(1);
  frame();
  // The import is an open document from the start, two in all, yet it gets no tab until it is
  // activated. The keys the app wants and the tabs the dock holds are checked apart, before and
  // after.
  EXPECT_EQ(document_keys(app), (std::vector<std::uint64_t>{main}));
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"main.track"}));
  app.activate_document(1);
  frame();
  EXPECT_EQ(document_keys(app), (std::vector<std::uint64_t>{main, lib}));
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"main.track", "lib.track"}));
  Files files(app, &docked_body);
  EXPECT_EQ(files.domain(lib), 5);
  EXPECT_EQ(files.domain(main), 2);
}

TEST_F(Docks, ImportedSongsFollowTheOwnOnesGreyAndWithoutACloseBox) {
  scratch.write("lib.track", std::string(library_song));
  open("main.track", "@import lib.track\n" + std::string(small_song));
  // The keys come straight from the app, so no frame is needed yet. Own songs stand before
  // imported ones, and the kind is part of the key.
  EXPECT_EQ(song_keys(app), (std::vector<SongTab>{{SongTab::Own{"tune"}}, {SongTab::Imported{"boss"}}}));
  Songs songs(app, &docked_body);
  EXPECT_EQ(songs.domain({SongTab::Imported{"boss"}}), 5);
  EXPECT_FALSE(songs.closable({SongTab::Imported{"boss"}}));
  EXPECT_EQ(songs.domain({SongTab::Own{"tune"}}), 2);
  EXPECT_TRUE(songs.closable({SongTab::Own{"tune"}}));
  frame();
  // A middle click on the imported song's tab closes nothing.
  click(text_at("boss"), ImGuiMouseButton_Middle);
  frame();
  EXPECT_EQ(song_tabs(), (std::vector<std::string>{"tune", "boss"}));
}

TEST_F(Docks, ClosingAnUnsavedDocumentsTabAsksAndItsTabComesBack) {
  open("a.track");
  open("b.track");
  edit(150.0f);
  // The last document opened is the active one, so this is the id of b, and edit() changed b and
  // not a. It is noted now so that the question can be checked against it after the click.
  const std::uint64_t b = app.active_document_id;
  frame();
  ASSERT_EQ(document_tabs(), (std::vector<std::string>{"a.track", "b.track \u2022"}));
  // The middle click asks to close the tab. As the document has unsaved changes, the app keeps
  // both documents and leaves a question pending, and the next frame puts the tab back in its old
  // place.
  click(text_at("b.track \u2022"), ImGuiMouseButton_Middle);
  ASSERT_TRUE(app.pending_confirm);
  EXPECT_EQ(app.pending_confirm->kind, PendingConfirm::Kind::CloseTab);
  EXPECT_EQ(app.pending_confirm->document, b);
  EXPECT_EQ(app.documents.size(), 2u);
  frame();
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"a.track", "b.track \u2022"}));
}

TEST_F(Docks, DocumentTabsKeepTheirDraggedOrderButNotASplit) {
  open("a.track");
  open("b.track");
  open("c.track");
  const std::uint64_t a = app.document_id_at(0);
  frame();
  // One step forward moves a past its neighbour: a, b, c becomes b, a, c. The frames after it show
  // that the dock keeps that order instead of going back to the order of the open documents.
  app.document_dock->shift(a, brevik::dock::Step::Forward);
  frame();
  frame();
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"b.track", "a.track", "c.track"}));
  // c dragged out beside the bar: the next frame folds it back into one bar, in the
  // order the tabs were gathered.
  brevik::tiles::Layout& layout = app.document_dock->layout.layout;
  // The old root is noted before it is replaced. c is taken out of the bar before it goes into a
  // bar of its own, so that it never has two parents. The new root then holds [b, a] on the left
  // and [c] on the right, which gathers to b, a, c.
  const TileId bar = *layout.root;
  const TileId c = *app.document_dock->layout.find(app.active_document_id);
  layout.detach(bar, c);
  const TileId beside = layout.insert_tabs({c});
  layout.root = layout.insert_linear(brevik::tiles::Direction::Horizontal, {bar, beside});
  frame();
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"b.track", "a.track", "c.track"}));
  const TileId root = *app.document_dock->layout.layout.root;
  // The order of the titles would not tell a folded bar from a split that happens to read the
  // same, so the root itself must be a tab bar again.
  EXPECT_NE(app.document_dock->layout.layout.get_as<brevik::tiles::Tabs>(root), nullptr);
}

TEST_F(Docks, TabsClosedInOneFrameReachTheirOwnDocuments) {
  open("a.track");
  open("b.track");
  open("c.track");
  // Ids and not positions, because closing moves the later documents up: once a at position 0 is
  // gone, c stands at 1 and position 2 no longer exists. With ids, just b is left.
  const std::vector<std::uint64_t> closed = {app.document_id_at(0), app.document_id_at(2)};
  close_tabs(app, closed);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.document_title(0), "b.track");
  close_tabs(app, closed);
  EXPECT_EQ(app.documents.size(), 1u) << "ids no longer open are skipped";
}

TEST_F(Docks, ANewDocumentStandsRightAfterTheActiveOne) {
  open("a.track");
  open("b.track");
  open("c.track");
  // The first document is made active so that "after the active one" and "at the end" are
  // different places: the new tab must come second of four, not last.
  app.activate_document(0);
  frame();
  click(tab_bar_plus(0));
  frame();
  EXPECT_EQ(document_tabs(), (std::vector<std::string>{"a.track", "untitled", "b.track", "c.track"}));
  EXPECT_EQ(app.document_title(app.active_document), "untitled");
  EXPECT_EQ(active_key(*app.document_dock, *app.document_dock->layout.layout.root), app.active_document_id);
}

TEST_F(Docks, AnUntouchedUntitledDocumentGivesItsPlaceToTheNewOne) {
  // The test starts with the one untitled document of a fresh editor. The count stays at 1 when it
  // is replaced, so only the changed id shows that another document took its place, and the dock
  // must hold that new id alone.
  const std::uint64_t first = app.active_document_id;
  frame();
  new_file(app);
  frame();
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_NE(app.active_document_id, first);
  EXPECT_EQ(app.document_dock->keys(), (std::vector<std::uint64_t>{app.active_document_id}));
}

// A sound, a tuning and a song made with their "+" buttons, each used where the file
// refers to it by one word, saved, the tab closed and the file opened again: the
// song reads as it was left, every reference to its new name.
TEST_F(Docks, ItemsMadeWithPlusButtonsAreUsedSavedAndReadAgain) {
  const fs::path file = scratch.write("made.track", "# Songs\n\n## one\n@tempo 100\n@layer lead\n\n# Layers\n\n"
                                                    "## lead\npad 0 0 1\n\n# Sounds\n\n## pad\nsine 1\n");
  io::load_path(app, file);
  frame();
  // The frame between the two clicks matters: the button belongs to the tab's body, which is drawn
  // only once the tab is in front, and text_at finds nothing that isn't drawn.
  const auto made = [&](std::string_view tab, std::string_view button) {
    click(text_at(tab));
    frame();
    click(text_at(button));
    frame();
  };
  made("Sounds", "+ Sound");
  made("Tunings", "+ Tuning");
  ASSERT_TRUE(app.model().sounds.contains("sound1"));
  ASSERT_TRUE(app.model().tunings.contains("tuning1"));
  click(tab_bar_plus(1));
  frame();
  ASSERT_EQ(app.model().song_name, "song2");
  // The new song became the current one, and the model holds the layers of the current song, so
  // "one" must be current again before its layer and its jumps are changed.
  app.switch_song("one");
  app.model().layers.at(0).notes.edit().at(0).sound = "sound1";
  app.model().layers.at(0).tuning = "tuning1";
  // A jump at beat 2 of "one" to "song2". Its skip is left at the default, so the check after
  // reading can show that 0 comes back as 0.
  ostrel::track::multisong::Jump jump;
  jump.target = "song2";
  app.model().jumps_at.push_back({jump, {ostrel::track::multisong::SongPosition::Beat{2.0f}}});
  // The model was changed directly, so its changes must go into the document's text before the
  // save, which would otherwise miss them.
  ASSERT_TRUE(app.reserialize()) << app.status.value_or("");
  frame();
  io::save_current(app);
  frame();
  // The save has to be done before the tab closes: a document with unsaved changes would ask first
  // and stay open.
  ASSERT_FALSE(app.live_has_unsaved_changes()) << app.status.value_or("");
  io::close_tab_at(app, app.active_document);
  frame();
  // The old message is cleared so that a status printed by the check below belongs to the loading.
  app.status.reset();
  io::load_path(app, file);
  frame();
  ASSERT_EQ(app.doc.document.path, file) << app.status.value_or("");
  // Which song is current after opening is not relied on, so "one" is chosen again before its
  // layer is read.
  app.switch_song("one");
  const auto& lead = app.model().layers.at(0);
  EXPECT_EQ(lead.notes.at(0).sound, "sound1");
  EXPECT_EQ(lead.tuning, "tuning1");
  ASSERT_EQ(app.model().jumps_at.size(), 1u);
  EXPECT_EQ(app.model().jumps_at[0].jump.target, "song2");
  EXPECT_EQ(app.model().jumps_at[0].jump.skip, 0.0f);
  EXPECT_NE(std::ranges::find(app.model().song_order, "song2"), app.model().song_order.end());
}

TEST_F(Docks, TheSongPlusAddsASongRightAfterTheCurrentOne) {
  open("a.track", "# Songs\n\n## one\n@tempo 100\n\n## two\n@tempo 100\n");
  // With "one" current, the new song belongs between the two existing ones. With "two" current,
  // the right place and the end of the bar would be the same. The new name is "song3", as two
  // songs exist already.
  app.switch_song("one");
  frame();
  click(tab_bar_plus(1));
  frame();
  EXPECT_EQ(song_tabs(), (std::vector<std::string>{"one", "song3", "two"}));
  EXPECT_EQ(app.model().song_name, "song3");
  EXPECT_EQ(active_song_tab(), "song3");
}

TEST_F(Docks, ClosingTheOnlySongTabHasNoLastingEffect) {
  open("a.track");
  frame();
  click(text_at("tune"), ImGuiMouseButton_Middle);
  // The refusal is reported by the frames of the click itself. The frame after it then gives the
  // song its tab back.
  EXPECT_EQ(app.status, "A document needs at least one song");
  frame();
  EXPECT_EQ(song_tabs(), (std::vector<std::string>{"tune"}));
}

TEST_F(Docks, APendingPanelFocusShowsThePanelOnce) {
  frame();
  // The focus is a request that one frame takes up and clears. The motif's sheet is in no bar at
  // first, so this also covers a panel that has to be added and not just brought to the front.
  app.pending_panel_focus = riff_sheet;
  frame();
  EXPECT_FALSE(app.pending_panel_focus);
  ASSERT_TRUE(app.panel_dock->holds(riff_sheet));
  const TileId bar = *app.panel_dock->tabs_holding(riff_sheet);
  EXPECT_EQ(active_key(*app.panel_dock, bar), riff_sheet);
  // A panel closed by its tab comes back into the bar it was closed from.
  frame();
  click(text_at("Info"), ImGuiMouseButton_Middle);
  EXPECT_FALSE(app.panel_dock->holds({PanelKind::Info{}}));
  app.pending_panel_focus = PanelKind{PanelKind::Info{}};
  frame();
  // Info returns to its old bar but at the end of it: Inspector, Info, Jumps, Live lost Info and
  // then got it back behind Live.
  EXPECT_EQ(panel_bar_of({PanelKind::Info{}}), (std::vector<std::string>{"Inspector", "Jumps", "Live", "Info"}));
}

TEST_F(Docks, AMotifsSheetOpensBesideTheSongsSheetAndItsTitleReadsWhole) {
  frame();
  app.pending_panel_focus = riff_sheet;
  frame();
  EXPECT_EQ(panel_bar_of(riff_sheet), (std::vector<std::string>{"Sheet", "Source", "Motif \u00ABriff\u00BB"}));
  // Behind the song's sheet again, its tab still shows its whole title inside its bar.
  click(text_at("Sheet"));
  frame();
  const TileId bar = *app.panel_dock->tabs_holding(riff_sheet);
  EXPECT_EQ(active_key(*app.panel_dock, bar), song_sheet);
  const auto bar_area = app.panel_dock->layout.layout.rect_of(bar);
  const auto title = test::find_text(gui.draw_data(), "Motif \u00ABriff\u00BB");
  ASSERT_TRUE(bar_area && title);
  // Just the horizontal edges are compared, since a title that doesn't fit its bar would run out
  // or be cut at the sides.
  EXPECT_GE(title->min.x, bar_area->min.x);
  EXPECT_LE(title->max.x, bar_area->max.x);
}

TEST_F(Docks, AClickIntoASheetPanelMakesItsSubjectTheActiveOne) {
  frame();
  app.pending_panel_focus = riff_sheet;
  frame();
  // Both sheets side by side: the motif's dragged out of the song's sheet's bar.
  const TileId pane = *app.panel_dock->layout.find(riff_sheet);
  // The pane keeps its id through the move, so its area can be asked for afterwards. The areas are
  // read only after a frame has laid out the new split.
  brevik::tiles::move(app.panel_dock->layout.layout, pane,
                      brevik::tiles::Split{*app.panel_dock->tabs_holding(song_sheet), brevik::tiles::Side::Right});
  frame();
  click(text_at("Sheet"));
  frame();
  const auto area = app.panel_dock->layout.layout.rect_of(pane);
  ASSERT_TRUE(area);
  const auto song_area = app.panel_dock->layout.layout.rect_of(*app.panel_dock->layout.find(song_sheet));
  ASSERT_TRUE(song_area);
  // Both sheets stay visible from here on, so no tab changes between the clicks: the press inside
  // a sheet is what moves the active subject, to the song, to the motif and back.
  click(song_area->centre());
  EXPECT_EQ(app.active_sheet_subject, SheetSubject{});
  click(area->centre());
  EXPECT_EQ(app.active_sheet_subject, (SheetSubject{SheetSubject::Motif{"riff"}}));
  // The song's sheet takes over once pressed in again.
  click(song_area->centre());
  EXPECT_EQ(app.active_sheet_subject, SheetSubject{});
}

// The layer "lead" starts with one note and the motif "riff" is kept apart from it, so a recorded
// note shows up in the count of just one of them. The names also tell the two kinds of playback
// apart.
constexpr std::string_view song_with_riff =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## riff\n0 0 1\n1 2 1\n";

// Playback and the piano's recording work on the sheet the composer sees, over a
// sound bus pulled by hand.
class SheetOnScreen : public test::PlaybackTest {
 protected:
  void SetUp() override {
    load(song_with_riff);
    frame();
    frame();
  }

  ImVec2 text_at(std::string_view text) {
    const auto found = test::find_text(gui.draw_data(), text);
    EXPECT_TRUE(found.has_value()) << text;
    return found.value_or(test::Rect{}).centre();
  }
  test::HeadlessGui::View view() {
    return [this] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    };
  }
  // The extra frame after the click lets its result be drawn, so the next text can be looked for
  // at once.
  void click_text(std::string_view text) {
    gui.click(text_at(text), view());
    frame();
  }
  // The motif sheet's tab, by its title.
  void click_riff_tab(ImGuiMouseButton button) {
    gui.click(text_at("Motif \u00ABriff\u00BB"), view(), button);
    frame();
  }
  // A press in the middle of the motif's sheet, where its notes are drawn.
  void press_in_riff() {
    // A failed ASSERT in a helper leaves the helper and not the test, so callers check the outcome
    // they need, such as the motif subject, themselves.
    const auto pane = app.panel_dock->layout.find(riff_sheet);
    ASSERT_TRUE(pane);
    const auto area = app.panel_dock->layout.layout.rect_of(*pane);
    ASSERT_TRUE(area);
    click(area->centre());
    frame();
  }

  // The layers of the song the player was handed by "▶ Play"; it is stopped again.
  std::vector<std::string> played_layers() {
    click_text("\u25B6 Play");
    EXPECT_TRUE(app.play_started) << app.play_error.value_or("");
    std::vector<std::string> layers;
    // The layer names are copied before Stop is clicked. If the player has nothing, or its song
    // isn't in the document it was handed, the list stays empty and the caller's comparison fails.
    if (const auto& playback = app.player.playback()) {
      if (const auto* song = playback->document->sections.songs.get(playback->song)) layers = song->layers;
    }
    click_text("\u25A0 Stop");
    return layers;
  }

  // The motif opened from its tile in the Motifs tab and pressed in.
  void open_riff_and_draw_there() {
    // The tile is drawn only while the Motifs tab is in front, so the tab is clicked first. The
    // press in the sheet follows because that is what makes the motif the subject of play and
    // recording.
    click_text("Motifs");
    click_text("riff");
    ASSERT_TRUE(app.panel_dock->holds(riff_sheet));
    press_in_riff();
    ASSERT_EQ(app.motif_subject, "riff");
  }

  // A tap of the piano's G key (pitch 3) while recording.
  void record_a_note() {
    // The key is held over one frame and released before the next, so the program sees it go down
    // and up in different frames, as with a real tap.
    gui.hold_key(SDLK_g);
    frame();
    gui.release_key(SDLK_g);
    frame();
  }
};

TEST_F(SheetOnScreen, PlayPlaysWhatTheSheetOnScreenShows) {
  open_riff_and_draw_there();
  // A motif is played through a song made for it with the single layer "audition", while the song
  // itself has the layer "lead", so the layer's name tells which of the two the player got.
  EXPECT_EQ(played_layers(), std::vector<std::string>{"audition"});
  // The motif's tab goes behind another tab of its bar, the song's sheet's.
  click_text("Sheet");
  // Clicking the tab is enough here: the motif stops being the subject once its sheet is hidden,
  // without a press in the song's sheet.
  EXPECT_FALSE(app.motif_subject);
  EXPECT_EQ(played_layers(), std::vector<std::string>{"lead"});

  // Shown from its tile and pressed in again, then closed by its tab, the song's
  // sheet shown in its place; its tab is clicked too.
  click_text("Motifs");
  click_text("riff");
  press_in_riff();
  ASSERT_EQ(app.motif_subject, "riff");
  click_riff_tab(ImGuiMouseButton_Middle);
  ASSERT_FALSE(app.panel_dock->holds(riff_sheet));
  click_text("Sheet");
  EXPECT_FALSE(app.motif_subject);
  EXPECT_EQ(played_layers(), std::vector<std::string>{"lead"});
}

TEST_F(SheetOnScreen, RecordedNotesGoIntoTheSheetOnScreen) {
  open_riff_and_draw_there();
  // The motif's count is taken before recording and compared at the end, so a note that went into
  // both places would be caught too.
  const std::size_t riff_notes = app.model().motifs.at("riff").size();
  // The motif's tab goes behind the song's sheet's, which is on screen again; the
  // song's layer is focused in the Layers tab.
  click_text("Sheet");
  click_text("Layers");
  click_text("lead");
  click_text("Rec");
  // Recording must be on before the key is tapped, or the layer's count would stay at one and the
  // failure would point at the wrong step.
  ASSERT_TRUE(app.recording);
  record_a_note();
  EXPECT_EQ(app.model().layers[0].notes.size(), 2u);
  EXPECT_EQ(app.model().motifs.at("riff").size(), riff_notes);
}

}  // namespace
}  // namespace tavrin::panels
