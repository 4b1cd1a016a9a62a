// The panel dock draws each panel's body from the table the drawing library fills.

#include "tavrin/panels/panel_bodies.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::panels {
namespace {

struct Drawn {
  PanelKind kind;
  brevik::Rect area;
};

std::vector<Drawn> drawn;

void mixer_body(App&, const PanelKind& kind, const brevik::Rect& area) {
  drawn.push_back({kind, area});
  brevik::widgets::label("mixer body here");
}

// Puts a body in the table for one test and the previous one back after it. The
// editor's first frame fills the table, so one frame comes first: a test run on its
// own would otherwise have its body replaced by the mixer's in that frame.
class PanelBodiesTest : public test::EditorTest {
 protected:
  PanelBodiesTest() {
    frame();
    previous_ = panel_bodies().of({PanelKind::Mixer{}});
    panel_bodies().set<PanelKind::Mixer>(&mixer_body);
    drawn.clear();
  }
  ~PanelBodiesTest() override { panel_bodies().set<PanelKind::Mixer>(previous_); }

 private:
  PanelBody previous_ = nullptr;
};

TEST_F(PanelBodiesTest, APanelWithABodyDrawsItInItsAreaAndOthersKeepTheirFrames) {
  io::load_path(app, scratch.write("a.track", std::string(test::small_song)));
  frame();
  frame();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().kind, PanelKind{PanelKind::Mixer{}});
  EXPECT_GT(drawn.back().area.width(), 0.0f);
  EXPECT_GT(drawn.back().area.height(), 0.0f);
  const std::optional<test::Rect> text = test::find_text(gui.draw_data(), "mixer body here");
  ASSERT_TRUE(text);
  EXPECT_TRUE(drawn.back().area.contains(text->centre()));
  EXPECT_TRUE(test::find_text(gui.draw_data(), "Mixer")) << "its tab title stays";
}

}  // namespace
}  // namespace tavrin::panels
