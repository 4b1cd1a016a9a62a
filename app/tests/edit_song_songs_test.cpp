/*
 * Checks how the model handles several songs when one of them is open for editing. The current
 * song lives in the model's own fields and the rest in other_songs; layers the current song plays
 * sit in layers, the remaining ones in other_layers. Switching, adding and removing move records
 * and layers between these places, so the tests look at both sides after each call. The last tests
 * cover jump lookup and the search for layers that may be placed inside another.
 */
#include <gtest/gtest.h>

#include "edit_song_fixture.hpp"

#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

using test::names_of;
using test::read;

// Songs a and b share the layer "shared"; c plays nothing; d plays only "lonely".
const std::string three_songs =
    "# Songs\n\n"
    "## a\n@tempo 90 180\n@signature 3 4\n@seed 7\n@param danger 0.5\n@length 16\n"
    "@layer lead\n@layer shared\n@marker 4 verse\n@jump b\n@jump-at 8 c\n\n"
    "## b\n@tempo 140\n@layer shared\n@layer drums\n@marker 2 intro\n@jump a\n@jump-at verse c\n\n"
    "## c\n@tempo 60\n@jump b\n@jump-at 4 b\n\n"
    "## d\n@layer lonely\n\n"
    "# Layers\n\n## drums\n\n## lead\n\n## shared\n\n## lonely\n\n## spare\n\n"
    "# Subtitles\n\n## a\n0 hello\n\n## b\n1 world\n";

TEST(EditSongSongs, SwitchingCarriesEverySongField) {
  // The first song in the text becomes the current one, so the model starts on a with layers lead
  // and shared.
  Song model = read(three_songs);
  const Song before = model;
  model.switch_song("b");
  EXPECT_EQ(model.song_name, "b");
  EXPECT_EQ(model.bpm, 140.0f);
  // The ramp is the end tempo divided by the start tempo. Song b names one tempo, which gives 1;
  // song a goes from 90 to 180, which gives 2 after switching back.
  EXPECT_EQ(model.tempo_ramp, 1.0f);
  EXPECT_EQ(model.signature, (TimeSignature{4, 4}));
  // The fields that only a sets must be emptied here. A value left over from a would be written
  // into b at the next save.
  EXPECT_EQ(model.seed, std::nullopt);
  EXPECT_TRUE(model.params.empty());
  EXPECT_EQ(model.length, std::nullopt);
  EXPECT_EQ(model.markers, (std::vector<multisong::Marker>{{"intro", 2.0f}}));
  ASSERT_EQ(model.jumps.size(), 1u);
  EXPECT_EQ(model.jumps[0].target, "a");
  ASSERT_EQ(model.jumps_at.size(), 1u);
  // The position keeps the marker's name and isn't turned into beat 2, so it still holds if the
  // marker moves.
  EXPECT_EQ(model.jumps_at[0].at, multisong::SongPosition::from("verse"));
  EXPECT_EQ(model.subtitles, (std::vector<multisong::Subtitle>{{"world", 1.0f}}));
  // The layers follow the order of b's own @layer lines. "shared" came over from a, while "lead"
  // went back to the others.
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"shared", "drums"}));
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"lead", "lonely", "spare"}));
  EXPECT_FALSE(model.other_songs.contains("b"));
  EXPECT_TRUE(model.other_songs.contains("a"));

  model.switch_song("a");
  EXPECT_EQ(model.bpm, 90.0f);
  EXPECT_EQ(model.tempo_ramp, 2.0f);
  EXPECT_EQ(model.signature, (TimeSignature{3, 4}));
  EXPECT_EQ(model.seed, 7u);
  EXPECT_EQ(model.params, (ParamValues{{"danger", 0.5f}}));
  EXPECT_EQ(model.length, 16.0f);
  EXPECT_EQ(model.subtitles, before.subtitles);
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"lead", "shared"}));
  // The shared layer moved back and forth without being copied.
  EXPECT_EQ(model.layers.size() + model.other_layers.size(), 5u);
  // Going to b and back must leave the text exactly as it was, including the order of songs and
  // layers.
  EXPECT_EQ(model.serialize(), before.serialize());
}

TEST(EditSongSongs, SwitchingToTheCurrentOrAnUnknownSongDoesNothing) {
  Song model = read(three_songs);
  const Song before = model;
  model.switch_song("a");
  model.switch_song("nowhere");
  EXPECT_EQ(model, before);
}

TEST(EditSongSongs, AddingSwitchesToAnEmptySongAndIgnoresKnownNames) {
  Song model = read(three_songs);
  // A known name neither adds a song nor switches to it; the order keeps its four entries.
  model.add_song("a");
  EXPECT_EQ(model.song_name, "a");
  EXPECT_EQ(model.song_order.size(), 4u);

  model.add_song("e");
  EXPECT_EQ(model.song_name, "e");
  EXPECT_EQ(model.song_order.back(), "e");
  EXPECT_EQ(model.bpm, 120.0f);
  EXPECT_TRUE(model.layers.empty());
  EXPECT_TRUE(model.jumps.empty());
  EXPECT_TRUE(model.subtitles.empty());
  // The new song plays nothing, so all five layers of the file now sit among the others, including
  // the two that a had in use.
  EXPECT_EQ(model.other_layers.size(), 5u);
  EXPECT_TRUE(model.other_songs.contains("a"));
}

TEST(EditSongSongs, RemovingTheCurrentSongSwitchesToTheFirstOtherAndDropsJumpsToIt) {
  Song model = read(three_songs);
  model.remove_song("a");
  EXPECT_EQ(model.song_name, "b");
  EXPECT_EQ(model.song_order, (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_FALSE(model.other_songs.contains("a"));
  EXPECT_TRUE(model.jumps.empty());  // b's only jump went to a
  // The jump that remains goes from marker "verse" to c, which still exists.
  ASSERT_EQ(model.jumps_at.size(), 1u);
  // Only layers that a remaining record plays stay among the other layers.
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"shared", "drums"}));
  // "lead" was played by a alone and "spare" by no song, so both go. "lonely" stays because d
  // plays it.
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"lonely"}));
}

TEST(EditSongSongs, RemovingAnotherSongDropsTheJumpsOfEveryRecord) {
  Song model = read(three_songs);
  model.remove_song("c");
  EXPECT_EQ(model.song_name, "a");
  // a had one timed jump, to c. b had one too, at "verse", and loses it although b isn't the
  // current song; its plain jump to a is kept.
  EXPECT_TRUE(model.jumps_at.empty());
  const multisong::Song& b = model.other_songs.at("b");
  EXPECT_TRUE(b.jumps_at.empty());
  EXPECT_EQ(b.jumps.size(), 1u);
  EXPECT_EQ(model.jumps_of("b")->size(), 1u);
}

TEST(EditSongSongs, TheLastSongAndUnknownNamesAreNotRemoved) {
  Song single = read("# Songs\n\n## only\n@layer x\n\n# Layers\n\n## x\n");
  const Song before = single;
  // The model always needs a current song, so removing the last one is ignored, just like an
  // unknown name.
  single.remove_song("only");
  single.remove_song("nowhere");
  EXPECT_EQ(single, before);
}

TEST(EditSongSongs, JumpsOfLooksInTheCurrentOtherAndImportedSongs) {
  Song model = read(three_songs);
  multisong::Song imported;
  for (const char* target : {"a", "b"}) {
    multisong::Jump jump;
    jump.target = target;
    imported.jumps.push_back(jump);
  }
  model.imported_songs.emplace("lib", imported);
  model.imported_songs.emplace("alpha", multisong::Song{});
  EXPECT_EQ(model.jumps_of("a")->size(), 1u);
  // c has one plain jump and one timed jump. The answer is 1, so jumps_at isn't counted.
  EXPECT_EQ(model.jumps_of("c")->size(), 1u);
  EXPECT_EQ(model.jumps_of("lib")->size(), 2u);
  // An unknown song gives no list at all, which differs from a known song without jumps.
  EXPECT_EQ(model.jumps_of("nowhere"), std::nullopt);
  // "lib" was added before "alpha", yet the names come back in alphabetical order.
  EXPECT_EQ(model.imported_song_names(), (std::vector<std::string>{"alpha", "lib"}));
}

TEST(EditSongSongs, SubtrackCandidatesLeaveOutEveryLayerThatWouldMakeACycle) {
  Song model;
  for (const char* name : {"top", "middle", "target", "free", "below"}) model.other_layers.emplace_back(name);
  // The holder is an index into other_layers in the order of the names above: 0 is top, 1 middle,
  // 2 target.
  const auto places = [&](std::size_t holder, const std::string& placed) {
    song::SubtrackInstance instance;
    instance.layer = placed;
    model.other_layers[holder].subtracks.push_back(instance);
  };
  places(0, "middle");  // top places middle
  places(1, "target");  // middle places target
  places(2, "below");   // target places below
  places(1, "top");     // a cycle elsewhere must not hang the search
  // middle holds target directly and top holds it through middle, so placing either inside target
  // would close a loop. target itself is out too. below is allowed although target already places
  // it, since it leads back to nothing.
  EXPECT_EQ(model.subtrack_candidates("target"), (std::vector<std::string>{"free", "below"}));
  EXPECT_EQ(model.subtrack_candidates("free"), (std::vector<std::string>{"top", "middle", "target", "below"}));
}

}  // namespace
}  // namespace tavrin::edit_song
