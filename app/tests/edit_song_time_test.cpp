/*
 * Checks edits that shift musical time across a whole song: inserting beats, removing a span,
 * scaling a region and placing markers. Each test opens the same small timeline, runs an edit
 * inside commit and inspects the model that commit returns, along with the loop region, selection
 * and status text. Notes are recognised by pitch because their start beats are what changes. The
 * expected beats show which events move, which stay and which disappear at the edges of a span.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "published_edits.hpp"

namespace tavrin::test {
namespace {

// Notes told apart by pitch: 0 at 8, 1 at 7.9, 2 at 7 lasting 3, 3 at 11.9, 4 at 12,
// 5 at 6 lasting 4, 6 at 6 lasting 1; a motif placement at 5 and one at 9; jumps
// at beat 12 and at the marker "turn".
constexpr std::string_view timeline =
    "# Songs\n\n## tune\n@length 16\n@layer one\n@marker 8 turn\n@marker 12 end\n@jump-at 12 tune\n"
    "@jump-at turn tune\n\n"
    "# Layers\n\n## one\nbeep 8 0 1\nbeep 7.9 1 1\nbeep 7 2 3\nbeep 11.9 3 1\nbeep 12 4 1\nbeep 6 5 4\nbeep 6 6 1\n"
    "motif riff 5 beep\nmotif riff 9 beep\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Subtitles\n\n## tune\n8 Hi\n\n# Motifs\n\n## riff\n0 0 1\n";

// Each test starts from a freshly opened timeline, so the beats given above hold at its first
// line.
class SongTime : public PublishedEditTest {
 protected:
  void SetUp() override { open(timeline); }
};

// Start and duration of the note of that pitch; none when it is gone.
std::optional<std::pair<float, float>> note_at(const edit_song::Song& model, float pitch) {
  for (const auto& note : model.layers.at(0).notes) {
    // Exact comparison works because the pitches are small whole numbers, which a float holds
    // without rounding.
    if (note.pitch == pitch) return std::pair{note.start, note.duration()};
  }
  return std::nullopt;
}

std::vector<float> placement_starts(const edit_song::Song& model) {
  std::vector<float> starts;
  for (const auto& placement : model.layers.at(0).motifs) starts.push_back(placement.start);
  return starts;
}

std::vector<float> marker_beats(const edit_song::Song& model) {
  std::vector<float> beats;
  for (const auto& marker : model.markers) beats.push_back(marker.beat);
  return beats;
}

// The beats the jumps-at fire at, a marker's name for one that names a marker.
std::vector<std::string> jump_at_places(const edit_song::Song& model) {
  std::vector<std::string> places;
  for (const auto& jump : model.jumps_at) places.push_back(jump.at.text());
  return places;
}

TEST_F(SongTime, InsertingMovesWhatStartsAtOrAfterThePoint) {
  app.loop_region = {{2.0f, 6.0f}};
  // Beat 8 is the point: a start at 8 moves to 12, while one at 7.9 stays.
  const auto model = commit([&] { app.insert_time(8.0f, 4.0f); });
  EXPECT_EQ(note_at(model, 0), (std::pair{12.0f, 1.0f}));
  EXPECT_EQ(note_at(model, 1), (std::pair{7.9f, 1.0f}));
  // This note sounds from 7 to 10, across the point. Its start decides, so it is neither moved,
  // split nor stretched.
  EXPECT_EQ(note_at(model, 2), (std::pair{7.0f, 3.0f}));
  EXPECT_EQ(placement_starts(model), (std::vector<float>{5.0f, 13.0f}));
  EXPECT_EQ(model.subtitles.at(0).beat, 12.0f);
  // Where the song turns goes with the music: a jump fires where its phrase ends.
  EXPECT_EQ(marker_beats(model), (std::vector<float>{12.0f, 16.0f}));
  // The jump given as beat 12 moves to 16. The one given as "turn" keeps its text and follows the
  // marker, which itself moved from 8 to 12.
  EXPECT_EQ(jump_at_places(model), (std::vector<std::string>{"16", "turn"}));
  EXPECT_EQ(model.length, 20.0f);
  // The loop ends at 6, before the point, and stays as it was.
  EXPECT_EQ(app.loop_region, (std::pair{2.0f, 6.0f}));
  EXPECT_EQ(app.status, "Inserted 4 beats at 8");
}

TEST_F(SongTime, RemovingDeletesWhatStartsInTheSpanAndPullsTheRestBack) {
  app.sheet_selection = {{0, 1}};
  // The selection points at note 0, which starts at 8 and is about to be deleted; keeping it would
  // leave a reference to a note that is gone.
  app.selection = Selection::clip(0, ClipRef::note(0));
  app.loop_region = {{0.0f, 2.0f}};
  const auto model = commit([&] { app.remove_time(8.0f, 4.0f); });
  EXPECT_FALSE(note_at(model, 0));
  EXPECT_FALSE(note_at(model, 3));
  // The span runs from 8 up to but not including 12. The note at 11.9 is deleted, the one at 12
  // survives and moves to 8.
  EXPECT_EQ(note_at(model, 4), (std::pair{8.0f, 1.0f}));
  // It starts at 6 and reaches to 10, into the span, but keeps its full length of 4.
  EXPECT_EQ(note_at(model, 5), (std::pair{6.0f, 4.0f}));
  EXPECT_EQ(placement_starts(model), (std::vector<float>{5.0f}));
  EXPECT_TRUE(model.subtitles.empty());
  EXPECT_EQ(model.length, 12.0f);
  // A marker in the span stays where the span was; the ones after move back.
  EXPECT_EQ(marker_beats(model), (std::vector<float>{8.0f, 8.0f}));
  EXPECT_EQ(jump_at_places(model), (std::vector<std::string>{"8", "turn"}));
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.selection.is_none());
  // The loop is cleared even though 0 to 2 lies before the span, unlike on insertion.
  EXPECT_FALSE(app.loop_region);
  EXPECT_EQ(app.status, "Removed 4 beats at 8");
}

TEST_F(SongTime, ALengthInsideTheRemovedSpanStays) {
  commit([&] {
    app.model().length = 10.0f;
    app.reserialize();
  });
  // A length of 10 falls between 8 and 12. Taking off 4 beats would give 6, before the span even
  // begins, so it is left alone.
  EXPECT_EQ(commit([&] { app.remove_time(8.0f, 4.0f); }).length, 10.0f);
}

TEST_F(SongTime, ScalingARegionStretchesItsNotesAndMovesWhatFollows) {
  const auto model = commit([&] { app.scale_region({4.0f, 8.0f}, 2.0f); });
  // Inside the region a start is scaled by its distance from the region's start: 4 + (6 - 4) * 2 =
  // 8, and the duration doubles from 1 to 2.
  EXPECT_EQ(note_at(model, 6), (std::pair{8.0f, 2.0f}));
  // Beat 8 is the region's end and counts as after it, so this note moves by the 4 added beats and
  // keeps its duration.
  EXPECT_EQ(note_at(model, 0), (std::pair{12.0f, 1.0f}));
  // The placement at 5 is scaled to 4 + 1 * 2 = 6, and the one at 9 is shifted to 13.
  EXPECT_EQ(placement_starts(model), (std::vector<float>{6.0f, 13.0f}));
  EXPECT_EQ(marker_beats(model), (std::vector<float>{12.0f, 16.0f}));
  EXPECT_EQ(jump_at_places(model), (std::vector<std::string>{"16", "turn"}));
  EXPECT_EQ(model.length, 20.0f);
  EXPECT_EQ(app.loop_region, (std::pair{4.0f, 12.0f}));
  EXPECT_EQ(app.status, "Scaled 4..8 by 2\u00d7 \u2014 1 motif instance(s) moved but kept their length");
  // No motif placement starts between 0 and 1, so the status leaves out the remark about motif
  // instances.
  commit([&] { app.scale_region({0.0f, 1.0f}, 1.5f); });
  EXPECT_EQ(app.status, "Scaled 0..1 by 1.5\u00d7");
}

TEST_F(SongTime, ScaledDurationsKeepTheirSegmentsProportionsAndAFloor) {
  commit([&] {
    auto& note = app.model().layers.at(0).notes.edit().at(0);
    // The note now has two bends and a last segment, lasting 1, 0.5 and 0.5 beats. Scaling has to
    // reach all three, or the bends would drift against the end of the note.
    note.set_segments({{.delta = 1.0f, .duration = 1.0f}, {.delta = 1.0f, .duration = 0.5f}});
    note.last_segment.duration = 0.5f;
    note.start = 4.0f;
    app.reserialize();
  });
  const auto pitch = app.model().layers.at(0).notes.at(0).pitch;
  // The note starts in the region but outlasts it by a beat. It is still scaled whole, by 1.5
  // throughout.
  auto model = commit([&] { app.scale_region({4.0f, 5.0f}, 1.5f); });
  const auto scaled = std::ranges::find(model.layers.at(0).notes, pitch, &ostrel::song::Note::pitch);
  ASSERT_NE(scaled, model.layers.at(0).notes.end());
  EXPECT_FLOAT_EQ(scaled->segments().at(0).duration, 1.5f);
  EXPECT_FLOAT_EQ(scaled->segments().at(1).duration, 0.75f);
  EXPECT_FLOAT_EQ(scaled->last_segment.duration, 0.75f);
  // The first scaling added half a beat, so note 6 now starts at 6.5. Its duration of 1 would
  // shrink to 0.001 and is held at 0.01 instead.
  model = commit([&] { app.scale_region({6.5f, 7.0f}, 0.001f); });
  EXPECT_FLOAT_EQ(note_at(model, 6)->second, 0.01f);
}

TEST_F(SongTime, UnusableCountsFactorsAndRegionsChangeNothing) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Pairs of point and beat count. Zero, negative, infinite and NaN counts are ignored, and so are
  // points that aren't finite.
  const std::vector<std::pair<float, float>> counts = {{8, 0}, {8, -1}, {8, nan}, {8, inf}, {8, -inf}, {nan, 4},
                                                       {inf, 4}};
  for (const auto& [at, beats] : counts) {
    commit([&] {
      app.insert_time(at, beats);
      app.remove_time(at, beats);
    });
  }
  // Besides bad factors, there are empty, reversed and non-finite regions. In the last case both
  // inputs are finite, but 8 * 1e38 is more than a float can hold.
  const std::vector<std::pair<std::pair<float, float>, float>> regions = {
      {{4, 8}, 0}, {{4, 8}, -2}, {{4, 8}, nan}, {{4, 8}, inf}, {{4, 4}, 2}, {{8, 4}, 2}, {{nan, 8}, 2}, {{4, inf}, 2},
      {{0, 8}, 1e38f}};
  for (const auto& [region, factor] : regions) commit([&] { app.scale_region(region, factor); });
  EXPECT_FALSE(app.live_has_unsaved_changes());
  // The refusal is silent: no status text appears and the document doesn't count as changed.
  EXPECT_FALSE(app.status);
}

TEST_F(SongTime, MarkersGetTheFirstFreeNameAndKeepBeatOrder) {
  auto model = commit([&] { app.add_marker(-3.0f); });
  EXPECT_EQ(model.markers.front().name, "section-1");
  // A beat before the song's start is raised to 0.
  EXPECT_EQ(model.markers.front().beat, 0.0f);
  model = commit([&] { app.add_marker(8.0f); });
  EXPECT_EQ(model.markers.at(2).name, "section-2");  // after the marker already at 8
  EXPECT_EQ(model.markers.at(1).name, "turn");
  model = commit([&] {
    // Erasing the first marker frees "section-1" while "section-2" remains. The next marker takes
    // the lowest free number, not the one after the highest, and its NaN beat becomes 0.
    app.model().markers.erase(app.model().markers.begin());
    app.add_marker(std::nanf(""));
  });
  EXPECT_EQ(model.markers.front().name, "section-1");
  EXPECT_EQ(model.markers.front().beat, 0.0f);
}

TEST_F(SongTime, MarkerNamesAreOneWordThatIsNoNumberAndFree) {
  const std::string one_word = "A marker name is one word \u2014 the format reads only the first";
  const std::string number = "A marker name may not be a bare number \u2014 a jump could not tell it from a beat";
  // Each case holds the index of the marker being named, the name and the expected message. The
  // song has two markers, so index 9 is none of them and "turn" counts as taken; index 0 is "turn"
  // itself and may keep its name. Spaces around a word are fine, spaces alone are not.
  const std::vector<std::tuple<std::size_t, std::string, std::optional<std::string>>> cases = {
      {9, "", "A marker needs a name"},
      {9, "   ", one_word},
      {9, "verse two", one_word},
      {9, " verse ", std::nullopt},
      {9, "12", number},
      {9, "1e3", number},
      {9, "-4.5", number},
      {9, "inf", number},
      {9, "NaN", number},
      {9, "12a", std::nullopt},
      {9, "turn", "This song already has a marker of that name"},
      {0, "turn", std::nullopt},  // its own name
  };
  // "1e3", "inf" and "NaN" are refused because they read as numbers in full; "12a" only starts
  // like one and passes.
  for (const auto& [index, name, message] : cases) EXPECT_EQ(app.marker_name_error(index, name), message) << name;
}

}  // namespace
}  // namespace tavrin::test
