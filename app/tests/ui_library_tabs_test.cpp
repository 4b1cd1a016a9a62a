// The Library's Layers and Motifs tabs and the Info panel in headless frames: the two
// layer lists and their moves, motif tiles (colour, preview, click, stinger corner,
// the drag into the sheet), the song's metadata fields, and the row of tabs the
// library shows without a tab of its own.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "brevik/accessibility.hpp"
#include "brevik/panel.hpp"
#include "playback_rig.hpp"
#include "published_panel.hpp"
#include "tavrin/ui/inspector/song_info.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin::test {
namespace {

// "lead" plays in "tune", "spare" in no song, "shared" in "other" only; a motif whose
// first note is at pitch 3.
constexpr std::string_view layers_and_motifs_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n## other\n@layer shared\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\n\n## spare\nbeep 0 0 1\n\n## shared\nbeep 0 0 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## riff\n0 3 1\n1 5 1\n";

// The base of the tab fixtures: a subclass stores what to draw in `content`, and body() calls it
// for each frame. It must be set before the first frame, because calling an empty std::function
// throws. The sheet is added through under() for the test that needs somewhere to drop a tile.
class LibraryTabs : public PublishedPanelTest {
 protected:
  std::function<void()> content;
  // Kept from the last sheet drawn, so that a test can turn a beat and a pitch into the pixel
  // where the pointer must go. It holds nothing useful until a frame has run with the sheet shown.
  ui::sheet::CanvasPass pass;
  bool with_sheet = false;

  void body() override { content(); }
  void under() override {
    if (!with_sheet) return;
    brevik::fill_window("root", [&](const brevik::Rect& area) { pass = ui::sheet::sheet_panel(app, area); });
  }
  // Moves the tab's window to x 900 to 1280 and y 500 to 800, which leaves the area above and to
  // its left for the sheet. Frames must follow before `pass` is read.
  void show_sheet() {
    with_sheet = true;
    window_pos = {900.0f, 500.0f};
    window_size = {380.0f, 300.0f};
  }
  void right_click(std::string_view text) { click(text, false, ImGuiMouseButton_Right); }
};

class LayersTab : public LibraryTabs {
 protected:
  void SetUp() override {
    content = [this] { ui::layers::layers_section(app); };
    open(layers_and_motifs_song);
    frames();
  }
};

TEST_F(LayersTab, DropAndAddMoveALayerBetweenTheLists) {
  EXPECT_TRUE(shown("lead"));
  EXPECT_TRUE(shown("spare"));
  click("-");
  frames();
  EXPECT_TRUE(app.model().layers.empty());
  EXPECT_TRUE(shown("none")) << "the song has no layers left";
  EXPECT_EQ(app.status, "Layer \"lead\" moved to \"Elsewhere in the file\" \u2014 it no longer plays in this song");
  // The layer's index in other_layers serves as the occurrence number of its "+", because "spare"
  // and "shared" have such a button too. This relies on the list being drawn in the model's order.
  const std::size_t lead = static_cast<std::size_t>(
      std::ranges::find(app.model().other_layers, "lead", &ostrel::track::multisong::Layer::name) -
      app.model().other_layers.begin());
  gui.click(shown("+", lead)->centre(), view());
  frames(2);
  ASSERT_EQ(app.model().layers.size(), 1u);
  EXPECT_EQ(app.model().layers[0].name, "lead");
  EXPECT_EQ(app.focused_track, 0u);
}

TEST_F(LayersTab, ARenameToAnotherListsNameIsRefused) {
  right_click("lead");
  frames();
  click("lead", true);
  // Selecting the whole name first makes the typed text replace "lead" instead of extending it.
  // The frame after each input lets the field handle it before the next one arrives.
  gui.press_key(SDLK_a, {.ctrl = true});
  frames(1);
  // "spare" is not a layer of this song, so the refusal shows that a name must be unique over both
  // lists.
  gui.type_text("spare");
  frames(1);
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_EQ(app.status, "A layer name must be unique and not empty");
  EXPECT_EQ(app.model().layers.at(0).name, "lead");
}

TEST_F(LayersTab, DeleteLayerOnASongLayerReportsItsNotes) {
  right_click("lead");
  frames();
  click("Delete layer");
  frames();
  EXPECT_TRUE(app.model().layers.empty());
  // "lead" holds the single line "beep 0 0 1", hence the count of 1. Unlike "-", which moves the
  // layer to the other list, this entry deletes it.
  EXPECT_EQ(app.status, "Deleted layer \"lead\" with 1 notes");
  EXPECT_FALSE(shown("Delete layer")) << "the menu closed";
}

TEST_F(LayersTab, SelectingARowFocusesTheLayerForTheInspector) {
  // With a single layer, index 0 would say little about the click. A second layer makes it a real
  // choice.
  click("+ Layer");
  frames();
  ASSERT_EQ(app.model().layers.size(), 2u);
  click("lead");
  frames();
  EXPECT_EQ(app.selection.value, (Selection{Selection::Track{0}}).value);
  EXPECT_EQ(app.focused_track, 0u);
}

class MotifsTab : public LibraryTabs {
 protected:
  void SetUp() override {
    content = [this] { ui::motifs::motifs_section(app); };
    open(layers_and_motifs_song);
    frames();
  }
};

TEST(MotifTiles, TheColourComesFromTheNameAlone) {
  // FNV-1a of "" is 2166136261, hue 2166136261 mod 360 = 61: sector 1, (X, C, 0).
  const float x = 0.46f * (1.0f - std::abs(std::fmod(61.0f / 60.0f, 2.0f) - 1.0f));
  // With hue 61, x is 0.46 * (1 - 0.0167) = 0.452, and 0.46 is added to each channel: red is 0.912
  // * 255 = 232, green 0.92 * 255 = 234 and blue 0.46 * 255 = 117, each cut down to a whole
  // number.
  EXPECT_EQ(ui::motifs::motif_colour(""),
            IM_COL32(static_cast<unsigned>((x + 0.46f) * 255.0f), 234, static_cast<unsigned>(0.46f * 255.0f), 255));
  // The second name is built at run time in storage of its own, so equal colours show that the
  // characters count and not the address. The reverse does not hold for all names: with 360 hues,
  // two different names can share one.
  EXPECT_EQ(ui::motifs::motif_colour("riff"), ui::motifs::motif_colour(std::string("ri") + "ff"));
  EXPECT_NE(ui::motifs::motif_colour("riff"), ui::motifs::motif_colour("riff2"));
}

TEST(MotifTiles, AFlatNoteSpansThePreviewAndABendRisesToTheTop) {
  using ostrel::song::Note;
  // Segments are in shares of the motif: x runs from 0 to 1 over its length and y from 0 at its
  // lowest pitch to 1 at its highest. A single flat note has a pitch range of zero, which must not
  // become a division by zero; it lies at 0.
  const auto flat = ui::motifs::preview_segments({Note::flat("", 0.0f, 5.0f, 4.0f)});
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].from.x, 0.0f);
  EXPECT_EQ(flat[0].to.x, 1.0f);
  EXPECT_EQ(flat[0].from.y, 0.0f);
  EXPECT_EQ(flat[0].to.y, 0.0f);
  Note bent = Note::flat("", 0.0f, 5.0f, 4.0f);
  // The rise of 12 is now the whole pitch range, so the segment starts at 0 and ends at 1.
  bent.set_pitch_curve({{0.0f, 0.0f}, {1.0f, 12.0f}});
  const auto rising = ui::motifs::preview_segments({bent});
  EXPECT_EQ(rising[0].from.y, 0.0f);
  EXPECT_EQ(rising[0].to.y, 1.0f);
}

// The area of a tile's preview, in pixels.
const ImVec2 preview_area{84.0f, 40.0f};

TEST(MotifPreviews, AFewNotesKeepTheirOwnSegmentsEachAtLeastAPixelLong) {
  using ostrel::song::Note;
  // The motif is 400 long and the preview 84 pixels wide. The second note starts at 100 / 400 of
  // it, which is pixel 21; its own width of about 0.002 pixels is raised to 1, so it ends at 22.
  // Screen y grows downwards, so pitch 5 lies at y 40 and pitch 7 at y 0.
  const auto lines = ui::motifs::preview_lines(
      ui::motifs::preview_segments({Note::flat("", 0.0f, 5.0f, 400.0f), Note::flat("", 100.0f, 7.0f, 0.01f)}),
      preview_area);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.x, 0.0f);
  EXPECT_EQ(lines[0].to.x, preview_area.x);
  EXPECT_EQ(lines[0].from.y, preview_area.y) << "the lowest pitch runs along the bottom";
  EXPECT_EQ(lines[1].from.x, preview_area.x / 4.0f);
  EXPECT_EQ(lines[1].to.x, lines[1].from.x + 1.0f) << "a very short note still shows";
  EXPECT_EQ(lines[1].from.y, 0.0f);
}

// A sawtooth of 1,000 quarter notes over two octaves, with a two-octave bend at its
// end and a silent stretch before it.
std::vector<ostrel::song::Note> long_motif() {
  std::vector<ostrel::song::Note> notes;
  // The sawtooth fills beats 0 to 250 and the bend beats 280 to 300. On 84 pixels, one column
  // covers about 3.6 beats, or some 14 of these notes, so their segments overlap heavily.
  for (int index = 0; index < 1000; ++index) {
    notes.push_back(ostrel::song::Note::flat("", static_cast<float>(index) * 0.25f, static_cast<float>(index % 24), 0.25f));
  }
  ostrel::song::Note bent = ostrel::song::Note::flat("", 280.0f, 0.0f, 20.0f);
  // The bend climbs to 23, the highest pitch of the sawtooth, so it does not stretch the pitch
  // range.
  bent.set_pitch_curve({{0.0f, 0.0f}, {1.0f, 23.0f}});
  notes.push_back(bent);
  return notes;
}

// The pixels a line passes over, sampled finely along it; its end point belongs to
// the column before it.
std::set<std::pair<int, int>> pixels_under(ImVec2 from, ImVec2 to) {
  std::set<std::pair<int, int>> pixels;
  const auto add = [&](float x, float y) {
    // Coordinates on the far edge, x 84 or y 40, would fall in a column or row outside the
    // preview, so they are held to column 83 and row 39.
    pixels.emplace(std::min(static_cast<int>(x), static_cast<int>(preview_area.x) - 1),
                   std::min(static_cast<int>(y), static_cast<int>(preview_area.y) - 1));
  };
  // The widest possible line spans 84 pixels, so 400 samples lie at most 0.21 pixels apart across
  // the columns. The loop stops short of t = 1; the end point is added separately.
  for (int step = 0; step < 400; ++step) {
    const float t = static_cast<float>(step) / 400.0f;
    add(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  }
  // A line that ends at x 22 stops at the border of column 21. Stepping back by a thousandth keeps
  // it from claiming column 22.
  add(to.x - 1e-3f, to.y);
  return pixels;
}

TEST(MotifPreviews, ALongMotifIsDrawnAsTheColumnsItsNotesCoverInFewLines) {
  // The same segments go two ways: through preview_lines, and through a plain count of the pixels
  // under each note. The two pixel sets are then compared in both directions.
  const auto segments = ui::motifs::preview_segments(long_motif());
  const auto lines = ui::motifs::preview_lines(segments, preview_area);
  EXPECT_LT(lines.size(), 300u) << "far fewer lines than notes";
  std::set<std::pair<int, int>> notes_cover;
  for (const auto& segment : segments) {
    // Repeats the mapping that the test with few notes pins down: y is flipped, and each note is
    // at least one pixel wide.
    const ImVec2 from{segment.from.x * preview_area.x, preview_area.y - segment.from.y * preview_area.y};
    const ImVec2 to{std::max(segment.to.x * preview_area.x, from.x + 1.0f), preview_area.y - segment.to.y * preview_area.y};
    notes_cover.merge(pixels_under(from, to));
  }
  std::set<std::pair<int, int>> drawn;
  for (const auto& line : lines) {
    ASSERT_EQ(line.from.x, line.to.x) << "a run down one column";
    const int column = static_cast<int>(line.from.x);
    // The end row is excluded, so a line from y 5 to y 8 gives rows 5, 6 and 7. A line whose end
    // is not below its start would add no pixel and show up as a gap in the next check.
    for (int row = static_cast<int>(line.from.y); row < static_cast<int>(line.to.y); ++row) drawn.emplace(column, row);
  }
  for (const auto& pixel : notes_cover) {
    EXPECT_TRUE(drawn.contains(pixel)) << "column " << pixel.first << " row " << pixel.second << " is left out";
  }
  // A line drawn 1.5 wide also touches the rows beside its own.
  for (const auto& [column, row] : drawn) {
    EXPECT_TRUE(notes_cover.contains({column, row}) || notes_cover.contains({column, row - 1}) ||
                notes_cover.contains({column, row + 1}))
        << "column " << column << " row " << row << " is no note's";
  }
  // Beat 265 falls in column 74. The silence from beat 250 to 280 spans about x 70 to 78, so this
  // column is well clear of the notes on either side.
  const int silent = static_cast<int>(preview_area.x * 265.0f / 300.0f);
  EXPECT_FALSE(std::ranges::any_of(drawn, [&](const auto& pixel) { return pixel.first == silent; }))
      << "the silent stretch before the bend stays empty";
}

TEST_F(MotifsTab, ClickingATileSelectsTheMotifAndBringsItsSheet) {
  // Something is selected on the sheet beforehand, so that the empty selection below proves the
  // click cleared it.
  app.sheet_selection = {{0, 0}};
  // The point is below the drawn name, inside the tile's preview, so the click tests the tile's
  // area and not just its text.
  gui.click({shown("riff")->min.x + 10.0f, shown("riff")->max.y + 20.0f}, view());
  frames();
  EXPECT_EQ(app.selection.value, (Selection{Selection::Motif{"riff"}}).value);
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_EQ(app.pending_panel_focus,
            (panels::PanelKind{panels::PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"riff"}}}}));
}

// A tile stands for its motif to someone who cannot see it, and its lightning corner
// for the stinger of that motif.
TEST_F(MotifsTab, EachTileAndItsStingerCornerAreDescribedByTheMotifsName) {
  using brevik::accessibility::Description;
  frames();
  std::vector<std::string> labels;
  for (const Description& description : brevik::accessibility::described()) {
    labels.push_back(description.label);
    EXPECT_EQ(description.role, brevik::accessibility::Role::Button) << description.label;
    EXPECT_FLOAT_EQ(description.rect.width(), description.label == "riff" ? 92.0f : 17.0f) << description.label;
  }
  // Comparing the whole list also fixes the order, tile before corner, and shows that nothing else
  // in the tab is described.
  EXPECT_EQ(labels, (std::vector<std::string>{"riff", "Stinger riff"}));
}

// The Motifs tab alone in its window over a bus the test pulls by hand, so the
// stinger a tile fires meets a song that plays.
class PlayingMotifsTab : public PlaybackTest {
 protected:
  // A chord, so that the stinger over the steady note is heard well above it.
  void SetUp() override { load(std::string(steady_song) + "\n# Motifs\n\n## riff\n0 3 1\n0 7 1\n0 10 1\n"); }
  HeadlessGui::View tab() {
    return [this] {
      WindowFrame frame;
      ui::tick(app, gui.widgets(), frame);
      ImGui::SetNextWindowPos({0.0f, 0.0f});
      ImGui::SetNextWindowSize({400.0f, 300.0f});
      ImGui::Begin("motifs", nullptr, ImGuiWindowFlags_NoSavedSettings);
      ui::motifs::motifs_section(app);
      ImGui::End();
    };
  }
};

TEST_F(PlayingMotifsTab, TheLightningCornerFiresTheStingerAtTheNextBarWithoutSelecting) {
  // The position lies between two bar lines, so the stinger has to wait: from beat 6 the next bar
  // starts at beat 8.
  app.set_play_position(6.0f);
  start();
  gui.frame(tab());
  const std::optional<Rect> corner = find_text(gui.draw_data(), "\u26a1");
  ASSERT_TRUE(corner);
  gui.click(corner->centre(), tab());
  EXPECT_FALSE(std::holds_alternative<Selection::Motif>(app.selection.value)) << "the corner does not select";
  EXPECT_EQ(app.status, "Stinger 'riff' at beat 8");
  // The beat is read before any more sound is pulled, because it has to belong to the first sample
  // of `sound`. The 1.2 seconds must carry playback past beat 8, or there is nothing after the bar
  // to compare.
  const float from = beat();
  const std::vector<float> sound = play_for(1.2);
  EXPECT_TRUE(app.pending_stingers.empty());
  EXPECT_TRUE(louder_from_bar(sound, from, 8.0f)) << "the mixer took it at the bar line";
}

TEST_F(MotifsTab, PlaceOnLayerWaitsForASelectedMotif) {
  const std::string before = published();
  click("Place on layer");
  EXPECT_EQ(published(), before);
  // Set directly rather than by a click on the tile; the frames after it let the button be drawn
  // for the new selection.
  app.selection.value = Selection::Motif{"riff"};
  frames();
  click("Place on layer");
  EXPECT_NE(published().find("motif riff 0"), std::string::npos) << published();
}

TEST_F(MotifsTab, ATileDraggedOntoTheSheetPlacesTheInstanceTheDropRuleGives) {
  show_sheet();
  // A pending fit would replace the scale set below. With 60 pixels to a beat and 8 to a semitone,
  // the target lies exactly on a snap step, and the three frames bring `pass.mapping` up to date.
  app.fit_request = false;
  app.px_per_beat = 60.0f;
  app.px_per_semitone = 8.0f;
  app.snap = 0.25f;
  frames(3);
  const Rect name = *shown("riff");
  const ImVec2 tile{name.min.x + 10.0f, name.max.y + 20.0f};
  const ImVec2 target{pass.mapping.x(4.0f), pass.mapping.pitch_y(0, 7.0f)};
  // The pointer rests on the tile for a frame before the press, so that the press finds the tile
  // hovered.
  gui.move_pointer(tile);
  frames(1);
  gui.set_button(ImGuiMouseButton_Left, true);
  frames(1);
  // The pointer travels in six steps with a frame for each, since a drag is recognised from
  // movement between frames while the button is held.
  for (int step = 1; step <= 6; ++step) {
    const float t = static_cast<float>(step) / 6.0f;
    gui.move_pointer({tile.x + (target.x - tile.x) * t, tile.y + (target.y - tile.y) * t});
    frames(1);
  }
  gui.set_button(ImGuiMouseButton_Left, false);
  frames(3);
  // The drop at beat 4 gives the position. The drop pitch is 7 and riff's first note is at 3, so
  // the instance is transposed by 7 - 3 = 4.
  EXPECT_NE(published().find("\nmotif riff 4 beep transpose 4\n"), std::string::npos) << published();
}

TEST_F(MotifsTab, NoMotifsShowTheHintAndADisabledPlaceButton) {
  open("# Songs\n\n## tune\n@tempo 120\n\n");
  frames();
  EXPECT_TRUE(shown("No motifs yet"));
  gui.move_pointer(shown("Place on layer")->centre());
  frames(3);
  EXPECT_TRUE(shown("Select a motif first")) << "a disabled button still says why";
  click("Place on layer");
  EXPECT_TRUE(app.model().motifs.empty());
}

// In a narrow panel a tab's hint goes on in the next line and stays whole inside the
// panel instead of running past its edge.
TEST_F(LibraryTabs, ATabsHintWrapsInANarrowPanel) {
  open("# Songs\n\n## tune\n@tempo 120\n");
  window_size = {200.0f, 400.0f};
  float right = 0.0f;
  // The lambda holds `right` by reference and is called for each frame, so both must stay in the
  // scope that runs the frames.
  content = [&] {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth();
    ui::library::library_content(app, {at, {at.x + room.x, at.y + room.y}}, LibraryTab::Tunings);
  };
  frames();
  const std::optional<Rect> hint = shown("No tunings yet \u2014 a tuning sets the pitch grid");
  ASSERT_TRUE(hint) << "the whole hint is drawn";
  EXPECT_LE(hint->max.x, right);
  // One line would be about 1.0 line heights tall and two at least 2.0, so 1.5 tells them apart
  // without depending on the spacing.
  EXPECT_GT(hint->max.y - hint->min.y, 1.5f * ImGui::GetTextLineHeight()) << "on more than one line";
}

class InfoPanel : public LibraryTabs {
 protected:
  void SetUp() override {
    content = [this] { ui::inspector::song_metadata(app); };
    open(layers_and_motifs_song);
    frames();
  }
  // Clicks 60 pixels to the right of the label, where its field lies, and types there. The label
  // must be on screen, because the result of shown() is used unchecked. The field keeps the focus
  // afterwards, which the tests rely on.
  void type_into(std::string_view label, std::string_view typed) {
    const Rect at = *shown(label);
    gui.click({at.max.x + 60.0f, at.centre().y}, view());
    frames(1);
    gui.type_text(typed);
    frames(1);
  }
};

TEST(SongTags, PiecesBetweenCommasAreTrimmedAndEmptyOnesDropped) {
  // The pieces are "a", " b", "" and "c "; trimming comes before the test for emptiness, which is
  // why a piece of one space is dropped in the last case.
  EXPECT_EQ(ui::inspector::split_tags("a, b,,c "), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ui::inspector::split_tags("two words"), (std::vector<std::string>{"two words"}));
  EXPECT_TRUE(ui::inspector::split_tags("").empty());
  EXPECT_TRUE(ui::inspector::split_tags(" , ,").empty());
}

TEST_F(InfoPanel, TagsTypedShowAsTypedUntilTheFieldIsLeft) {
  type_into("Tags", "a, b,,c ");
  // The tags are published while the field still has the focus, so the text on screen and the
  // stored list differ for a while.
  EXPECT_EQ(published_model().meta.tags, (std::vector<std::string>{"a", "b", "c"}));
  frames(2);
  EXPECT_TRUE(shown("a,b,,c")) << "the typed text stays while typing";
  // A click far from the field takes the focus away, and the field then shows the stored tags
  // instead of the draft.
  gui.click({600.0f, 600.0f}, view());
  frames(2);
  EXPECT_TRUE(shown("a,b,c"));
  EXPECT_FALSE(shown("b,,c"));
}

TEST_F(InfoPanel, ATitleIsStoredAsTheReaderGivesItBack) {
  type_into("Title", "  Night ");
  EXPECT_EQ(published_model().meta.title, "Night");
  EXPECT_EQ(app.model().meta.title, "Night") << "the model holds what the file reads back";
  gui.press_key(SDLK_a, {.ctrl = true});
  frames(1);
  gui.press_key(SDLK_BACKSPACE);
  frames(2);
  // An emptied title becomes an absent one, not an empty string.
  EXPECT_FALSE(published_model().meta.title);
}

TEST_F(InfoPanel, ATagsDraftBelongsToItsDocument) {
  type_into("Tags", "draft");
  const std::uint64_t first = app.active_document_id;
  open("# Songs\n\n## second\n@tempo 90\n\n");
  // If the document had not changed, the missing draft would prove nothing, so the test stops
  // here.
  ASSERT_NE(app.active_document_id, first);
  frames(2);
  EXPECT_FALSE(shown("draft")) << "the other document shows its own tags";
}

// The library without a tab, in the layout a test sets: its row's menus offer a tab
// its own panel only while the docked layout is drawn.
class LibraryRow : public LibraryTabs {
 protected:
  void SetUp() override {
    content = [this] {
      // Written again in each frame from the fixture's member, so a test has to set `docked`; a
      // value put in app.docked directly would be overwritten by the next frame.
      app.docked = docked;
      ui::library::library_content(app, brevik::available_area(), std::nullopt);
    };
  }
  bool docked = false;
};

TEST_F(LibraryRow, OpenInOwnPanelIsOfferedOnlyWhileDocked) {
  for (const bool is_docked : {false, true}) {
    SCOPED_TRACE(is_docked ? "docked" : "single panel");
    docked = is_docked;
    // Both rounds share one fixture, so the focus request and the tab are put back to let the
    // second round start like the first.
    app.pending_panel_focus.reset();
    app.library_tab = LibraryTab::Sounds;
    frames();
    right_click("Waves");
    frames(1);
    EXPECT_EQ(shown("Open in own panel").has_value(), is_docked);
    EXPECT_EQ(app.library_tab, LibraryTab::Sounds) << "a right click picks no tab";
    if (!is_docked) continue;
    click("Open in own panel");
    frames(1);
    EXPECT_EQ(app.pending_panel_focus, (panels::PanelKind{panels::PanelKind::Library{LibraryTab::Waves}}));
    EXPECT_FALSE(shown("Open in own panel")) << "the menu closed";
  }
}

}  // namespace
}  // namespace tavrin::test
