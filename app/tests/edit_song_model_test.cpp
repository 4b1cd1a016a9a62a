/*
 * Checks the edit model on its own: what a default-built Song holds and writes, that a copy shares
 * no data with its source, and which sounds reach the built document. The tests fill a Song
 * directly or take one from parse, then look at its fields, at the document from build_document
 * and at the text from serialize. The stream operator is held to the same text as serialize.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

TEST(EditSongModel, TheDefaultModelIsOneEmptySong) {
  const Song model;
  EXPECT_EQ(model.song_name, "song");
  EXPECT_EQ(model.song_order, (std::vector<std::string>{"song"}));
  // The tempo line is written even at the default of 120, while the default 4/4 signature gets no
  // line.
  EXPECT_EQ(model.serialize(), "# Songs\n\n## song\n@tempo 120\n");

  const TrackDocument document = model.build_document(false);
  EXPECT_TRUE(document.preamble.empty());
  EXPECT_TRUE(document.meta.is_empty());
  EXPECT_TRUE(document.unknown.empty());
  ASSERT_EQ(document.sections.songs.items.size(), 1u);
  const multisong::Song& song = document.sections.songs.items[0].value;
  EXPECT_EQ(song.bpm, 120.0f);
  EXPECT_EQ(song.beats_per_bar, 4u);
  EXPECT_EQ(song.beat_unit, 4u);
  EXPECT_TRUE(song.layers.empty());
  EXPECT_TRUE(document.sections.layers.items.empty());
  EXPECT_TRUE(document.sections.sounds.items.empty());
}

TEST(EditSongModel, ACopyIsDeep) {
  auto read = parse(
      "@import lib.track as lib\n# Meta\n@title Copies\n\n# Songs\n\n## a\n@layer x\n\n## b\n@tempo 99\n@layer x\n\n"
      "# Layers\n\n## x\nlead 0 0 1\n\n# Sounds\n\n## lead\nsine 1\n");
  ASSERT_TRUE(read) << read.error().message();
  const Song& original = *read;
  Song copy = original;
  EXPECT_EQ(copy.serialize(), original.serialize());

  copy.other_songs.at("b").bpm = 60.0f;
  // Writes to notes go through edit(), reads through plain indexing. If the copy still shared its
  // notes at this point, the original's pitch below would read 5 instead of 0.
  copy.layers[0].notes.edit()[0].pitch = 5.0f;
  copy.meta.title = "Changed";
  EXPECT_EQ(original.other_songs.at("b").bpm, 99.0f);
  EXPECT_EQ(original.layers[0].notes[0].pitch, 0.0f);
  EXPECT_EQ(original.meta.title, "Copies");
  EXPECT_EQ(clone_document_song(original.other_songs.at("b")), original.other_songs.at("b"));
  EXPECT_EQ(clone_meta(original.meta), original.meta);
}

TEST(EditSongModel, ASoundOutsideTheOwnSetIsImportedWithoutAnOrigin) {
  Song model;
  // "stray" gets neither an entry in own_sounds nor an origin. build_document(false) must still
  // leave it out, so membership in own_sounds decides, not a recorded origin; passing true brings
  // in both sounds.
  model.sounds.emplace("stray", song::Sound{});
  model.sounds.emplace("mine", song::Sound{});
  model.own_sounds.insert("mine");
  const TrackDocument own = model.build_document(false);
  ASSERT_EQ(own.sections.sounds.items.size(), 1u);
  EXPECT_EQ(own.sections.sounds.items[0].name, "mine");
  EXPECT_EQ(model.build_document(true).sections.sounds.items.size(), 2u);
}

TEST(EditSongModel, TheTextFormWritesTheSerializedText) {
  Song model;
  model.bpm = 97.5f;
  std::ostringstream out;
  out << model;
  EXPECT_EQ(out.str(), model.serialize());
  EXPECT_NE(out.str().find("@tempo 97.5"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::edit_song
