/*
 * Tests how a parsed document, with its imports resolved or without any, is sorted into the
 * editable model. The first own song becomes the current one and its values and layers fill the
 * model's own fields; other own songs, imported songs and layers the current song does not play go
 * to separate containers. Imported items also get an entry in an origin map, which keeps them
 * apart from the document's own. Many tests then serialize or rebuild the model to show what is
 * kept, moved or dropped on the way back.
 */
#include <gtest/gtest.h>

#include "edit_song_fixture.hpp"

#include <fstream>

#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

using test::names_of;
using test::keys_of;
using test::read;
using test::write_file;

TEST(EditSongFromResolved, TwoOwnSongsWithoutImports) {
  const Song model = read(
      "# Songs\n\n## A\n@tempo 100\n@layer one\n@layer ghost\n\n## B\n@layer two\n\n"
      "# Layers\n\n## two\n\n## one\n\n## three\n\n"
      "# Sounds\n\n## kick\nsine 1\n\n## bass\nsaw 1\n");
  EXPECT_EQ(model.song_name, "A");
  EXPECT_EQ(model.song_order, (std::vector<std::string>{"A", "B"}));
  // The current song is not repeated here: A's tempo and layers are in the model itself.
  EXPECT_EQ(keys_of(model.other_songs), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(model.imported_songs.empty());
  EXPECT_EQ(model.bpm, 100.0f);
  // The layer no item has is left out; the others stay in file order.
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"one"}));
  // Layer two is played by B, but only the current song's layers are taken out of this list.
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(model.own_sounds, (std::set<std::string>{"bass", "kick"}));
  EXPECT_TRUE(model.sound_origins.empty());
  EXPECT_TRUE(model.layer_origins.empty());
}

TEST(EditSongFromResolved, ALayerListedTwiceGivesTwoCopies) {
  const Song model = read("# Songs\n\n## s\n@layer x\n@layer x\n\n# Layers\n\n## x\n");
  // One layer item serves both entries of the song, so the copies can be edited apart, and neither
  // counts as an unused layer.
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"x", "x"}));
  EXPECT_TRUE(model.other_layers.empty());
}

// Items that repeat a name are never looked up, but they are the composer's: the
// model takes the first of each name, and its text keeps every item, each repeat
// after the other items of its list, where a reading still finds the first.
TEST(EditSongFromResolved, ItemsThatRepeatANameAreKeptAfterTheFirst) {
  struct Case {
    std::string text;
    std::string written;
  };
  // Layers and songs keep their file order, while sounds are written by name: in the second case
  // alto moves ahead of beep, and the saw repeat of beep comes last. The fourth case has no song,
  // so its layers are written without a songs section.
  const std::vector<Case> cases{
      {"# Songs\n\n## s\n@tempo 120\n@layer a\n\n# Layers\n\n## a\nbeep 0 0 1\n\n## b\nbeep 1 0 1\n\n## a\nbeep 2 0 1\n",
       "# Songs\n\n## s\n@tempo 120\n@layer a\n\n# Layers\n\n## a\nbeep 0 0 1\n\n## b\nbeep 1 0 1\n\n## a\nbeep 2 0 1\n"},
      {"# Songs\n\n## s\n@tempo 120\n\n# Sounds\n\n## beep\nsine 1\n\n## beep\nsaw 1\n\n## alto\nsine 1\n",
       "# Songs\n\n## s\n@tempo 120\n\n# Sounds\n\n## alto\nsine 1\n\n## beep\nsine 1\n\n## beep\nsaw 1\n"},
      {"# Songs\n\n## s\n@tempo 90\n\n## t\n@tempo 120\n\n## s\n@tempo 60\n",
       "# Songs\n\n## s\n@tempo 90\n\n## t\n@tempo 120\n\n## s\n@tempo 60\n"},
      {"# Layers\n\n## x\nbeep 0 0 1\n\n## x\nbeep 5 0 1\n\n# Tunings\n\n## j\nequal 12\n\n## j\nequal 13\n",
       "# Layers\n\n## x\nbeep 0 0 1\n\n## x\nbeep 5 0 1\n\n# Tunings\n\n## j\nequal 12\n\n## j\nequal 13\n"},
  };
  for (const Case& c : cases) {
    const Song model = read(c.text);
    const auto document = parse_document(c.text);
    ASSERT_TRUE(document) << document.error().message();
    EXPECT_EQ(model.serialize(), c.written) << c.text;
    // Reading the written text must give an equal model, repeats included, or each save and load
    // would change the document.
    EXPECT_EQ(read(model.serialize()), model) << c.text;
  }
  const Song sounds = read(cases[1].text);
  EXPECT_EQ(sounds.sounds.at("beep"), *parse_document(cases[1].text)->sections.sounds.get("beep"));
  const Song songs = read(cases[2].text);
  EXPECT_EQ(songs.bpm, 90.0f);
  EXPECT_EQ(songs.song_order, (std::vector<std::string>{"s", "t"}));
  const Song layers = read(cases[0].text);
  // Two items are named a but the song lists it once, so there is one copy, with the first item's
  // note at 0. The second item does not turn up among the other layers either.
  ASSERT_EQ(layers.layers.size(), 1u);
  EXPECT_EQ(layers.layers[0].notes.at(0).start, 0.0f);
  EXPECT_EQ(names_of(layers.other_layers), (std::vector<std::string>{"b"}));
}

TEST(EditSongFromResolved, ADocumentWithoutOwnSongsHasTheNewSongsValues) {
  const Song model = read("# Layers\n\n## a\n\n## b\n\n# Sounds\n\n## pad\nsine 1\n");
  // The name and the tempo of 120 are defaults; the empty song_order is what tells this apart from
  // a file that has a song called song.
  EXPECT_EQ(model.song_name, "song");
  EXPECT_TRUE(model.song_order.empty());
  EXPECT_EQ(model.bpm, 120.0f);
  EXPECT_TRUE(model.layers.empty());
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"a", "b"}));
  // No own song: no song is written, its layers are.
  const TrackDocument written = model.build_document(false);
  EXPECT_TRUE(written.sections.songs.items.empty());
  EXPECT_EQ(written.sections.layers.items.size(), 2u);
}

TEST(EditSongFromResolved, KeptTextAndTheImportsSection) {
  // Read without the song format's checks, which refuse some of these preamble lines.
  auto document = TrackDocument::parse_with(
      "@import std:drums\n  @import spaced.track\n@importer x\n@IMPORT loud.track\n@import\n"
      "# Meta\n@title Kept\n@author Me\n\n"
      "# Imports\nlib.track as lib refresh\n\n"
      "# Songs\n\n## s\n\n# Notes\nfree text\n",
      false);
  ASSERT_TRUE(document) << document.error().message();
  const Song model = Song::from_resolved(*document);
  // Of the five preamble lines only the first is an import. The others fail by leading spaces, a
  // longer word, capital letters and a missing path; the second import comes from the section.
  ASSERT_EQ(model.imports.size(), 2u);
  EXPECT_EQ(model.imports[0], (Import{"std:drums", std::nullopt, false}));
  // The section line puts the alias before refresh, and the line written back puts refresh first,
  // so the reader has to accept both orders.
  EXPECT_EQ(model.imports[1], (Import{"lib.track", "lib", true}));
  // Only the lines the import reader takes are left out; the others are kept as written.
  EXPECT_EQ(model.preamble,
            (quillet::TextLines{"  @import spaced.track", "@importer x", "@IMPORT loud.track", "@import"}));
  EXPECT_EQ(model.meta.title, "Kept");
  EXPECT_EQ(model.meta.author, "Me");
  ASSERT_EQ(model.unknown_sections.size(), 1u);
  EXPECT_EQ(model.unknown_sections[0].name, "Notes");

  // The imports section comes back as import lines at the head of the preamble.
  const TrackDocument written = model.build_document(false);
  EXPECT_EQ(written.preamble, (quillet::TextLines{"@import std:drums", "@import lib.track refresh as lib",
                                                        "  @import spaced.track", "@importer x",
                                                        "@IMPORT loud.track", "@import"}));
  EXPECT_EQ(written.unknown.size(), 1u);
  // With imported items included the whole preamble goes, the kept lines as well as the imports.
  EXPECT_TRUE(model.build_document(true).preamble.empty());
}

TEST(EditSongFromResolved, SubtitlesFollowTheirSongs) {
  const Song model = read(
      "# Songs\n\n## a\n\n## b\n\n# Subtitles\n\n## b\n2 second\n\n## nobody\n1 dropped\n\n## a\n0 first\n");
  // Tracks are matched to songs by name, not by position: a comes last among the tracks but first
  // among the songs. The track for nobody has no song to join, so it is dropped and does not
  // return in the text.
  EXPECT_EQ(model.subtitles, (std::vector<multisong::Subtitle>{{"first", 0.0f}}));
  EXPECT_EQ(model.other_songs.at("b").subtitles, (std::vector<multisong::Subtitle>{{"second", 2.0f}}));
  EXPECT_EQ(model.serialize().find("nobody"), std::string::npos);
}

class EditSongImports : public ::testing::Test {
 protected:
  tavrin::test::ScratchFolder folder{"imports"};

  // Imports are looked up relative to the scratch folder, so a test must write its library there
  // before calling this. A parse that fails is reported and gives a default model, so later checks
  // may fail as well.
  Song resolve(const std::string& text) {
    auto model = parse_resolved(text, folder.path());
    EXPECT_TRUE(model) << (model ? "" : model.error().message());
    return model.value_or(Song{});
  }
};

// Holds at least one item of each kind that can be imported. Two are there for contrast: shared,
// whose name the importing document also uses, and a layer that no song plays.
const std::string library_text =
    "# Songs\n\n## libsong\n@layer lib layer\n@jump libsong\n\n"
    "# Layers\n\n## lib layer\nlib_sound 0 0 1\n\n## unused lib layer\n\n"
    "# Sounds\n\n## lib_sound\ntriangle 1\n\n## shared\nsaw 1\n\n"
    "# Samples\n\n## lib sample\n@file \"lib.wav\"\n\n"
    "# Tunings\n\n## lib tuning\nequal 19\n\n"
    "# Scales\n\n## lib scale\n0 2 4\n\n"
    "# Waves\n\n## lib wave\n0 0\n1 1\n\n"
    "# Motifs\n\n## lib motif\n0 0 1\n\n"
    "# Snapshots\n\n## lib snapshot\ndanger 1\n\n"
    "# Reverb\n\n## lib hall\nroom_size 0.9\n\n"
    "# Subtitles\n\n## libsong\n0 from the library\n";

TEST_F(EditSongImports, ImportedItemsCarryTheirOrigin) {
  write_file(folder / "lib.track", library_text);
  const Song model = resolve(
      "@import lib.track\n# Songs\n\n## main\n@layer own\n@layer lib layer\n\n"
      "# Layers\n\n## own\nshared 0 0 1\n\n# Sounds\n\n## shared\nsine 1\n");
  // An origin is the full path of the imported file, not the short name written in the import
  // line.
  const std::string origin = (folder / "lib.track").string();

  EXPECT_EQ(model.song_order, (std::vector<std::string>{"main"}));
  EXPECT_EQ(keys_of(model.imported_songs), (std::vector<std::string>{"libsong"}));
  EXPECT_EQ(model.imported_song_origins.at("libsong"), origin);
  EXPECT_EQ(model.imported_songs.at("libsong").subtitles,
            (std::vector<multisong::Subtitle>{{"from the library", 0.0f}}));

  EXPECT_EQ(model.own_sounds, (std::set<std::string>{"shared"}));
  EXPECT_EQ(model.sounds.at("shared").harmonics[0].wave, "sine");  // the document's own wins
  // The library's shared lost to the document's own sound of that name, so it leaves no origin
  // behind; an entry here would mark an own sound as imported.
  EXPECT_EQ(keys_of(model.sound_origins), (std::vector<std::string>{"lib_sound"}));
  EXPECT_EQ(model.sound_origins.at("lib_sound"), origin);
  EXPECT_EQ(model.sample_origins.at("lib sample"), origin);
  EXPECT_EQ(model.tuning_origins.at("lib tuning"), origin);
  EXPECT_EQ(model.scale_origins.at("lib scale"), origin);
  EXPECT_EQ(model.wave_origins.at("lib wave"), origin);
  EXPECT_EQ(model.motif_origins.at("lib motif"), origin);
  EXPECT_EQ(model.snapshot_origins.at("lib snapshot"), origin);
  EXPECT_EQ(model.reverb_origins.at("lib hall"), origin);
  // Origins are kept by layer name for both library layers, although one ends up in the current
  // song and the other among the unused layers.
  EXPECT_EQ(keys_of(model.layer_origins), (std::vector<std::string>{"lib layer", "unused lib layer"}));

  // The imported layer the song plays is in the song; the unused one among the others.
  EXPECT_EQ(names_of(model.layers), (std::vector<std::string>{"own", "lib layer"}));
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"unused lib layer"}));
  EXPECT_EQ(model.motifs.at("lib motif").size(), 1u);
  EXPECT_EQ(model.snapshots.at("lib snapshot"), (ParamValues{{"danger", 1.0f}}));
}

TEST_F(EditSongImports, ASubtitleTrackNamedLikeAnImportedSongJoinsIt) {
  write_file(folder / "lib.track", "# Songs\n\n## libsong\n");
  const Song model = resolve("@import lib.track\n# Songs\n\n## main\n\n# Subtitles\n\n## libsong\n3 mine\n");
  // The track stands in the importing document but names a library song, so its line at beat 3 is
  // attached to the imported song.
  EXPECT_EQ(model.imported_songs.at("libsong").subtitles, (std::vector<multisong::Subtitle>{{"mine", 3.0f}}));
  // The import line names only lib.track, so any match would mean that the imported song or its
  // subtitle track had been written.
  EXPECT_EQ(model.serialize().find("libsong"), std::string::npos);
}

TEST_F(EditSongImports, AFileWithOnlyImportedSongsHasNoOwnSong) {
  write_file(folder / "lib.track", "# Songs\n\n## libsong\n@layer l\n\n# Layers\n\n## l\n");
  const Song model = resolve("@import lib.track\n");
  EXPECT_TRUE(model.song_order.empty());
  EXPECT_EQ(model.song_name, "song");
  EXPECT_TRUE(model.layers.empty());
  // An imported song never becomes the current one, so its layer l is not in the model's song but
  // waits among the others.
  EXPECT_EQ(names_of(model.other_layers), (std::vector<std::string>{"l"}));
}

}  // namespace
}  // namespace tavrin::edit_song
