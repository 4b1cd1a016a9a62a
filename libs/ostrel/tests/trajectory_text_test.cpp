// Pitch trajectories through their own text: after the first writing, every
// writing gives the same text and every reading the same trajectory.

#include <gtest/gtest.h>

#include <string>

#include "ostrel/song/note.hpp"
#include "track_round_trip.hpp"

namespace {

using ostrel::song::Note;

// The document of one layer holding the note lines.
std::string layer_of(const std::string& lines) { return "# Layers\n\n## a\n" + lines; }

// Both lists must hold an item, since front() on an empty container is undefined. The reference
// points into the document, so a temporary one keeps it valid only until the full expression ends.
const Note& first_note(const ostrel::track::multisong::TrackDocument& document) {
  return document.sections.layers.items.front().value.notes.front();
}

// The text written from the text, then from what that reads to.
std::pair<std::string, std::string> written_twice(const std::string& text) {
  // A failed read yields two empty strings, which compare equal in the callers; the EXPECT here is
  // what records the failure. ASSERT needs a void function.
  const auto first = ostrel::testing::read_track(text);
  EXPECT_TRUE(first) << first.error().message();
  if (!first) return {};
  const std::string once = first->serialize();
  const auto second = ostrel::testing::read_track(once);
  EXPECT_TRUE(second) << second.error().message();
  if (!second) return {};
  // Leaves out the note of the first reading, because the first writing may change the curve; from
  // then on note and text must both stay put.
  EXPECT_EQ(first_note(*second), first_note(*ostrel::testing::read_track(second->serialize())));
  return {once, second->serialize()};
}

TEST(TrajectoryText, ANoteOfNoLengthKeepsItsGlide) {
  const auto document = ostrel::testing::read_track(layer_of("d 8 0 0 glide 2\n"));
  ASSERT_TRUE(document) << document.error().message();
  EXPECT_EQ(first_note(*document).duration(), 0.0f);
  EXPECT_EQ(first_note(*document).last_segment.delta, 2.0f);
  const auto [once, twice] = written_twice(layer_of("d 8 0 0 glide 2\n"));
  // The glide comes back as a pitch line with its point at 0, so the second reading takes another
  // syntax and must still give the same curve.
  EXPECT_NE(once.find("  pitch 0 2 linear"), std::string::npos) << once;
  EXPECT_EQ(once, twice);
  const auto again = ostrel::testing::read_track(once);
  ASSERT_TRUE(again);
  EXPECT_EQ(first_note(*again).pitch_curve(), first_note(*document).pitch_curve());
}

struct DriftCase {
  std::string name;
  std::string lines;
};

class TrajectoryDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(TrajectoryDrift, TheSecondWritingIsTheFirst) {
  const auto [once, twice] = written_twice(layer_of(GetParam().lines));
  EXPECT_EQ(once, twice);
  const auto fault = ostrel::testing::rewrite_fault(*ostrel::testing::read_track(layer_of(GetParam().lines)));
  EXPECT_FALSE(fault) << *fault;
}

// Some numbers sit at float limits: 0.99999994 is the largest float below 1, and 1000.0001 rounds
// to two float steps above 1000. The names become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Curves, TrajectoryDrift,
    ::testing::Values(
        DriftCase{"past_the_end", "s 0 0 1.2345\n  pitch 0.4658 -7 linear, 0.63 -2, 1.0001 -2 linear\n"},
        DriftCase{"awkward_length", "s 0 0 2.8645837\n  pitch 0 0, 0.1 0.3, 0.33333334 -1.7 ease-in, 0.9 0.01\n"},
        DriftCase{"tiny_steps", "s 1 3 0.7\n  pitch 0 1000, 0.5 1000.0001, 0.75 0.0012345, 1 -3\n"},
        DriftCase{"jumps", "s 0 0 3\n  pitch 0 0, 0 5, 0.5 5, 0.5 -5, 1 0\n"},
        DriftCase{"ends_early", "s 0 0 10.1\n  pitch 0 0, 0.3 4 ease-out\n"},
        DriftCase{"glide", "s 0 0 0.1\n  pitch 0 0 ease-in, 0.99999994 3 linear\n"}),
    [](const auto& info) { return info.param.name; });

TEST(TrajectoryText, TheExampleCurveKeepsItsLengthAndEndsOnce) {
  const auto [once, twice] =
      written_twice(layer_of("s 0 0 1\n  pitch 0.4658 -7 linear, 0.63 -2, 1.0001 -2 linear\n"));
  EXPECT_EQ(once, twice);
  // 1.0001 lies just past the end. Pulling it back to 1 and then adding an end point would write
  // that point twice.
  EXPECT_EQ(once.find(", 1 -2 linear, 1 -2 linear"), std::string::npos) << once;
}

}  // namespace
