// The program started with its files, as the window runner starts it, without the
// window: the first document live, a file that cannot be read only a message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "tavrin/ui/editor_window.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EditorTest, TheDemoStartsLiveBesideAnUnreadablePath) {
  const fs::path demo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "demo.track";
  const std::vector<std::string> paths = {demo.string(), "/dev/zero"};
  const std::unique_ptr<App> started = ui::start_editor(paths);
  EXPECT_EQ(started->status, "Open failed: not a regular file");
  EXPECT_EQ(started->documents.size(), 1u);
  EXPECT_EQ(started->active_document, 0u);
  ASSERT_TRUE(started->doc.document.path);
  EXPECT_TRUE(fs::equivalent(*started->doc.document.path, demo));
  EXPECT_FALSE(started->model().layers.empty());

  WindowFrame window;
  gui.frame([&] { ui::window_ui(*started, gui.widgets(), window); });
  EXPECT_EQ(brevik::window::commands(gui.widgets()).title, "demo.track \u2014 Tavrin");
  EXPECT_EQ(started->status, "Open failed: not a regular file");
}

}  // namespace
}  // namespace tavrin::test
