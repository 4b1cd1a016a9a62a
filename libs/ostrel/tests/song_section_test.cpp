/*
 * Pins down the song section of a track document in both directions, from text to `Song` and back.
 * The helpers of section_text.hpp wrap a body in a one-item section, read it, and give back the
 * song, its error text or its written form. Reading and then writing brings a body into a normal
 * form, which must survive another round unchanged. Other tests build or alter songs directly to
 * reach position lookup, renaming and values that the reader refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ostrel/track/multisong/song.hpp"
#include "section_text.hpp"

namespace ostrel::track::multisong {
namespace {

using namespace ostrel::testing;

// On an error the test is marked as failed and a default song is returned, so the expectations
// that follow still run without touching a missing value.
Song read_song(std::string_view body) {
  auto song = read_item<Song>(body);
  EXPECT_TRUE(song) << body << (song ? "" : song.error().message());
  return song.value_or(Song{});
}

// The end tempo is kept as a ratio to the start: 180 / 90 = 2. Markers are held in beat order, so
// `verse` at 4 comes before `intro` at 8 although it is read later. A layer name takes the rest of
// its line, spaces included, and may occur more than once.
TEST(SongSection, ReadsEveryField) {
  const Song song = read_song(
      "@tempo 90 180\n@signature 3 8\n@seed +7\n@param danger 0.25\n@param calm\n@length 64\n"
      "@layer brass section\n@layer drums\n@layer drums\n@marker 8 intro\n@marker 4 verse\n"
      "@jump next\n@jump-at chorus other 2\n");
  EXPECT_EQ(song.bpm, 90.0f);
  EXPECT_EQ(song.ramp, 2.0f);
  EXPECT_EQ(song.tempo_param, std::nullopt);
  EXPECT_EQ(song.beats_per_bar, 3u);
  EXPECT_EQ(song.beat_unit, 8u);
  EXPECT_EQ(song.seed, 7u);
  EXPECT_EQ(song.params, (std::map<std::string, float>{{"calm", 0.0f}, {"danger", 0.25f}}));
  EXPECT_EQ(song.length, 64.0f);
  EXPECT_EQ(song.layers, (std::vector<std::string>{"brass section", "drums", "drums"}));
  EXPECT_EQ(song.markers, (std::vector<Marker>{{"verse", 4.0f}, {"intro", 8.0f}}));
  ASSERT_EQ(song.jumps.size(), 1u);
  // A jump with nothing but a target must equal a default jump with that target filled in, so the
  // optional parts have to keep their defaults.
  Jump unconditional;
  unconditional.target = "next";
  EXPECT_EQ(song.jumps[0], unconditional);
  ASSERT_EQ(song.jumps_at.size(), 1u);
  EXPECT_EQ(song.jumps_at[0].at, SongPosition{SongPosition::Marker{"chorus"}});
  EXPECT_EQ(song.jumps_at[0].jump.target, "other");
  EXPECT_EQ(song.jumps_at[0].jump.skip, 2.0f);
  EXPECT_TRUE(song.subtitles.empty());
}

// The tempo line is written even for an empty body, while a 4 4 signature, a ramp of 1 and a jump
// skip of 0 are left out as defaults. The seed differs: an explicit 0 is kept, because it is not
// the same as no seed. The later of two tempo lines wins, as does the later value of a parameter.
TEST(SongSection, WritesNormalised) {
  // The writer computes the end tempo from the stored ratio, and 100 / 90 rounded to a float gives
  // 100.00001 when multiplied by 90, while 150 / 120 = 1.25 is exact. If the start is zero,
  // negative or infinite, the end is dropped without being parsed, so even `not-a-number` passes
  // there. Markers on the same beat keep their order of reading, and plain jumps are written
  // before those tied to a position.
  for (const Normalised& c : {
           Normalised{"", "@tempo 120\n"},
           Normalised{"@tempo 90 100\n", "@tempo 90 100.00001\n"},
           Normalised{"@tempo 120 150\n", "@tempo 120 150\n"},
           Normalised{"@tempo 120 120\n", "@tempo 120\n"},
           Normalised{"@tempo 0 200\n", "@tempo 0\n"},
           Normalised{"@tempo -10 200\n", "@tempo -10\n"},
           Normalised{"@tempo inf 96\n", "@tempo inf\n"},
           Normalised{"@tempo 90 inf\n", "@tempo 90 inf\n"},
           Normalised{"@tempo 90 nan\n", "@tempo 90\n"},
           Normalised{"@tempo 120 90 extra\n", "@tempo 120 90\n"},
           Normalised{"@tempo 0 not-a-number\n", "@tempo 0\n"},
           Normalised{"@tempo param speed 1\n", "@tempo param speed\n"},
           Normalised{"@tempo param speed 2 more\n", "@tempo param speed 2\n"},
           Normalised{"@tempo param speed 2\n@tempo 100\n", "@tempo 100\n"},
           Normalised{"@tempo 100\n@tempo param speed\n", "@tempo param speed\n"},
           Normalised{"@signature 4 4\n", "@tempo 120\n"},
           Normalised{"@signature 3\n", "@tempo 120\n@signature 3 4\n"},
           Normalised{"@seed 0\n", "@tempo 120\n@seed 0\n"},
           Normalised{"@param zeta 1\n@param alpha\n@param zeta 2\n", "@tempo 120\n@param alpha 0\n@param zeta 2\n"},
           Normalised{"@length -0\n", "@tempo 120\n@length -0\n"},
           Normalised{"@layer\n", "@tempo 120\n@layer \n"},
           Normalised{"@marker 8 intro\n@marker 4 verse\n@marker 8 bridge\n",
                      "@tempo 120\n@marker 4 verse\n@marker 8 intro\n@marker 8 bridge\n"},
           Normalised{"@jump-at 32 b\n@jump a\n", "@tempo 120\n@jump a\n@jump-at 32 b\n"},
           Normalised{"@jump next 4 tempo \u00d71.5 via sting sound bell if danger >= 0.5\n",
                      "@tempo 120\n@jump next 4 tempo \u00d71.5 via sting sound bell if danger >= 0.5\n"},
           Normalised{"@jump next tempo *1.5\n", "@tempo 120\n@jump next tempo \u00d71.5\n"},
           Normalised{"@jump next 0 tempo 90 if plays == +3\n", "@tempo 120\n@jump next tempo 90 if plays == 3\n"},
           Normalised{"@jump next nan if random < 0.25\n", "@tempo 120\n@jump next NaN if random < 0.25\n"},
           Normalised{"@jump-at 1e1 next if x != -1\n", "@tempo 120\n@jump-at 10 next if x != -1\n"},
       }) {
    expect_normalised<Song>(c);
  }
}

// Songs are compared here and not texts: the written 100.00001 looks different from the 100 that
// was read, but must lead back to the same stored ratio.
TEST(SongSection, ARampReadsBackToItself) {
  const Song song = read_song("@tempo 90 100\n");
  EXPECT_EQ(read_song(written(song)), song);
}

// The wrapper puts two lines ahead of the body, so the first body line is reported as 3 and the
// bad tempo on the third body line as 5. A marker defined twice is reported at its second line.
TEST(SongSection, ErrorsNameTheDocumentLineAndTheBlockLine) {
  // After its target a jump takes a skip, `tempo`, `via` and `if`, in that order and each
  // optional. A misspelt `tmepo` is therefore read as the skip and reported as a bad number, and a
  // stray value after the later parts gives the message that `if` was expected. The seed
  // 4294967296 is one more than 32 unsigned bits can hold. Marker names such as `inf` and `nan`
  // are refused because they read as numbers.
  for (const Failing& c : {
           Failing{"@tempo 100\n\n@tempo fast\n", "line 5: invalid number for tempo: 'fast'"},
           Failing{"tempo 120\n", "line 3: expected an '@' directive, got 'tempo'"},
           Failing{"@Layer a\n", "line 3: unknown global directive 'Layer'"},
           Failing{"@\n", "line 3: unknown global directive ''"},
           Failing{"@import x.track\n", "line 3: '@import' belongs in the document header, not inside a song"},
           Failing{"@tempo\n", "line 3: @tempo needs a value or 'param <name>'"},
           Failing{"@tempo 90 fast\n", "line 3: invalid number for end tempo: 'fast'"},
           Failing{"@tempo param\n", "line 3: @tempo param needs a parameter name"},
           Failing{"@tempo param speed x\n", "line 3: invalid number for tempo scale: 'x'"},
           Failing{"@signature\n", "line 3: @signature needs <beats_per_bar> [beat_unit]"},
           Failing{"@signature 0\n", "line 3: invalid positive integer for beats_per_bar: '0'"},
           Failing{"@signature 3 -4\n", "line 3: invalid positive integer for beat_unit: '-4'"},
           Failing{"@signature 3 4 4\n", "line 3: @signature takes only <beats_per_bar> [beat_unit]"},
           Failing{"@seed -1\n", "line 3: invalid seed '-1'"},
           Failing{"@seed 4294967296\n", "line 3: invalid seed '4294967296'"},
           Failing{"@seed 7 8\n", "line 3: invalid seed '7 8'"},
           Failing{"@seed\n", "line 3: invalid seed ''"},
           Failing{"@param\n", "line 3: @param needs a name"},
           Failing{"@param a b\n", "line 3: invalid number for param default: 'b'"},
           Failing{"@param a 1 2\n", "line 3: @param takes only <name> [default]"},
           Failing{"@length 16 bars\n", "line 3: invalid number for length: '16 bars'"},
           Failing{"@marker\n", "line 3: @marker needs a beat"},
           Failing{"@marker x\n", "line 3: invalid number for marker beat: 'x'"},
           Failing{"@marker 8\n", "line 3: @marker needs a name"},
           Failing{"@marker 8 12\n",
                   "line 3: marker name '12' is a number, which a jump target could not tell apart from a beat"},
           Failing{"@marker 8 inf\n",
                   "line 3: marker name 'inf' is a number, which a jump target could not tell apart from a beat"},
           Failing{"@marker 8 nan\n",
                   "line 3: marker name 'nan' is a number, which a jump target could not tell apart from a beat"},
           Failing{"@marker 8 a\n@marker 4 a\n", "line 4: marker 'a' is defined twice in this song"},
           Failing{"@jump\n", "line 3: @jump needs a target"},
           Failing{"@jump-at\n", "line 3: @jump-at needs a beat or marker name"},
           Failing{"@jump-at 4\n", "line 3: @jump-at needs a target"},
           Failing{"@jump next tmepo 120\n", "line 3: invalid number for jump skip: 'tmepo'"},
           Failing{"@jump-at 4 next tmepo\n", "line 3: invalid number for jump-at skip: 'tmepo'"},
           Failing{"@jump next 4 8\n", "line 3: expected 'if', got '8'"},
           Failing{"@jump next tempo\n", "line 3: jump 'tempo' needs a value"},
           Failing{"@jump-at 1 next tempo\n", "line 3: jump-at 'tempo' needs a value"},
           Failing{"@jump next tempo fast\n", "line 3: invalid number for jump tempo: 'fast'"},
           Failing{"@jump next tempo \u00d7\n", "line 3: invalid number for jump tempo carry factor: ''"},
           Failing{"@jump next tempo *x\n", "line 3: invalid number for jump tempo carry factor: 'x'"},
           Failing{"@jump next via\n", "line 3: jump 'via' needs a motif name"},
           Failing{"@jump next via sting\n", "line 3: jump 'via' needs 'sound <name>'"},
           Failing{"@jump next via sting bell\n", "line 3: expected 'sound', got 'bell'"},
           Failing{"@jump next via sting sound\n", "line 3: jump 'via sound' needs a sound name"},
           Failing{"@jump next if\n", "line 3: condition needs a source"},
           Failing{"@jump next if danger\n", "line 3: condition needs a comparison"},
           Failing{"@jump next if danger => 1\n", "line 3: unknown comparison '=>'"},
           Failing{"@jump next if danger >\n", "line 3: condition needs a value"},
           Failing{"@jump next if danger > high\n", "line 3: invalid number for condition value: 'high'"},
           Failing{"@jump next if plays > 2.5\n", "line 3: plays condition needs a whole number, got '2.5'"},
           Failing{"@jump next if plays > -1\n", "line 3: plays condition needs a whole number, got '-1'"},
           Failing{"@jump next if danger > 1 else\n", "line 3: extra tokens after condition"},
           Failing{"@jump next tempo 90 via a sound b 4\n", "line 3: expected 'if', got '4'"},
       }) {
    expect_failing<Song>(c);
  }
}

// The multiplication sign makes the tempo a factor on the one being left, a bare number makes it a
// fixed tempo. Likewise a position that reads as a number, here 32, is a beat and not a marker
// name.
TEST(SongSection, Jumps) {
  const Song song = read_song(
      "@jump next 4 tempo \u00d71.5 via sting sound bell if danger >= 0.5\n"
      "@jump loop tempo 140 if plays < 3\n@jump-at 32 next if random > 0.5\n");
  ASSERT_EQ(song.jumps.size(), 2u);
  const Jump& first = song.jumps[0];
  EXPECT_EQ(first.skip, 4.0f);
  EXPECT_EQ(first.tempo, JumpTempo{JumpTempo::Carry{1.5f}});
  EXPECT_EQ(first.transition, (JumpTransition{"sting", "bell"}));
  EXPECT_EQ(first.condition,
            (JumpCondition{ConditionSource{ConditionSource::Param{"danger"}}, Comparison::GreaterEqual, 0.5f}));
  EXPECT_EQ(song.jumps[1].tempo, JumpTempo{JumpTempo::Fixed{140.0f}});
  EXPECT_EQ(song.jumps[1].condition, (JumpCondition{ConditionSource{ConditionSource::Plays{}}, Comparison::Less, 3.0f}));
  ASSERT_EQ(song.jumps_at.size(), 1u);
  EXPECT_EQ(song.jumps_at[0].at, SongPosition{SongPosition::Beat{32.0f}});
  EXPECT_EQ(song.jumps_at[0].jump.condition->source, ConditionSource{ConditionSource::Random{}});
}

// The reader refuses such values, so the jumps are built by hand. Writing cuts off the fraction,
// 2.7 to 2, turns negative values and NaN into 0 and caps 1e12 at the largest 32-bit unsigned
// number. A bare cast of an out-of-range float to an unsigned integer would be undefined
// behaviour.
TEST(SongSection, PlaysValuesAreWrittenAsWholeNumbers) {
  Song song;
  for (const float value : {2.7f, -3.0f, NAN, 1e12f}) {
    song.jumps.push_back(Jump{"x", 0.0f, {}, std::nullopt,
                              JumpCondition{ConditionSource{ConditionSource::Plays{}}, Comparison::Equal, value}});
  }
  EXPECT_EQ(written(song),
            "@tempo 120\n@jump x if plays == 2\n@jump x if plays == 0\n@jump x if plays == 0\n"
            "@jump x if plays == 4294967295\n");
}

// The expected order is -nan, -inf, -0, 0, inf, nan. Plain `<` would treat -0 and 0 as equal,
// leaving `b` before `c`, and it gives NaN no place at all, which breaks what a sort requires of
// its comparison.
TEST(SongSection, MarkersSortByTheTotalOrderOfFloats) {
  const Song song = read_song("@marker nan a\n@marker 0 b\n@marker -0 c\n@marker -inf d\n@marker -nan e\n@marker inf f\n");
  std::string order;
  for (const Marker& marker : song.markers) order += marker.name;
  EXPECT_EQ(order, "edcbfa");
}

// A number is its own beat and needs no marker, while a name must match a marker with case, or
// there is no beat. The text form keeps the sign of -0.
TEST(SongSection, PositionsFindTheirBeat) {
  const std::vector<Marker> markers{{"verse", 4.0f}, {"chorus", 16.0f}};
  EXPECT_EQ(SongPosition::from("chorus").beat_in(markers), 16.0f);
  EXPECT_EQ(SongPosition::from("8.5").beat_in(markers), 8.5f);
  EXPECT_EQ(SongPosition::from("Chorus").beat_in(markers), std::nullopt);
  EXPECT_EQ(SongPosition::from("-0").text(), "-0");
  EXPECT_EQ(SongPosition::from("bridge").text(), "bridge");
}

// The name `a` is used in every role at once, so a rename that reaches too far shows up.
// Parameters, marker names, condition sources and the position of a `@jump-at` stay `a`; layers,
// targets, motifs and sounds become `b`, and `c`, which is not in the map, is left alone.
TEST(SongSection, RenamesLayersTargetsMotifsAndSoundsOnly) {
  Song song = read_song(
      "@tempo param a\n@param a 1\n@layer a\n@layer c\n@marker 4 a\n@jump a via a sound a if a > 1\n"
      "@jump-at a a via c sound a\n");
  song.rename_references({{"a", "b"}});
  EXPECT_EQ(written(song),
            "@tempo param a\n@param a 1\n@layer b\n@layer c\n@marker 4 a\n@jump b via b sound b if a > 1\n"
            "@jump-at a b via c sound b\n");
  Song unchanged = song;
  // An empty map must leave the song equal to the copy taken before.
  unchanged.rename_references({});
  EXPECT_EQ(unchanged, song);
}

TEST(SongSection, DirectiveReader) {
  const auto tempo = parse_song_directive("tempo", "120 60", 9);
  ASSERT_TRUE(tempo);
  // Taking the type from the field itself wraps the expected tempo in the same variant, so both
  // the alternative and its values are compared. The ramp is 60 / 120 = 0.5.
  EXPECT_EQ(tempo->kind, (decltype(tempo->kind){SongDirective::FixedTempo{120.0f, 0.5f}}));
  const auto marker = parse_song_directive("marker", "4 verse extra", 9);
  ASSERT_TRUE(marker);
  EXPECT_EQ(std::get<Marker>(marker->kind), (Marker{"verse", 4.0f}));
  // An import line is recognised as a kind of its own and not refused here; the refusal with its
  // special message is seen only when a whole song is read.
  EXPECT_TRUE(std::holds_alternative<SongDirective::ImportLine>(parse_song_directive("import", "", 9)->kind));
  // This function does not know `layer`, although a song accepts it, so a caller has to deal with
  // layer lines separately. The line number passed in is the one the error carries.
  EXPECT_EQ(parse_song_directive("layer", "a", 9).error(), format::err(9, "unknown global directive 'layer'"));
}

}  // namespace
}  // namespace ostrel::track::multisong
