// Whole sections of the item types, read and written through the section lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ostrel/song/sample.hpp"
#include "ostrel/track/multisong/reverb.hpp"
#include "ostrel/track/multisong/scale.hpp"
#include "ostrel/track/multisong/snapshot.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "ostrel/track/multisong/subtitle.hpp"
#include "ostrel/track/multisong/tuning.hpp"
#include "ostrel/track/multisong/wave.hpp"
#include "quillet/blocks.hpp"
#include "quillet/section_list.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::track::multisong {
namespace {

using quillet::SectionList;

// Compares the text before the first item and then the items pairwise in order, so the same items
// in another order are not equal, and neither are lists of different lengths.
template <class T>
bool same_items(const SectionList<T>& a, const SectionList<T>& b) {
  return a.preamble == b.preamble && std::ranges::equal(a.items, b.items, [](const auto& x, const auto& y) {
           return x.name == y.name && x.value == y.value && x.origin == y.origin;
         });
}

// The sections these item types fill, in the order the track document writes them.
struct ItemSections {
  SectionList<Song> songs;
  SectionList<song::Sample> samples;
  SectionList<song::Tuning> tunings;
  SectionList<song::Scale> scales;
  SectionList<Wave> waves;
  SectionList<SubtitleTrack> subtitles;
  SectionList<snapshot::Snapshot> snapshots;
  SectionList<ReverbPreset> reverb;

  friend bool operator==(const ItemSections& a, const ItemSections& b) {
    return same_items(a.songs, b.songs) && same_items(a.samples, b.samples) && same_items(a.tunings, b.tunings) &&
           same_items(a.scales, b.scales) && same_items(a.waves, b.waves) && same_items(a.subtitles, b.subtitles) &&
           same_items(a.snapshots, b.snapshots) && same_items(a.reverb, b.reverb);
  }

  // The one place that ties a heading to its list, used by both read and write. The order of the
  // calls is the order of the written sections. The lists differ in type, so a visitor has to take
  // its second argument generically.
  template <class F>
  void each(F&& visit) {
    visit("Songs", songs);
    visit("Samples", samples);
    visit("Tunings", tunings);
    visit("Scales", scales);
    visit("Waves", waves);
    visit("Subtitles", subtitles);
    visit("Snapshots", snapshots);
    visit("Reverb", reverb);
  }

  // Hands each block to the list whose heading equals its title. A heading that occurs twice feeds
  // the same list again, and a title that matches none of the headings is passed over without an
  // error.
  static std::expected<ItemSections, quillet::ParseError> read(std::string_view text) {
    auto split = quillet::split_document(text);
    if (!split) return std::unexpected(split.error());
    ItemSections sections;
    // Kept outside the lambda because a return in there leaves just the visitor, not read.
    std::optional<quillet::ParseError> failure;
    for (const quillet::Block& block : split->blocks) {
      sections.each([&](std::string_view heading, auto& list) {
        // Once a failure is stored, later blocks are skipped, so the first error in the document
        // is the one returned.
        if (heading != block.title || failure) return;
        if (auto taken = list.take_section(block.lines, block.instances); !taken) failure = taken.error();
      });
    }
    if (failure) return std::unexpected(*failure);
    return sections;
  }

  // Not const because each is not, although the visitor takes the lists as const and changes
  // nothing.
  std::string write() {
    std::string out;
    each([&](std::string_view heading, const auto& list) { list.serialize(heading, out); });
    return out;
  }
};

// Sections, markers and subtitles stand out of order on purpose of the comparison below, Songs
// comes twice, and two songs share the name intro.
constexpr std::string_view every_section = R"(# Reverb
## hall
mix 0.6

# Songs
## intro
@tempo 100 120
@marker 4 b
@marker 2 a
@jump main if plays >= 2
@jump-at a main tempo *1
## main
@layer lead
## intro
@seed 3

# Scales
## major
0 2 4 5 7 9 11

# Tunings
## just
1 9/8 5/4 4/3 3/2 5/3 15/8
## tritave
equal 13
period 3

# Waves
## ramp
0 0 linear
1 1

# Samples
## pad
@file "pads/warm pad.wav"
@loop 0.5..2

# Subtitles
## intro
4 hello
2 first

# Snapshots
## calm
danger 0
mood 0.5

# Songs
## outro
)";

// The normal form of the text above. Songs are gathered under one heading, with both intros kept
// in place. Markers and subtitles are sorted by position, so 2 a precedes 4 b. A song without a
// tempo is written with 120, fractions become decimals, so 9/8 is 1.125, and the reverb values not
// given are filled in.
constexpr std::string_view every_section_written = R"(# Songs

## intro
@tempo 100 120.00001
@marker 2 a
@marker 4 b
@jump main if plays >= 2
@jump-at a main tempo ×1

## main
@tempo 120
@layer lead

## intro
@tempo 120
@seed 3

## outro
@tempo 120

# Samples

## pad
@file "pads/warm pad.wav"
@loop 0.5..2

# Tunings

## just
1 1.125 1.25 1.3333334 1.5 1.6666666 1.875

## tritave
period 3
1 1.054766 1.1125314 1.1734605 1.2377263 1.3055117 1.3770095 1.4524229 1.5319663 1.6158662 1.7043608 1.797702 1.896155

# Scales

## major
0 2 4 5 7 9 11

# Waves

## ramp
0 0 linear
1 1

# Subtitles

## intro
2 first
4 hello

# Snapshots

## calm
danger 0
mood 0.5

# Reverb

## hall
room_size 0.5
decay 0.7
mix 0.6
predelay 0.01
)";

TEST(ItemSections, EverySectionReadsWritesAndReadsBackEqual) {
  auto sections = ItemSections::read(every_section);
  ASSERT_TRUE(sections) << sections.error().message();
  // Intro, main and the second intro come from the first Songs section, outro from the last.
  EXPECT_EQ(sections->songs.items.size(), 4u);
  // With two songs of that name, get returns the first: its tempo is 100, while the second intro
  // has 120.
  EXPECT_EQ(sections->songs.get("intro")->bpm, 100.0f);
  const std::string text = sections->write();
  EXPECT_EQ(text, every_section_written);
  auto again = ItemSections::read(text);
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(*again, *sections);
  // The values were compared above; this shows that the written form is also stable as text.
  EXPECT_EQ(again->write(), text);
}

// Line numbers count from the top of the whole document and not from the section or item: in the
// first case @tempo under b is the sixth line, blank line included. The last case has no number in
// its message, since the fault is a line that is absent from the item.
TEST(ItemSections, ErrorsOfEachFormInADocument) {
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : {
           Case{"# Songs\n## a\n@tempo 90\n\n## b\n@tempo\n", "line 6: @tempo needs a value or 'param <name>'"},
           Case{"# Tunings\n## a\n1\n## b\n\n1 2\nperiod\n", "line 7: period needs a ratio"},
           Case{"# Samples\n## a\n@file \"a.wav\"\n@gain\n", "line 4: gain needs a value"},
           Case{"# Samples\n## a\n@file \"a.wav\"\n## b\n", "a sample needs '@file \"<path>\"'"},
       }) {
    const auto sections = ItemSections::read(c.text);
    ASSERT_FALSE(sections) << c.text;
    EXPECT_EQ(sections.error().message(), c.message) << c.text;
  }
}

// Reads a real file from the source tree, so editing examples/demo.track can require a change to
// the text expected here.
TEST(ItemSections, TheExampleSongReadsAndWritesBack) {
  std::ifstream file(tavrin::test::source_file("examples/demo.track"));
  std::stringstream text;
  // A file that did not open leaves the text empty, in which case one of the two assertions below
  // ends the test.
  text << file.rdbuf();
  auto sections = ItemSections::read(text.str());
  ASSERT_TRUE(sections) << sections.error().message();
  const Song* harbour = sections->songs.get("harbour");
  // A null pointer means the song was not found, and it is followed in the next checks, so the
  // test has to stop here.
  ASSERT_NE(harbour, nullptr);
  EXPECT_EQ(harbour->bpm, 96.0f);
  EXPECT_EQ(harbour->layers, (std::vector<std::string>{"melody", "bass", "pad"}));
  // Lists that took no items add no heading, which leaves Songs as the one section in the output.
  EXPECT_EQ(sections->write(),
            "# Songs\n\n## harbour\n@tempo 96\n@param calm 1\n@length 16\n@layer melody\n@layer bass\n@layer pad\n"
            "@marker 8 turn\n@jump harbour\n");
}

}  // namespace
}  // namespace ostrel::track::multisong
