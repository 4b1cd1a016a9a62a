// The Waves tab and the wave inspector in headless frames: the point editor's
// mapping, hit test and gestures (a dragged point stays the one dragged through
// every re-sort), the table of points, the test tone and what showing a wave leaves
// alone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ostrel/system.hpp"
#include "published_panel.hpp"
#include "tavrin/ui/inspector/inspector.hpp"
#include "tavrin/ui/library/waves.hpp"

namespace tavrin::test {
namespace {

using ostrel::song::CurveShape;
using ostrel::song::WavePoint;
namespace waves = ui::waves;

// loud has a point at height 2, above the editor's top of 1. saw has two points and is the one
// wave a sound uses, as a harmonic of beep. tri has three points, so one can go and two remain.
constexpr std::string_view waves_song =
    "# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\nwave@2 saw 0.5\n\n"
    "# Waves\n\n## loud\n0 0\n0.5 2 linear\n\n## saw\n0 -1\n0.5 1\n\n## tri\n0 -1\n0.25 1\n0.75 0\n";

// editor() and the check of the dots find what was drawn by these exact colours, so a change of
// colour in the editor has to be made here too.
constexpr ImU32 editor_background = IM_COL32(24, 24, 24, 255);
constexpr ImU32 editor_point = IM_COL32(120, 200, 255, 255);

std::vector<std::pair<float, float>> places(const std::vector<WavePoint>& points) {
  std::vector<std::pair<float, float>> found;
  for (const WavePoint& point : points) found.emplace_back(point.x, point.y);
  return found;
}

TEST(WaveEditorGeometry, PointsMapToTheAreaAndBackWithinTheirRanges) {
  const brevik::Rect area{{100.0f, 50.0f}, {300.0f, 146.0f}};
  struct Case {
    WavePoint point;
    ImVec2 drawn;
  };
  // The area is 200 by 96 with its centre at y 98, so a height of 1 is 48 pixels upwards: y 1
  // lands on 50 and y -1 on 146. The point (2, 3) is held to the top right corner, and NaN lands
  // on the low end of both ranges.
  for (const Case& c : {Case{{.x = 0.0f, .y = -1.0f}, {100.0f, 146.0f}}, Case{{.x = 0.5f, .y = 1.0f}, {200.0f, 50.0f}},
                        Case{{.x = 1.0f, .y = 0.0f}, {300.0f, 98.0f}}, Case{{.x = 2.0f, .y = 3.0f}, {300.0f, 50.0f}},
                        Case{{.x = NAN, .y = NAN}, {100.0f, 146.0f}}}) {
    const ImVec2 drawn = waves::point_position(area, c.point);
    EXPECT_EQ(drawn.x, c.drawn.x) << c.point.x;
    EXPECT_EQ(drawn.y, c.drawn.y) << c.point.y;
  }
  const ImVec2 back = waves::wave_position(area, {150.0f, 74.0f});
  EXPECT_EQ(back.x, 0.25f);
  EXPECT_EQ(back.y, 0.5f);
  const ImVec2 outside = waves::wave_position(area, {-900.0f, 900.0f});
  EXPECT_EQ(outside.x, 0.0f);
  EXPECT_EQ(outside.y, -1.0f);
}

TEST(WaveEditorGeometry, TheNearestPointWithinTenPixelsIsHitTheEarlierOnATie) {
  const brevik::Rect area{{0.0f, 0.0f}, {200.0f, 96.0f}};
  const std::vector<WavePoint> points{{.x = 0.5f, .y = 0.0f}, {.x = 0.55f, .y = 0.0f}, {.x = 0.5f, .y = 0.0f}};
  // The points sit at x 100, 110 and 100 again. From 108 the first is 8 pixels off and the second
  // 2, so both are in reach and the distance decides. The next check lies on two equal points and
  // gets the lower index.
  EXPECT_EQ(waves::point_under(area, points, {108.0f, 48.0f}), 1u);
  EXPECT_EQ(waves::point_under(area, points, {100.0f, 48.0f}), 0u);
  EXPECT_EQ(waves::point_under(area, points, {100.0f, 58.0f}), 0u) << "exactly ten pixels away";
  EXPECT_EQ(waves::point_under(area, points, {100.0f, 58.5f}), std::nullopt);
  EXPECT_EQ(waves::point_under(area, {}, {100.0f, 48.0f}), std::nullopt);
}

TEST(WavePointOrder, PointsSortByXStablyInTotalOrderAndTheFollowedOneIsTracked) {
  std::vector<WavePoint> points{{.x = 0.5f, .y = 1.0f}, {.x = 0.0f, .y = 2.0f}, {.x = 0.5f, .y = 3.0f},
                                {.x = 0.0f, .y = 4.0f}, {.x = -0.0f, .y = 5.0f}};
  // Index 0 is (0.5, 1). The three points at zero move ahead of it while (0.5, 3) stays behind, so
  // it is followed to index 3.
  EXPECT_EQ(waves::sort_points(points, 0u), 3u);
  EXPECT_EQ(places(points), (std::vector<std::pair<float, float>>{{-0.0f, 5}, {0, 2}, {0, 4}, {0.5f, 1}, {0.5f, 3}}));
  // The comparison above can't tell -0 from 0, so the sign needs a look of its own.
  EXPECT_TRUE(std::signbit(points[0].x)) << "-0 comes before +0";
  EXPECT_EQ(waves::sort_points(points, 4u), 4u);
  EXPECT_EQ(waves::sort_points(points), std::nullopt);
  EXPECT_EQ(waves::sort_points(points, 9u), std::nullopt);
}

class WavePanels : public PublishedPanelTest {
 protected:
  std::function<void()> content = [this] { ui::inspector::selection_inspector(app); };

  void SetUp() override {
    open(waves_song);
    frames();
  }
  void body() override { content(); }

  void show(const std::string& wave) {
    app.selection = Selection{Selection::Wave{wave}};
    frames();
  }
  const std::vector<WavePoint>& points_of(const std::string& wave) const { return app.model().waves.at(wave); }
  brevik::Rect editor() const {
    const auto box = gui.bounds_of_colour(editor_background);
    // A missing editor fails the test without stopping it, so an empty rectangle is returned and
    // the optional is never read without a value.
    EXPECT_TRUE(box);
    return box ? brevik::Rect{box->min, box->max} : brevik::Rect{};
  }
  ImVec2 on_editor(float x, float y) const {
    const brevik::Rect area = editor();
    // Takes wave coordinates, x from 0 to 1 and y from -1 to 1. Screen y grows downwards, hence
    // the minus: y 1 is the top edge and y -1 the bottom.
    return {area.min.x + area.width() * x, area.centre().y - area.height() / 2.0f * y};
  }
  // A press at the start, the pointer through the stops, a release at the last.
  void drag(ImVec2 from, const std::vector<ImVec2>& stops) {
    gui.move_pointer(from);
    frames(20);
    gui.set_button(ImGuiMouseButton_Left, true);
    frames(1);
    // Each stop gets a frame of its own, so the editor meets the places on the way; a jump to the
    // last stop would skip the crossings.
    for (const ImVec2 stop : stops) {
      gui.move_pointer(stop);
      frames(1);
    }
    gui.set_button(ImGuiMouseButton_Left, false);
    frames(2);
  }
};

TEST_F(WavePanels, ANewWaveRunsFromTheBottomLeftToTheTopMiddle) {
  content = [this] { waves::waves_section(app); };
  open("# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n");
  frames();
  EXPECT_TRUE(shown("No waves yet \u2014 a wave is a custom oscillator shape"));
  EXPECT_FALSE(shown("\u00bb")) << "waves have no apply button";
  click("+ Wave");
  EXPECT_EQ(app.selection, Selection{Selection::Wave{"wave1"}});
  const std::vector<WavePoint> made{{.x = 0.0f, .y = -1.0f, .curve = CurveShape::ease()},
                                    {.x = 0.5f, .y = 1.0f, .curve = CurveShape::ease()}};
  EXPECT_EQ(published_model().waves.at("wave1"), made);
  content = [this] { ui::inspector::selection_inspector(app); };
  frames();
  const brevik::Rect area = editor();
  const auto dots = gui.bounds_of_colour(editor_point);
  ASSERT_TRUE(dots);
  // Dots of radius 4 around (left, bottom) and (middle, top).
  EXPECT_NEAR(dots->min.x, area.min.x - 4.0f, 1.0f);
  EXPECT_NEAR(dots->max.y, area.max.y + 4.0f, 1.0f);
  EXPECT_NEAR(dots->max.x, area.min.x + area.width() / 2.0f + 4.0f, 1.0f);
  EXPECT_NEAR(dots->min.y, area.min.y - 4.0f, 1.0f);
  EXPECT_GT(gui.vertices_with_colour(IM_COL32(150, 110, 190, 255)), 0u) << "the shape is drawn";
}

TEST_F(WavePanels, ANameClickSelectsTheWave) {
  content = [this] { waves::waves_section(app); };
  frames();
  click("tri");
  EXPECT_EQ(app.selection, Selection{Selection::Wave{"tri"}});
}

TEST_F(WavePanels, ShowingAWaveBeyondTheFieldsChangesNoByte) {
  const std::string text = published();
  // The height of 2 is out of the editor's range. If drawing wrote a limited value back, these
  // frames would show it as a changed text or a modified document.
  show("loud");
  frames(100);
  EXPECT_EQ(published(), text);
  EXPECT_EQ(points_of("loud").at(1).y, 2.0f);
  EXPECT_FALSE(app.doc.document.modified);
}

TEST_F(WavePanels, APointDraggedPastItsNeighbourLeavesTheNeighbourWhereItWas) {
  show("saw");
  // Between 0.4 and 0.6 the dragged point crosses the neighbour at 0.5 and its index goes from 0
  // to 1. A drag that held on to index 0 would carry the neighbour along from there.
  drag(on_editor(0.0f, -1.0f), {on_editor(0.2f, 0.0f), on_editor(0.4f, 0.0f), on_editor(0.6f, 0.0f),
                                on_editor(0.7f, 0.2f), on_editor(0.8f, 0.0f)});
  const auto& points = points_of("saw");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 0.5f);
  EXPECT_EQ(points[0].y, 1.0f);
  EXPECT_NEAR(points[1].x, 0.8f, 0.01f);
  EXPECT_NEAR(points[1].y, 0.0f, 0.03f);
  EXPECT_EQ(published_model().waves.at("saw"), points);
}

TEST_F(WavePanels, APressAwayFromEveryPointDragsNothing) {
  show("saw");
  const std::string text = published();
  drag(on_editor(0.25f, 0.5f), {on_editor(0.5f, 0.0f), on_editor(0.9f, -0.5f)});
  EXPECT_EQ(published(), text);
}

TEST_F(WavePanels, RightClickDeletesTheNearestPointButNeverBelowTwo) {
  show("saw");
  // saw has just two points, so a click close to (0.5, 1) removes nothing. tri has three, and
  // losing (0.25, 1) brings it down to the two that must stay.
  gui.click(on_editor(0.5f, 0.95f), view(), ImGuiMouseButton_Right);
  frames();
  EXPECT_EQ(points_of("saw").size(), 2u);
  show("tri");
  gui.click(on_editor(0.25f, 0.95f), view(), ImGuiMouseButton_Right);
  frames();
  EXPECT_EQ(places(points_of("tri")), (std::vector<std::pair<float, float>>{{0, -1}, {0.75f, 0}}));
  EXPECT_EQ(published_model().waves.at("tri"), points_of("tri"));
}

TEST_F(WavePanels, ADoubleClickAddsAPointInItsPlaceInTheOrder) {
  show("tri");
  const ImVec2 at = on_editor(0.1f, 0.5f);
  // Two clicks at one place make the double click. The count of four below, three plus one, also
  // shows that the first click adds no point of its own.
  gui.click(at, view());
  gui.click(at, view());
  frames();
  const auto& points = points_of("tri");
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[1].x, 0.1f, 0.01f);
  EXPECT_NEAR(points[1].y, 0.5f, 0.03f);
  EXPECT_EQ(points[1].curve, CurveShape::ease());
  EXPECT_EQ(points[2].x, 0.25f);
}

TEST_F(WavePanels, ATypedXReordersThePointsInTheSameFrame) {
  show("tri");
  // tri has one point at x 0, so the label finds the first row. With 0.9 it passes 0.25 and 0.75
  // and ends up last, taking its height of -1 along.
  type_number(shown("x 0.000")->centre(), "0.9");
  EXPECT_EQ(places(points_of("tri")), (std::vector<std::pair<float, float>>{{0.25f, 1}, {0.75f, 0}, {0.9f, -1}}));
  EXPECT_TRUE(has_line("0.9 -1"));
}

TEST_F(WavePanels, TheTableEditsCurvesAddsAndRemovesPoints) {
  show("saw");
  click("out");
  EXPECT_EQ(points_of("saw")[0].curve, CurveShape::ease_in());
  click("+ Point");
  EXPECT_EQ(places(points_of("saw")), (std::vector<std::pair<float, float>>{{0, -1}, {0.5f, 1}, {0.5f, 0}}));
  // The first row goes each time: (0, -1), then (0.5, 1), which leaves the added point. The table
  // goes down to one point, while a right click in the editor stops at two.
  click("\u00d7");
  click("\u00d7");
  EXPECT_EQ(places(points_of("saw")), (std::vector<std::pair<float, float>>{{0.5f, 0}}));
  frames();
  EXPECT_FALSE(shown("\u00d7")) << "one point is the least the table leaves";
  EXPECT_EQ(published_model().waves.at("saw"), points_of("saw"));
}

TEST_F(WavePanels, RenameAndDeleteGoThroughTheirEdits) {
  show("saw");
  retype(shown("saw")->centre(), "ramp");
  gui.press_key(SDLK_RETURN);
  frames(3);
  EXPECT_TRUE(app.model().waves.contains("ramp"));
  // Index 1 is the harmonic written as wave@2; it refers to the wave by name, so a rename has to
  // reach it as well.
  EXPECT_EQ(app.model().sounds.at("beep").harmonics.at(1).wave, "ramp");
  show("ramp");
  click("Delete wave");
  EXPECT_FALSE(app.model().waves.contains("ramp"));
  EXPECT_EQ(app.status, "Deleted wave \"ramp\" \u2014 1 harmonics fell back to sine");
}

// The loudest sample of the next second, longer than the tone.
float preview_peak(App& app) {
  std::vector<float> stereo(2 * 48000);
  app.audio->bus()->pull(stereo);
  float peak = 0.0f;
  for (const float sample : stereo) peak = std::fmax(peak, std::fabs(sample));
  return peak;
}

TEST_F(WavePanels, PreviewPlaysTheWavesOwnTable) {
  app.audio = ostrel::system::SoundSystem::pulled_by_hand();
  app.model().waves["half"] = {{.x = 0.0f, .y = 0.5f}};
  app.model().waves["full"] = {{.x = 0.0f, .y = 1.0f}};
  app.model().waves["none"] = {};
  // A wave of one point is a constant, as loud as the point is high.
  show("half");
  click("\u25b6 Preview");
  const float half = preview_peak(app);
  show("full");
  click("\u25b6 Preview");
  const float full = preview_peak(app);
  // Checked before the ratio, which a silent preview would leave without meaning. The heights 1
  // and 0.5 give the ratio 2.
  EXPECT_GT(half, 0.01f);
  EXPECT_NEAR(full / half, 2.0f, 0.05f);
  show("none");
  click("\u25b6 Preview");
  // A wave without points is silent. The exact zero also needs the pull before to have used up the
  // louder tone.
  EXPECT_EQ(preview_peak(app), 0.0f);
}

}  // namespace
}  // namespace tavrin::test
