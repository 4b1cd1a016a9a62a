// The Jumps panel and the song graph: the choices of a jump editor, the lines the
// section publishes and reads back, and the graph's nodes, edges and layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "published_panel.hpp"
#include "tavrin/ui/jumps/jumps.hpp"

namespace tavrin::test {
namespace {

namespace multisong = ostrel::track::multisong;
namespace jumps = ui::jumps;

// The song declares one param and no jump, so a jump's source list holds the three fixed entries
// followed by calm. Tests that need jumps add them to the model or open another text.
constexpr std::string_view jumpless_song = "# Songs\n\n## main\n@tempo 120\n@param calm 0.5\n\n";

// SetUp opens the song but draws nothing, so a test has to call frames() before it looks for a
// label or clicks one. A test may open a different song first, which takes the place of this one.
class JumpsPanel : public PublishedPanelTest {
 protected:
  void SetUp() override { open(jumpless_song); }
  void body() override { jumps::jumps_section(app); }
};

// The label is meant to be read in the panel and is not the file's syntax: Equal shows as "=",
// while the published line has "==". Numbers lose trailing zeros, so 2.0f shows as "2". A count of
// plays below zero shows as 0, as the -3 case checks.
TEST(JumpLabels, ConditionsShowTheirSourceComparisonAndShortestValue) {
  using Source = multisong::ConditionSource;
  using multisong::Comparison;
  struct Case {
    std::optional<multisong::JumpCondition> condition;
    std::string_view label;
  };
  const Case cases[] = {
      {std::nullopt, "always"},
      {multisong::JumpCondition{{Source::Param{"calm"}}, Comparison::Equal, 0.5f}, "calm = 0.5"},
      {multisong::JumpCondition{{Source::Param{"calm"}}, Comparison::NotEqual, 2.0f}, "calm != 2"},
      {multisong::JumpCondition{{Source::Param{"danger"}}, Comparison::LessEqual, 2.0f}, "danger <= 2"},
      {multisong::JumpCondition{{Source::Random{}}, Comparison::NotEqual, 0.25f}, "random != 0.25"},
      // A count of plays shows the whole number the writer writes.
      {multisong::JumpCondition{{Source::Plays{}}, Comparison::Greater, 1.4f}, "plays > 1"},
      {multisong::JumpCondition{{Source::Plays{}}, Comparison::GreaterEqual, -3.0f}, "plays >= 0"},
  };
  for (const Case& c : cases) {
    multisong::Jump jump;
    jump.condition = c.condition;
    EXPECT_EQ(jumps::condition_label(jump), c.label);
  }
  // The source label leaves out the comparison and the value, so "< 0.5" must not appear in it.
  multisong::JumpCondition random{{Source::Random{}}, Comparison::Less, 0.5f};
  EXPECT_EQ(jumps::source_label(random), "random");
}

// The number given to pick_source is a place in the list source_entries returns: 0 is always, 1
// plays, 2 random, and the params follow from 3.
TEST(JumpChoices, APlaysConditionStartsAtAWholeNumberAndShowsWhatItWrites) {
  const std::vector<std::string> params{"calm"};
  multisong::Jump jump;
  // A new jump has no condition, so the pick must create one. The assertion also guards the next
  // lines, which reach into the optional condition.
  ASSERT_TRUE(jumps::pick_source(jump, 1, params));
  EXPECT_EQ(jump.condition->value, 1.0f);
  EXPECT_EQ(jumps::condition_label(jump), "plays > 1");
  std::string text;
  // The clauses are appended to the text, with a leading space because they follow the jump's
  // target on its line.
  multisong::append_jump_clauses(text, jump);
  EXPECT_EQ(text, " if plays > 1");
  // From random at 0.4 to plays: the value becomes the whole number it writes.
  jump.condition = multisong::JumpCondition{{multisong::ConditionSource::Random{}}, multisong::Comparison::Less, 0.4f};
  ASSERT_TRUE(jumps::pick_source(jump, 1, params));
  // The 0.4 is stored as 0, not merely shown so, which keeps the model equal to the text. The
  // comparison stays Less because a source was already chosen.
  EXPECT_EQ(jump.condition->value, 0.0f);
  EXPECT_EQ(jump.condition->comparison, multisong::Comparison::Less);
}

// With two params, index 4 is the second of them, danger: three fixed entries come first, and 3 +
// 1 = 4. Moving from random to a param leaves 0.3 as it is, with no rounding to a whole number.
TEST(JumpChoices, AParamAfterRandomKeepsTheComparisonAndValue) {
  const std::vector<std::string> params{"calm", "danger"};
  multisong::Jump jump;
  ASSERT_TRUE(jumps::pick_source(jump, 2, params));
  jump.condition->comparison = multisong::Comparison::LessEqual;
  jump.condition->value = 0.3f;
  ASSERT_TRUE(jumps::pick_source(jump, 4, params));
  EXPECT_EQ(jump.condition, (multisong::JumpCondition{{multisong::ConditionSource::Param{"danger"}},
                                                      multisong::Comparison::LessEqual, 0.3f}));
  EXPECT_FALSE(jumps::pick_source(jump, 4, params)) << "the same source";
  // Entry 0 removes the whole condition, so its comparison and value go too.
  ASSERT_TRUE(jumps::pick_source(jump, 0, params));
  EXPECT_FALSE(jump.condition);
  EXPECT_EQ(jumps::source_entries(params), (std::vector<std::string>{"always", "plays", "random", "calm", "danger"}));
}

TEST(JumpChoices, TempoKindsStartAtTheirDefaultsAndTheCurrentOneKeepsItsValue) {
  multisong::Jump jump;
  // The result tells whether the jump changed. A new jump already has kind 0, so picking that kind
  // reports false.
  EXPECT_FALSE(jumps::pick_tempo(jump, 0));
  ASSERT_TRUE(jumps::pick_tempo(jump, 2));
  EXPECT_EQ(jump.tempo.rule, (decltype(jump.tempo.rule){multisong::JumpTempo::Fixed{120.0f}}));
  // The tempo is moved away from the default of 120, so that picking the same kind again would be
  // noticed if it reset the value.
  std::get<multisong::JumpTempo::Fixed>(jump.tempo.rule).bpm = 90.0f;
  EXPECT_FALSE(jumps::pick_tempo(jump, 2));
  EXPECT_EQ(std::get<multisong::JumpTempo::Fixed>(jump.tempo.rule).bpm, 90.0f);
  ASSERT_TRUE(jumps::pick_tempo(jump, 1));
  // Changing the kind does not bring the 90 along: a carried tempo starts at factor 1, which
  // leaves the speed as it was.
  EXPECT_EQ(std::get<multisong::JumpTempo::Carry>(jump.tempo.rule).factor, 1.0f);
}

// A marker position needs a name, so the kind is refused while there is no marker to take one
// from. When there are some, the first in the list is used.
TEST(JumpChoices, AMarkerPositionIsOfferedOnlyWhenTheSongHasMarkers) {
  multisong::SongPosition at{multisong::SongPosition::Beat{4.0f}};
  EXPECT_EQ(jumps::position_kinds(at, {}), (std::vector<std::string>{"beat"}));
  EXPECT_FALSE(jumps::pick_position_kind(at, "marker", {})) << "no empty marker name is stored";
  EXPECT_EQ(at, (multisong::SongPosition{multisong::SongPosition::Beat{4.0f}}));
  const std::vector<std::string> markers{"drop", "end"};
  ASSERT_TRUE(jumps::pick_position_kind(at, "marker", markers));
  EXPECT_EQ(at, (multisong::SongPosition{multisong::SongPosition::Marker{"drop"}}));
  ASSERT_TRUE(jumps::pick_position_kind(at, "beat", markers));
  // The earlier beat 4 was given up when the marker was picked, so going back starts at beat 0.
  EXPECT_EQ(at, (multisong::SongPosition{multisong::SongPosition::Beat{0.0f}}));
  // This position names a marker although the list is empty. Its kind must still be among the
  // choices, or the editor could not show what the jump holds.
  const multisong::SongPosition stale{multisong::SongPosition::Marker{"gone"}};
  EXPECT_EQ(jumps::position_kinds(stale, {}).size(), 2u) << "a marker position shows its kind";
}

TEST_F(JumpsPanel, ASongWithoutJumpsShowsTheHeaderTheAddRowAndTheSeed) {
  frames();
  EXPECT_TRUE(shown("Graph"));
  EXPECT_TRUE(shown("+ Jump at"));
  EXPECT_TRUE(shown("seed"));
  // A jump without a condition shows "always", so the missing word means that no jump row was
  // drawn.
  EXPECT_FALSE(shown("always"));
}

TEST_F(JumpsPanel, TheAddButtonsAndTheSeedPublishTheirLines) {
  frames();
  click("+ Jump");
  // A new jump has no skip, condition or tempo change, and each of these defaults is left out of
  // the line. Only the target remains.
  EXPECT_TRUE(has_line("@jump main")) << published();
  EXPECT_TRUE(shown("always"));
  EXPECT_TRUE(shown("(nothing)"));
  EXPECT_TRUE(shown("keep"));
  click("+ Jump at");
  EXPECT_TRUE(has_line("@jump-at 0 main")) << published();
  // The seed label works as a switch: the first click writes a seed of 0 and the second takes the
  // line out again.
  click("seed");
  EXPECT_TRUE(has_line("@seed 0")) << published();
  click("seed");
  EXPECT_EQ(published().find("@seed"), std::string::npos);
}

TEST_F(JumpsPanel, ConditionSkipAndFixedTempoWriteOneLine) {
  // The callback changes the model as the song is opened, so the test starts with one plain jump
  // and no clicks to make it.
  open(jumpless_song, [](edit_song::Song& model) { model.jumps.push_back(jumps::new_jump("main")); });
  frames();
  pick("always", "calm");
  click(">");
  // "=" is drawn in "<=", ">=", "=" and "!=": the entry is the one before the last.
  click_at(shown("=", count_text(gui.draw_data(), "=") - 2)->centre());
  frames(1);
  pick("keep", "fixed");
  // The skip is set on the model rather than typed, and reserialize() then writes the model out as
  // text.
  commit([&] {
    app.model().jumps.at(0).skip = 2.0f;
    app.reserialize();
  });
  // The order on the line is fixed: target, skip, tempo, condition. The 120 is the value a fixed
  // tempo starts with.
  EXPECT_TRUE(has_line("@jump main 2 tempo 120 if calm == 0.5")) << published();
}

TEST_F(JumpsPanel, TheLastOfTwoRemovalsInAFrameWins) {
  open(jumpless_song, [](edit_song::Song& model) {
    model.jumps = {jumps::new_jump("main"), jumps::new_jump("main")};
    // The two jumps are otherwise equal, so the skip of 1 marks the first and lets the last check
    // tell which one is left.
    model.jumps.at(0).skip = 1.0f;
  });
  frames();
  click("\u00d7", true);
  EXPECT_EQ(app.model().jumps.size(), 1u);
  EXPECT_EQ(app.model().jumps.at(0).skip, 1.0f) << "the first jump stays";
}

TEST_F(JumpsPanel, AJumpAtOnAMissingMarkerShowsItsNameAndTheWarning) {
  open(jumpless_song, [](edit_song::Song& model) {
    // The song has no marker at all, so the name cannot be found. The panel has to keep showing it
    // beside the warning rather than drop it.
    model.jumps_at.push_back({jumps::new_jump("main"), {multisong::SongPosition::Marker{"gone"}}});
  });
  frames();
  EXPECT_TRUE(shown("gone"));
  EXPECT_TRUE(shown("\u26a0"));
}

TEST_F(JumpsPanel, InAPanelAsNarrowAsTheRightDockEveryRowStaysInside) {
  // The right dock of the default layout in a window 1400 px wide.
  window_size = {245.0f, 880.0f};
  // The jump uses every optional part at once (skip, tempo factor, via, sound and condition),
  // which makes its editor as wide as it gets, and the second one is taken at a marker.
  open("# Songs\n\n## main\n@tempo 120\n@param calm 0.5\n@marker 4 drop\n"
       "@jump main 2 tempo *1.5 via riff sound beep if calm == 0.5\n@jump-at drop main if plays > 2\n\n"
       "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## riff\n0 3 1\n");
  frames();
  // The rightmost vertex of all draw lists is measured. Clip rectangles belong to the draw
  // commands and are not applied to the vertices, so a widget that runs over the edge is found
  // even where it would be cut off on screen.
  float right = 0.0f;
  const ImDrawData& data = gui.draw_data();
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) right = std::max(right, vertex.pos.x);
  }
  EXPECT_LE(right, window_size.x + 1.0f) << "nothing is drawn past the panel's edge";
}

TEST_F(JumpsPanel, HugeValuesInAJumpPublishTextThatReadsBack) {
  open(jumpless_song, [](edit_song::Song& model) { model.jumps.push_back(jumps::new_jump("main")); });
  frames();
  // The values are a very large one, one just under the largest float and one very close to zero,
  // so the number text is tried at both ends.
  for (const float value : {1e30f, 3.4e38f, 1e-30f}) {
    commit([&] {
      multisong::Jump& jump = app.model().jumps.at(0);
      jump.skip = value;
      // A tempo is held between 1 and 600, so 1e30 gives 600 and 1e-30 gives 1. The skip and the
      // condition take the raw value.
      jump.tempo.rule = multisong::JumpTempo::Fixed{std::clamp(value, 1.0f, 600.0f)};
      jump.condition = multisong::JumpCondition{{multisong::ConditionSource::Param{"calm"}},
                                                multisong::Comparison::Less, value};
      app.reserialize();
    });
  }
}

TEST_F(JumpsPanel, TheGraphToggleShowsTheWindowAndANodeClickSwitchesSong) {
  open("# Songs\n\n## main\n@jump main\n\n## middle\n@tempo 90\n\n");
  frames();
  EXPECT_FALSE(shown("Song graph"));
  click("Graph");
  frames(2);
  ASSERT_TRUE(shown("Song graph"));
  const std::optional<Rect> label = shown("middle");
  ASSERT_TRUE(label) << "the node's name under it";
  // The name is drawn under its node, so a point 22 px above the middle of the text falls on the
  // node itself.
  gui.click({label->centre().x, label->centre().y - 22.0f}, view());
  frames(2);
  EXPECT_EQ(app.model().song_name, "middle");
}

// Songs of the document take the first places, here a at 0 and b at 1. The name elsewhere belongs
// to no song, so it gets place 2 and is not own, although b jumps there before it jumps to a.
TEST(SongGraph, NodesFollowTheDocumentAndUnknownTargetsComeLast) {
  auto model = edit_song::parse(
      "# Songs\n\n## a\n@jump b\n@jump a if plays > 2\n\n## b\n@jump elsewhere\n@jump a\n\n");
  ASSERT_TRUE(model);
  const jumps::Graph graph = jumps::song_graph(*model);
  ASSERT_EQ(graph.nodes.size(), 3u);
  EXPECT_EQ(graph.nodes[2].name, "elsewhere");
  EXPECT_FALSE(graph.nodes[2].own);
  ASSERT_EQ(graph.edges.size(), 4u);
  EXPECT_EQ(graph.edges[1].from, graph.edges[1].to) << "a loop";
  EXPECT_EQ(graph.edges[1].label, "plays > 2");
  EXPECT_EQ(graph.edges[2].to, 2u);
  EXPECT_EQ(graph.edges[3].label, "always");
}

// A jump taken at a beat or a marker is an edge as an end-of-song one is, saying
// where it is taken; one at a song no song of the document has adds its node.
TEST(SongGraph, JumpsTakenInsideASongAreEdgesToo) {
  auto model = edit_song::parse(
      "# Songs\n\n## a\n@marker 8 drop\n@jump-at drop b\n@jump a\n\n## b\n@jump-at 16 outro if plays > 1\n\n");
  ASSERT_TRUE(model);
  const jumps::Graph graph = jumps::song_graph(*model);
  ASSERT_EQ(graph.nodes.size(), 3u);
  EXPECT_EQ(graph.nodes[2].name, "outro");
  EXPECT_FALSE(graph.nodes[2].own);
  ASSERT_EQ(graph.edges.size(), 3u);
  // In song a the @jump-at line is written before the @jump line, yet the end-of-song jump is the
  // earlier edge. Code that pairs edges with lines must not rely on the written order.
  EXPECT_EQ(graph.edges[0].label, "always") << "the end-of-song jump first";
  EXPECT_EQ(graph.edges[1].from, 0u);
  EXPECT_EQ(graph.edges[1].to, 1u);
  EXPECT_EQ(graph.edges[1].label, "at drop: always");
  EXPECT_EQ(graph.edges[2].from, 1u);
  EXPECT_EQ(graph.edges[2].to, 2u);
  EXPECT_EQ(graph.edges[2].label, "at 16: plays > 1");
}

TEST(SongGraph, OneNodeSitsInTheCentreTwoAtTopAndBottomThreeAtEqualAngles) {
  const brevik::Rect canvas{{0.0f, 0.0f}, {400.0f, 280.0f}};
  const ImVec2 centre{200.0f, 140.0f};
  // The ring's radius is half the shorter side less a margin of 40: 140 - 40 = 100 here.
  const float radius = 280.0f * 0.5f - 40.0f;
  const auto expect_at = [](ImVec2 got, ImVec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
  };
  expect_at(jumps::node_position(0, 1, canvas), centre);
  expect_at(jumps::node_position(0, 2, canvas), {centre.x, centre.y - radius});
  expect_at(jumps::node_position(1, 2, canvas), {centre.x, centre.y + radius});
  // Nodes start at the top and go clockwise, as y grows downwards. The second of three is 120
  // degrees on: 100 * sqrt(3) / 2 = 86.6 to the right and 50 below the centre, at about (286.6,
  // 190).
  const float side = radius * std::sqrt(3.0f) / 2.0f;
  expect_at(jumps::node_position(0, 3, canvas), {centre.x, centre.y - radius});
  expect_at(jumps::node_position(1, 3, canvas), {centre.x + side, centre.y + radius / 2.0f});
  expect_at(jumps::node_position(2, 3, canvas), {centre.x - side, centre.y + radius / 2.0f});
  // Half of 50 less 40 is -15, and a negative radius would put the first node below the centre.
  // With the lower bound of 20 it sits at 25 - 20 = 5.
  const brevik::Rect tiny{{0.0f, 0.0f}, {50.0f, 50.0f}};
  expect_at(jumps::node_position(0, 2, tiny), {25.0f, 5.0f});  // the radius is at least 20
}

}  // namespace
}  // namespace tavrin::test
