/*
 * Works the browser through real ImGui frames without a screen, using pointer and key input.
 * BrowserView draws the panel in a fixed window and keeps the request of the latest frame, which
 * the next frame overwrites. Pointer targets come from the row positions of frames already drawn,
 * so tests draw after each change of rows before they point at one. The disk, the selection and
 * the request then show what the input did.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "arbolet/row.hpp"
#include "brevik/browser/browser.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;

const uikit::WidgetId area = uikit::WidgetId::of("browse-panel");
// Has to match the id that the panel gives its tree, or expand() and row_rect() would address
// other rows.
const uikit::WidgetId file_tree = area.with("files");

struct BrowserView {
  tavrin::test::HeadlessGui gui;
  Browser browser;
  GroupsFunction groups;
  std::optional<Request> request;

  void draw() {
    // A fixed place and size keep the computed pointer positions valid from frame to frame.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({500, 600});
    ImGui::Begin("browse", nullptr, ImGuiWindowFlags_NoDecoration);
    request = browser.ui(area, groups);
    ImGui::End();
  }
  void frame() {
    gui.frame([this] { draw(); });
  }
  // Presses at one point, moves to the other in four frames and releases there; the
  // request of the releasing frame.
  std::optional<Request> gesture(ImVec2 from, ImVec2 to, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    gui.move_pointer(from);
    frame();
    gui.set_button(button, true);
    frame();
    // Equal points skip the loop, which makes the gesture a plain click. Otherwise the pointer
    // moves by quarters with the button held: from y 40 to 80 it passes 50, 60 and 70.
    for (int step = 1; step <= 4 && (from.x != to.x || from.y != to.y); ++step) {
      gui.move_pointer({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
      frame();
    }
    gui.set_button(button, false);
    frame();
    return request;
  }
  static ImVec2 name_point(const Path& node) {
    // The row must have been drawn already. The point lies 30 pixels in from its left edge, at
    // half its height.
    const auto rect = arbolet::row::row_rect(file_tree, node);
    EXPECT_TRUE(rect);
    return rect ? ImVec2{rect->min.x + 30, (rect->min.y + rect->max.y) / 2} : ImVec2{};
  }
  // A click on a row's name; the request of the releasing frame.
  std::optional<Request> click(const Path& node) {
    // Saved before the idle frames below, which replace the request.
    const std::optional<Request> result = gesture(name_point(node), name_point(node));
    for (int i = 0; i < 30; ++i) frame();  // apart from the next click
    return result;
  }
};

TEST(BrowserView, ClicksOnFilesAndObjectsOpenThemAndFoldersOpenNothing) {
  const tavrin::test::ScratchFolder root("browser-view");
  root.write("songs/a.track", "");
  root.write("b.track", "");
  BrowserView view;
  view.groups = [](const fs::path& path) {
    return path.filename() == "b.track" ? std::vector<Group>{{"Sounds", {"kick"}}} : std::vector<Group>{};
  };
  view.browser.set_roots({root.path()});
  view.frame();
  view.frame();
  // Clicking a folder selects it but asks for nothing to be opened.
  EXPECT_FALSE(view.click({0}));
  EXPECT_EQ(view.browser.selection.primary, Path{0});
  EXPECT_EQ(view.click({1}), (Request{Request::Open{{root / "b.track", std::nullopt}}}));
  // The file and then its group are opened, so that the object row at [1, 0, 0] is drawn and has a
  // position.
  expand(file_tree, {1});
  expand(file_tree, {1, 0});
  view.frame();
  view.frame();
  EXPECT_EQ(view.click({1, 0, 0}), (Request{Request::Open{{root / "b.track", Object{"Sounds", "kick"}}}}));
  // A middle click opens the row under the pointer.
  const ImVec2 at = BrowserView::name_point({1});
  EXPECT_EQ(view.gesture(at, at, ImGuiMouseButton_Middle),
            (Request{Request::MiddleOpen{{root / "b.track", std::nullopt}}}));
}

TEST(BrowserView, DroppingAFileOnAFoldersLowerEdgeMovesItThere) {
  const tavrin::test::ScratchFolder root("browser-view-drop");
  root.write("songs/a.track", "");
  root.write("b.track", "bee");
  BrowserView view;
  view.browser.set_roots({root.path()});
  view.frame();
  view.frame();
  const auto folder = arbolet::row::row_rect(file_tree, {0});
  ASSERT_TRUE(folder);
  // Four pixels above the folder's lower edge is close to the gap between rows, but the drop must
  // still go into the folder and not beside it.
  view.gesture(BrowserView::name_point({1}), {folder->min.x + 60, folder->max.y - 4});
  struct stat info {};
  EXPECT_EQ(::stat((root / "songs/b.track").c_str(), &info), 0);
  // Three bytes, the length of "bee": the content moved along with the name.
  EXPECT_EQ(info.st_size, 3);
  EXPECT_NE(::stat((root / "b.track").c_str(), &info), 0);
}

TEST(BrowserView, AnEmptyRootOffersCreationAndTheNewFileIsNamedInPlace) {
  const tavrin::test::ScratchFolder root("browser-view-empty");
  BrowserView view;
  view.browser.set_roots({root.path()});
  // The creation row's first button sits under the search field.
  view.frame();
  // The height functions below read ImGui's current context, so the view's own has to be set
  // first.
  ImGui::SetCurrentContext(view.gui.context());
  // Skips the search field's row with its spacing, then goes half a button's height down, plus 10
  // pixels for the space above.
  const float y = ImGui::GetFrameHeightWithSpacing() + ImGui::GetFrameHeight() / 2 + 10;
  view.gui.click({30, y}, [&] { view.draw(); });
  ASSERT_TRUE(fs::exists(root / "New file"));
  EXPECT_EQ(view.browser.created, root / "New file");
  // Gives the new row time to be listed, selected and opened for naming before any keys arrive.
  for (int i = 0; i < 3; ++i) view.frame();
  EXPECT_EQ(view.browser.selection.primary, Path{0});
  // Selects the whole default name, so the typed text replaces it instead of being added to it.
  view.gui.press_key(SDLK_a, {.ctrl = true});
  view.frame();
  view.gui.type_text("tune.track");
  view.frame();
  view.gui.press_key(SDLK_RETURN);
  view.frame();
  // Read right after the frame that handled Return, while the request is still there.
  EXPECT_EQ(view.request, (Request{Request::Open{{root / "tune.track", std::nullopt}}}));
  EXPECT_TRUE(fs::exists(root / "tune.track"));
  EXPECT_FALSE(fs::exists(root / "New file"));
}

TEST(BrowserView, SearchHitsArriveFromTheWorkerAsPlainRows) {
  const tavrin::test::ScratchFolder root("browser-view-search");
  root.write("deep/er/Bass line.track", "");
  root.write("drums.track", "");
  BrowserView view;
  view.browser.set_roots({root.path()});
  view.browser.query = "   ";
  view.frame();
  EXPECT_FALSE(view.browser.searching());  // blank: the tree, no search
  view.browser.query = " bass ";
  // The frames have to go on during the wait, since drawing is what starts the search and picks up
  // its result.
  EXPECT_TRUE(tavrin::test::eventually([&] {
    view.frame();
    return view.browser.search.has_value();
  }));
  const std::vector<Item> hits = view.browser.found();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].label, "deep/er/Bass line.track");
  EXPECT_TRUE(hits[0].children.empty());
  // While a search is shown, [0] means the first hit and not the tree's first row.
  EXPECT_EQ(view.click({0}), (Request{Request::Open{{root / "deep/er/Bass line.track", std::nullopt}}}));
}

}  // namespace
}  // namespace brevik::browser
