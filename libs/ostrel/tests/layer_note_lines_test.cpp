// A layer reads its note lines in place, into its own list; these tests hold that
// reading to the general reading of a clip line, line for line, errors included.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "block_line_error.hpp"
#include "ostrel/track/format/clips/clip_lines.hpp"
#include "ostrel/track/multisong/layer.hpp"

namespace ostrel::track::multisong {
namespace {

using format::clips::parse_track_line;

constexpr const char* note_lines[] = {
    "lead 0 0 1",
    "lead 1.5 -12 0.25 volume 0.7",
    "lead 2 3 2 glide 2 linear",
    "lead 2 3 2 glide 0",
    "lead 2 3 0 glide 5",
    "lead 4 0 1 \"la la\"",
    "lead 4 0 1 \"'tied\"",
    "lead 0 0 1 vol-ramp 0.2 ease-in",
    "lead 0 0 1 clip 0.5 1.5 repeat 3",
    "lead 0 0 1 repeat 4294967295",
    "lead 0 0 1 arpeggio 0 4 7 rate 8",
    "lead 1e30 -1e30 1e30",
    "lead inf -inf inf glide 1",
    "lead nan 0 nan glide 1",
    "lead -0 -0 -0 glide 1",
    "lead 0.1 0.2 0.3 glide -3 volume 0.5 vol-ramp 2 \"x\" clip 1 repeat 2",
    "l\u00e9ad\u3000 0\u00a01 2",
    // Lines that fail, at the same place and with the same message either way.
    "lead",
    "lead 0",
    "lead 0 0",
    "lead x 0 1",
    "lead 0 0 1 bogus",
    "lead 0 0 1 glide",
    "lead 0 0 1 repeat -1",
    "lead 0 0 1 repeat 4294967296",
    "lead 0 0 1 \"open",
    "lead 0 0 1 clip -1",
    "drums.wav 0 0 1",
    "motif hook 4",
    "subtrack bass 0",
};

TEST(LayerNoteLinesTest, ALayerReadsEachClipLineAsTheGeneralReaderDoes) {
  for (const std::string text : note_lines) {
    const auto general = parse_track_line(text, 1);
    const auto layer = Layer::parse(quillet::TextLines{text});
    ASSERT_EQ(layer.has_value(), general.has_value()) << text;
    if (!general) {
      EXPECT_EQ(testing::block_line_error(layer.error()), general.error()) << text;
      continue;
    }
    if (const auto* note = std::get_if<song::Note>(&*general)) {
      ASSERT_EQ(layer->notes.size(), 1u) << text;
      const song::Note& read = layer->notes.front();
      // NaN fields make == false on both sides: their bits are compared instead.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read.start), std::bit_cast<std::uint32_t>(note->start)) << text;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read.duration()), std::bit_cast<std::uint32_t>(note->duration()))
          << text;
      if (!std::isnan(note->start) && !std::isnan(note->duration())) {
        EXPECT_EQ(read, *note) << text;
      }
    } else {
      EXPECT_TRUE(layer->notes.empty()) << text;
      EXPECT_EQ(layer->motifs.size() + layer->subtracks.size(), 1u) << text;
    }
  }
}

TEST(LayerNoteLinesTest, AFailingNoteLineLeavesNoNoteBehind) {
  const auto layer = Layer::parse(quillet::TextLines{"lead 0 0 1", "lead 1 0 bogus"});
  ASSERT_FALSE(layer.has_value());
  EXPECT_EQ(testing::block_line_error(layer.error()), format::err(2, "invalid number for duration: 'bogus'"));
}

// Room for the notes is made once, for exactly the lines that hold them: directives,
// curves, placements and blank lines take none.
TEST(LayerNoteLinesTest, TheNoteListHoldsNoRoomBeyondItsNotes) {
  const quillet::TextLines lines{"@volume 0.5",   "lead 0 0 1",      "  pitch 0 0, 1 2",  "",
                                 "\t",            "motif hook 4 lead", "subtrack bass 2",   "lead 1 0 1 \"la\"",
                                 "  volume 0 1",  "\u3000",          "l\u00e9ad 2 0 1",   "lead 3 0 1"};
  const auto layer = Layer::parse(lines);
  ASSERT_TRUE(layer.has_value()) << layer.error().message();
  EXPECT_EQ(layer->notes.size(), 4u);
  EXPECT_EQ(layer->notes.all().capacity(), 4u);
  EXPECT_EQ(layer->motifs.size() + layer->subtracks.size(), 2u);
}

// A note read without a pitch curve is left flat without laying an empty curve over
// it: for every length its trajectory must be the one that laying it would give.
TEST(LayerNoteLinesTest, ANoteWithoutACurveHasTheTrajectoryThatLayingNoPointsGives) {
  const struct {
    const char* text;
    float length;
  } lengths[] = {
      {"0", 0.0f},
      {"-0", -0.0f},
      {"1", 1.0f},
      {"0.1", 0.1f},
      {"-2", -2.0f},
      {"1e30", 1e30f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"-nan", -std::numeric_limits<float>::quiet_NaN()},
  };
  for (const auto& [text, length] : lengths) {
    song::Note laid = song::Note::flat("lead", 1.0f, 2.0f, length);
    laid.set_pitch_curve({});
    const auto layer = Layer::parse(quillet::TextLines{std::string("lead 1 2 ") + text});
    ASSERT_TRUE(layer.has_value()) << text;
    const song::Note& read = layer->notes.at(0);
    EXPECT_EQ(read.segments(), laid.segments()) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.last_segment.duration),
              std::bit_cast<std::uint32_t>(laid.last_segment.duration))
        << text;
    EXPECT_EQ(read.last_segment.delta, laid.last_segment.delta) << text;
    EXPECT_EQ(read.last_segment.curve, laid.last_segment.curve) << text;
  }
}

}  // namespace
}  // namespace ostrel::track::multisong
