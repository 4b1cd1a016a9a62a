/*
 * Tests how the editable song model is turned back into a track document, into text and into a
 * program to play. Models come from short texts or are filled in by hand, then built and compared
 * by item order, preamble and origin. The flag given to build_document decides between two
 * results: without imported items the document is what gets written as text, with its import
 * lines; with them it is self-contained and needs no imports. The last tests resolve a real
 * library file to show both sides.
 */
#include <gtest/gtest.h>

#include "edit_song_fixture.hpp"

#include <fstream>

#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

using test::read;

// Keeps the order of the list and any repeated names, so a comparison checks the order as well as
// the content.
template <class T>
std::vector<std::string> item_names(const quillet::SectionList<T>& list) {
  std::vector<std::string> names;
  for (const auto& item : list.items) names.push_back(item.name);
  return names;
}

TEST(EditSongBuildDocument, SongsComeOutInTheirOrderWithDefaultsForUnknownNames) {
  Song model = read("# Songs\n\n## first\n@tempo 80\n\n## second\n@tempo 90\n");
  model.switch_song("second");
  // No song of this name is stored, so the builder has only the name and must fill the item with
  // default values.
  model.song_order.push_back("phantom");
  const TrackDocument document = model.build_document(false);
  EXPECT_EQ(item_names(document.sections.songs), (std::vector<std::string>{"first", "second", "phantom"}));
  // The model now has second as its current song, so first is written from the stored songs and
  // second from the model's own fields; the order stays that of song_order.
  EXPECT_EQ(document.sections.songs.items[0].value.bpm, 80.0f);
  EXPECT_EQ(document.sections.songs.items[1].value.bpm, 90.0f);
  EXPECT_EQ(document.sections.songs.items[2].value, multisong::Song{});
  for (const auto& item : document.sections.songs.items) EXPECT_FALSE(item.origin);
  EXPECT_TRUE(document.sections.songs.preamble.empty());
}

TEST(EditSongBuildDocument, TheCurrentSongsLayersComeFirstAndItemsInNameOrder) {
  const Song model = read(
      "# Songs\n\n## s\n@layer zeta\n@layer alpha\n\n# Layers\n\n## middle\n\n## alpha\n\n## zeta\n\n"
      "# Sounds\n\n## z\nsine 1\n\n## a\nsine 1\n\n# Reverb\n\n## small\nroom_size 0.1\n\n## big\nroom_size 1\n");
  const TrackDocument document = model.build_document(false);
  // The song lists zeta before alpha, and that order wins over both the file and the alphabet;
  // middle, which the song does not play, follows.
  EXPECT_EQ(item_names(document.sections.layers), (std::vector<std::string>{"zeta", "alpha", "middle"}));
  EXPECT_EQ(item_names(document.sections.sounds), (std::vector<std::string>{"a", "z"}));
  EXPECT_EQ(item_names(document.sections.reverb), (std::vector<std::string>{"big", "small"}));
}

TEST(EditSongBuildDocument, ImportLinesTakeRefreshBeforeTheAlias) {
  Song model;
  // Each entry is path, alias and refresh flag, and the four cover every combination of the last
  // two.
  model.imports = {{"plain.track", std::nullopt, false},
                   {"both.track", "lib", true},
                   {"std:drums", "kit", false},
                   {"fresh.track", std::nullopt, true}};
  model.preamble = {"kept line"};
  EXPECT_EQ(model.import_lines(),
            (std::vector<std::string>{"@import plain.track", "@import both.track refresh as lib",
                                      "@import std:drums as kit", "@import fresh.track refresh"}));
  // Import lines are generated from the imports list and put ahead of the kept preamble lines,
  // which hold no import themselves.
  quillet::TextLines expected(model.import_lines());
  expected.push_back("kept line");
  EXPECT_EQ(model.build_document(false).preamble, expected);

  // The lines read back as the same imports.
  auto again = parse(model.serialize());
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(again->imports, model.imports);
}

TEST(EditSongBuildDocument, SubtitleTracksOnlyForOwnSongsThatHaveSubtitles) {
  Song model = read("# Songs\n\n## a\n\n## b\n\n## c\n\n# Subtitles\n\n## b\n1 bee\n");
  // This goes to a, the current song, whose subtitles live directly in the model. Song b has its
  // own from the text and c has none, so c gets no track.
  model.subtitles.push_back({"ay", 0.0f});
  multisong::Song imported;
  imported.subtitles.push_back({"never", 0.0f});
  // The imported song has subtitles too, yet its track is left out even when imported items are
  // included.
  model.imported_songs.emplace("lib", imported);
  for (const bool include_imported : {false, true}) {
    const TrackDocument document = model.build_document(include_imported);
    EXPECT_EQ(item_names(document.sections.subtitles), (std::vector<std::string>{"a", "b"}));
  }
}

TEST(EditSongBuildDocument, TheProgramPlaysTheCurrentSong) {
  Song model = read("# Songs\n\n## first\n@layer a\n\n## second\n@layer b\n\n# Layers\n\n## a\n\n## b\nx 0 0 4\n");
  model.switch_song("second");
  const multisong::SongProgram program = model.to_program(std::filesystem::path("/songs"));
  EXPECT_EQ(program.entry, "second");
  ASSERT_NE(program.entry_song(), nullptr);
  EXPECT_EQ(program.entry_song()->layers, (std::vector<std::string>{"b"}));
  EXPECT_EQ(program.origin, std::filesystem::path("/songs"));
  // The only note in layer b runs from 0 to 4; layer a, played by the other song, is empty.
  EXPECT_EQ(program.song_length("second"), 4.0f);
  EXPECT_EQ(model.to_program(std::nullopt).origin, std::nullopt);
}

TEST(EditSongBuildDocument, SampleFileOfAZone) {
  Song model;
  song::Sample sample;
  sample.file = "drums/kick.wav";
  model.samples.emplace("kick", sample);
  EXPECT_EQ(model.sample_file({song::SampleSource::named("kick")}), "drums/kick.wav");
  EXPECT_EQ(model.sample_file({song::SampleSource::named("deleted")}), std::nullopt);
  // A zone that names a file gives that path back as it is, without the file having to exist; only
  // named samples are looked up in the model.
  EXPECT_EQ(model.sample_file({song::SampleSource::file("/no/such/file.wav")}), "/no/such/file.wav");
}

class EditSongImportedItems : public ::testing::Test {
 protected:
  tavrin::test::ScratchFolder folder{"imported"};

  Song resolve(const std::string& text) {
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the parse below opens the library.
    std::ofstream(folder / "lib.track")
        << "# Songs\n\n## libsong\n@layer lib layer\n\n# Layers\n\n## lib layer\nlib_sound 0 0 1\n\n"
           "# Sounds\n\n## lib_sound\ntriangle 1\n\n# Samples\n\n## lib sample\n@file \"lib.wav\"\n\n"
           "# Tunings\n\n## lib tuning\nequal 19\n\n# Scales\n\n## lib scale\n0 2 4\n\n"
           "# Waves\n\n## lib wave\n0 0\n1 1\n\n# Motifs\n\n## lib motif\n0 0 1\n\n"
           "# Snapshots\n\n## lib snapshot\ndanger 1\n\n# Reverb\n\n## lib hall\nroom_size 0.9\n";
    auto model = parse_resolved(text, folder.path());
    EXPECT_TRUE(model) << (model ? "" : model.error().message());
    // A failed parse is recorded without stopping the test, which goes on with a default model.
    return model.value_or(Song{});
  }
};

const std::string importing_text =
    "@import lib.track as lib\n\n# Songs\n\n## main\n@layer mine\n@layer lib layer\n\n"
    "# Layers\n\n## mine\nown_sound 0 0 1\n\n# Sounds\n\n## own_sound\nsine 1\n";

TEST_F(EditSongImportedItems, TheTextHoldsNoImportedItem) {
  const Song model = resolve(importing_text);
  const std::string text = model.serialize();
  // Every item heading in the library starts with this prefix, so one search covers all kinds. The
  // import line has the alias lib but no heading marks, so it does not match.
  EXPECT_EQ(text.find("## lib"), std::string::npos) << text;
  EXPECT_EQ(text.find("libsong"), std::string::npos) << text;
  EXPECT_NE(text.find("@import lib.track as lib"), std::string::npos) << text;
  // The current song still plays the imported layer by name.
  EXPECT_NE(text.find("@layer lib layer"), std::string::npos) << text;
}

TEST_F(EditSongImportedItems, TheSoundDocumentHoldsEverythingAndNoImports) {
  const Song model = resolve(importing_text);
  const TrackDocument document = model.build_document(true);
  // The imported items are now in the document itself; an import line left here would bring them
  // in a second time.
  EXPECT_TRUE(document.preamble.empty());
  const auto& sections = document.sections;
  EXPECT_EQ(item_names(sections.songs), (std::vector<std::string>{"main", "libsong"}));
  EXPECT_EQ(item_names(sections.layers), (std::vector<std::string>{"mine", "lib layer"}));
  // Own and imported sounds are sorted together by name, unlike songs and layers, where the
  // current song's come first.
  EXPECT_EQ(item_names(sections.sounds), (std::vector<std::string>{"lib_sound", "own_sound"}));
  EXPECT_EQ(item_names(sections.samples), (std::vector<std::string>{"lib sample"}));
  EXPECT_EQ(item_names(sections.tunings), (std::vector<std::string>{"lib tuning"}));
  EXPECT_EQ(item_names(sections.scales), (std::vector<std::string>{"lib scale"}));
  EXPECT_EQ(item_names(sections.waves), (std::vector<std::string>{"lib wave"}));
  EXPECT_EQ(item_names(sections.motifs), (std::vector<std::string>{"lib motif"}));
  EXPECT_EQ(item_names(sections.snapshots), (std::vector<std::string>{"lib snapshot"}));
  EXPECT_EQ(item_names(sections.reverb), (std::vector<std::string>{"lib hall"}));
  for (const auto& item : sections.sounds.items) EXPECT_FALSE(item.origin);

  const RenderDocument render = model.render_document();
  EXPECT_EQ(render.song_name, "main");
  EXPECT_EQ(render.document.serialize(), document.serialize());
}

TEST_F(EditSongImportedItems, OriginsSurviveTheRoundTripThroughText) {
  const Song model = resolve(importing_text);
  // The text holds only the import line for the library, so equality here means that resolving it
  // again restores the imported items along with their origins.
  const Song again = resolve(model.serialize());
  EXPECT_EQ(again, model);
  EXPECT_EQ(again.sound_origins, model.sound_origins);
  EXPECT_EQ(again.layer_origins.size(), 1u);
  EXPECT_EQ(again.own_sounds, (std::set<std::string>{"own_sound"}));
}

}  // namespace
}  // namespace tavrin::edit_song
