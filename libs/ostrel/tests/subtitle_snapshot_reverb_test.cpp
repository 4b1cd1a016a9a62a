#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ostrel/track/multisong/reverb.hpp"
#include "ostrel/track/multisong/snapshot.hpp"
#include "ostrel/track/multisong/subtitle.hpp"
#include "section_text.hpp"

namespace ostrel::track::multisong {
namespace {

using namespace ostrel::testing;

TEST(Subtitles, SortsByBeatKeepingFileOrderOfEqualBeats) {
  const auto track = read_item<SubtitleTrack>("8 second\n4 first\n8 also second\n");
  ASSERT_TRUE(track) << track.error().message();
  ASSERT_EQ(track->subtitles.size(), 3u);
  EXPECT_EQ(track->subtitles[0], (Subtitle{"first", 4.0f}));
  EXPECT_EQ(track->subtitles[1], (Subtitle{"second", 8.0f}));
  EXPECT_EQ(track->subtitles[2], (Subtitle{"also second", 8.0f}));
}

TEST(Subtitles, SortIsTheTotalOrderOfFloats) {
  // The letters mark the input order, so "edcbfa" reads as -nan, -inf, -0, 0, inf, nan. A plain <
  // would see -0 and 0 as equal and leave b before c, and it has no place for NaN.
  const auto track = read_item<SubtitleTrack>("nan a\n0 b\n-0 c\n-inf d\n-nan e\ninf f\n");
  ASSERT_TRUE(track) << track.error().message();
  std::string order;
  for (const Subtitle& subtitle : track->subtitles) order += subtitle.text;
  EXPECT_EQ(order, "edcbfa");
}

TEST(Subtitles, WriteNormalised) {
  for (const Normalised& c : {
           // Spaces around the line and between beat and text are dropped, but the spacing inside
           // the text is kept. Empty lines vanish, and a beat without text is still a subtitle.
           Normalised{"8 second\n4 first\n8 also second\n", "4 first\n8 second\n8 also second\n"},
           Normalised{"12\n", "12\n"},
           Normalised{"12.0 hello\n", "12 hello\n"},
           Normalised{"  4.5   two  words   here \n\n", "4.5 two  words   here\n"},
           Normalised{"", ""},
           Normalised{"\n\n", ""},
       }) {
    expect_normalised<SubtitleTrack>(c);
  }
}

TEST(Subtitles, BadBeatNamesTheDocumentLineAndTheBlockLine) {
  expect_failing<SubtitleTrack>({"4 fine\n\ntwelve hello\n", "line 5: invalid number for subtitle beat: 'twelve'"});
}

TEST(Subtitles, LineReaderAndWriter) {
  const auto subtitle = parse_subtitle_line("2.5 la la", 7);
  ASSERT_TRUE(subtitle);
  EXPECT_EQ(*subtitle, (Subtitle{"la la", 2.5f}));
  std::string out;
  write_subtitle_line(out, *subtitle);
  EXPECT_EQ(out, "2.5 la la\n");
  EXPECT_EQ(parse_subtitle_line("x", 7).error(), format::err(7, "invalid number for subtitle beat: 'x'"));
}

TEST(Snapshots, LastLineWinsAndNamesAreWrittenInByteOrder) {
  // The second danger replaces 0.5 with 1, leaving four values. In byte order 'B' (0x42) comes
  // before 'a' (0x61), so Beta leads.
  const auto snapshot = read_item<snapshot::Snapshot>("danger 0.5\nzeta 1\nalpha 2\ndanger 1\nBeta 3\n");
  ASSERT_TRUE(snapshot) << snapshot.error().message();
  EXPECT_EQ(snapshot->values.size(), 4u);
  EXPECT_EQ(snapshot->values.at("danger"), 1.0f);
  EXPECT_EQ(written(*snapshot), "Beta 3\nalpha 2\ndanger 1\nzeta 1\n");
}

TEST(Snapshots, WriteNormalised) {
  for (const Normalised& c : {
           // A float holds whole numbers exactly only up to 2^24 = 16777216, so 16777217 rounds
           // down by one. The sign of -0 survives, and nan is written as NaN.
           Normalised{"", ""},
           Normalised{"a   0.25\n", "a 0.25\n"},
           Normalised{"a -0\nb 1e9\nc nan\n", "a -0\nb 1000000000\nc NaN\n"},
           Normalised{"big 16777217\n", "big 16777216\n"},
       }) {
    expect_normalised<snapshot::Snapshot>(c);
  }
}

TEST(Snapshots, Errors) {
  for (const Failing& c : {
           // All that follows the first space is the value: '0.5 1' fails as a whole, and three
           // spaces before high leave two in the message.
           Failing{"danger\n", "line 3: snapshot entry needs '<param> <value>'"},
           Failing{"a 1\ndanger 0.5 1\n", "line 4: invalid snapshot value '0.5 1'"},
           Failing{"danger   high\n", "line 3: invalid snapshot value '  high'"},
       }) {
    expect_failing<snapshot::Snapshot>(c);
  }
}

TEST(Reverb, EmptyBlockWritesTheDefaults) {
  const auto preset = read_item<ReverbPreset>("");
  ASSERT_TRUE(preset);
  EXPECT_EQ(*preset, ReverbPreset{});
  EXPECT_EQ(written(*preset), "room_size 0.5\ndecay 0.7\nmix 0.4\npredelay 0.01\n");
}

TEST(Reverb, ValuesAreBroughtIntoRange) {
  // The fields are room_size, decay, mix and predelay: the later room_size 0.25 wins, -2 and -1
  // rise to 0, and mix 1.5 falls to 1.
  const auto preset = read_item<ReverbPreset>("mix 1.5\ndecay -2\npredelay -1\nroom_size 0.9\nroom_size 0.25\n");
  ASSERT_TRUE(preset);
  EXPECT_EQ(*preset, (ReverbPreset{0.25f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(read_item<ReverbPreset>("predelay 3\n")->predelay, 3.0f);
  // NaN ends differently by key: predelay turns it into 0, while mix keeps it, which needs isnan
  // because NaN never equals itself.
  EXPECT_EQ(read_item<ReverbPreset>("predelay nan\n")->predelay, 0.0f);
  EXPECT_TRUE(std::isnan(read_item<ReverbPreset>("mix nan\n")->mix));
  expect_normalised<ReverbPreset>({"mix 1.5\npredelay 3\n", "room_size 0.5\ndecay 0.7\nmix 1\npredelay 3\n"});
}

TEST(Reverb, Errors) {
  for (const Failing& c : {
           // The value is parsed before the key is looked up, so 'size x' is reported for its
           // value and 'size 0.5' for its key.
           Failing{"size 0.5\n", "line 3: unknown reverb key 'size'"},
           Failing{"size x\n", "line 3: invalid reverb value 'x'"},
           Failing{"mix 0.5\n\nmix\n", "line 5: invalid reverb value ''"},
           Failing{"mix  0.5 0.6\n", "line 3: invalid reverb value ' 0.5 0.6'"},
           Failing{"Mix 0.5\n", "line 3: unknown reverb key 'Mix'"},
       }) {
    expect_failing<ReverbPreset>(c);
  }
}

}  // namespace
}  // namespace ostrel::track::multisong
