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
const uikit::WidgetId tree = area.with("files");

struct BrowserView {
  tavrin::test::HeadlessGui gui;
  Browser browser;
  GroupsFunction groups;
  std::optional<Request> request;

  void draw() {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({500, 600});
    ImGui::Begin("browse", nullptr, ImGuiWindowFlags_NoDecoration);
    request = browser.ui(area, groups);
    ImGui::End();
  }
  void frame() {
    gui.frame([this] { draw(); });
  }
  // A click on a row's name; the request of the releasing frame.
  std::optional<Request> click(const Path& node) {
    const auto rect = arbolet::row::row_rect(tree, node);
    EXPECT_TRUE(rect);
    gui.move_pointer({rect->min.x + 30, (rect->min.y + rect->max.y) / 2});
    frame();
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    gui.set_button(ImGuiMouseButton_Left, false);
    frame();
    const std::optional<Request> result = request;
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
  EXPECT_FALSE(view.click({0}));
  EXPECT_EQ(view.browser.selection.primary, Path{0});
  EXPECT_EQ(view.click({1}), (Request{Request::Open{{root / "b.track", std::nullopt}}}));
  expand(tree, {1});
  expand(tree, {1, 0});
  view.frame();
  view.frame();
  EXPECT_EQ(view.click({1, 0, 0}), (Request{Request::Open{{root / "b.track", Object{"Sounds", "kick"}}}}));
  // A middle click opens the row under the pointer.
  const auto rect = arbolet::row::row_rect(tree, {1});
  view.gui.move_pointer({rect->min.x + 30, (rect->min.y + rect->max.y) / 2});
  view.frame();
  view.gui.set_button(ImGuiMouseButton_Middle, true);
  view.frame();
  view.gui.set_button(ImGuiMouseButton_Middle, false);
  view.frame();
  EXPECT_EQ(view.request, (Request{Request::MiddleOpen{{root / "b.track", std::nullopt}}}));
}

TEST(BrowserView, DroppingAFileOnAFoldersLowerEdgeMovesItThere) {
  const tavrin::test::ScratchFolder root("browser-view-drop");
  root.write("songs/a.track", "");
  root.write("b.track", "bee");
  BrowserView view;
  view.browser.set_roots({root.path()});
  view.frame();
  view.frame();
  const auto file = arbolet::row::row_rect(tree, {1});
  const auto folder = arbolet::row::row_rect(tree, {0});
  ASSERT_TRUE(file && folder);
  const ImVec2 from{file->min.x + 30, (file->min.y + file->max.y) / 2};
  const ImVec2 to{folder->min.x + 60, folder->max.y - 4};
  view.gui.move_pointer(from);
  view.frame();
  view.gui.set_button(ImGuiMouseButton_Left, true);
  view.frame();
  for (int step = 1; step <= 4; ++step) {
    view.gui.move_pointer({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    view.frame();
  }
  view.gui.set_button(ImGuiMouseButton_Left, false);
  view.frame();
  struct stat info {};
  EXPECT_EQ(::stat((root / "songs/b.track").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 3);
  EXPECT_NE(::stat((root / "b.track").c_str(), &info), 0);
}

TEST(BrowserView, AnEmptyRootOffersCreationAndTheNewFileIsNamedInPlace) {
  const tavrin::test::ScratchFolder root("browser-view-empty");
  BrowserView view;
  view.browser.set_roots({root.path()});
  // The creation row's first button sits under the search field.
  view.frame();
  ImGui::SetCurrentContext(view.gui.context());
  const float y = ImGui::GetFrameHeightWithSpacing() + ImGui::GetFrameHeight() / 2 + 10;
  view.gui.click({30, y}, [&] { view.draw(); });
  ASSERT_TRUE(fs::exists(root / "New file"));
  EXPECT_EQ(view.browser.created, root / "New file");
  for (int i = 0; i < 3; ++i) view.frame();
  EXPECT_EQ(view.browser.selection.primary, Path{0});
  view.gui.press_key(SDLK_a, {.ctrl = true});
  view.frame();
  view.gui.type_text("tune.track");
  view.frame();
  view.gui.press_key(SDLK_RETURN);
  view.frame();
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
  EXPECT_TRUE(tavrin::test::eventually([&] {
    view.frame();
    return view.browser.search.has_value();
  }));
  const std::vector<Item> hits = view.browser.found();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].label, "deep/er/Bass line.track");
  EXPECT_TRUE(hits[0].children.empty());
  EXPECT_EQ(view.click({0}), (Request{Request::Open{{root / "deep/er/Bass line.track", std::nullopt}}}));
}

}  // namespace
}  // namespace brevik::browser
