/*
 * Checks how track text becomes an edit model, and how text in an older form is converted first.
 * parse_document yields sections, parse builds the model without following imports, and
 * parse_resolved also loads imports through a base folder. The upgrade tests feed old text to
 * upgraded_source or check_upgrade and parse the result, so a conversion counts only if the reader
 * accepts it. Results nest: the outer layer tells failure from success, the inner optional tells
 * converted text from text that needed no conversion.
 */
#include <gtest/gtest.h>

#include "edit_song_fixture.hpp"

#include <fstream>

#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/upgrade_check.hpp"

namespace tavrin::edit_song {
namespace {

using test::write_file;

TEST(EditSongParse, TheSongFormatsChecksRunInOrder) {
  struct Case {
    std::string text;
    std::string message_part;
  };
  for (const Case& refused : {
           Case{"@import x.track\n@tempo 120\n# Songs\n\n## s\n", "line 2: '@tempo' outside a song block"},
           Case{"# Sounds\nkoto: triangle 0.7\n\n## s\nsine 1\n", "pre-0.20 one-line sound syntax"},
           // The directive check comes first.
           Case{"@seed 1\n# Songs\nstray\n\n## s\n", "'@seed'"},
           Case{"# Songs\n\n## s\n@tempo fast\n", "fast"},
       }) {
    const auto document = parse_document(refused.text);
    ASSERT_FALSE(document) << refused.text;
    EXPECT_NE(document.error().message().find(refused.message_part), std::string::npos)
        << refused.text << " -> " << document.error().message();
    // The same refusal must come out of all three entry points, so a caller can't get a model from
    // text that parse_document rejects.
    EXPECT_FALSE(parse(refused.text));
    EXPECT_FALSE(parse_resolved(refused.text, std::nullopt));
  }
}

TEST(EditSongParse, TheLoaderReadsBanksAndFilesAndNothingElse) {
  tavrin::test::ScratchFolder folder("loader");
  write_file(folder / "here.track", "# Sounds\n\n## s\nsine 1\n");
  EXPECT_EQ(file_loader(folder / "here.track", false), "# Sounds\n\n## s\nsine 1\n");
  EXPECT_TRUE(file_loader("std:drums", false).has_value());
  EXPECT_EQ(file_loader("std:nothing", false), std::nullopt);
  EXPECT_EQ(file_loader(folder / "missing.track", false), std::nullopt);
  // A folder exists on disk but is no file to read, so it gives nothing, just as a missing path
  // does.
  EXPECT_EQ(file_loader(folder.path(), false), std::nullopt);
  EXPECT_EQ(file_loader("https://example.com/lib.track", false), std::nullopt);
  // These two bytes can't occur in valid UTF-8, so the file exists and opens but is still not
  // accepted as text.
  write_file(folder / "bad.track", "\xff\xfe");
  EXPECT_EQ(file_loader(folder / "bad.track", true), std::nullopt);
}

TEST(EditSongParse, UnreadableImportsAreSkippedAndBanksResolve) {
  auto model = parse_resolved(
      "@import std:drums\n@import missing.track\n@import https://example.com/x.track\n@import std:unknown\n"
      "# Songs\n\n## s\n",
      std::nullopt);
  ASSERT_TRUE(model) << model.error().message();
  // All four imports stay listed although only std:drums brings anything. Dropping the three that
  // can't be read would lose the user's lines at the next save.
  EXPECT_EQ(model->imports.size(), 4u);
  EXPECT_FALSE(model->sounds.empty());
  // The text defines no sound itself, so none counts as its own, and the next check wants an
  // origin for each sound that came from the bank. Together these keep bank sounds out of the
  // written text.
  EXPECT_TRUE(model->own_sounds.empty());
  EXPECT_EQ(model->sound_origins.size(), model->sounds.size());
  // Written back, the imports stay and no bank sound is copied in.
  EXPECT_EQ(model->serialize(),
            "@import std:drums\n@import missing.track\n@import https://example.com/x.track\n@import std:unknown\n"
            "\n# Songs\n\n## s\n@tempo 120\n");
}

TEST(EditSongParse, ImportsResolveAgainstTheBaseFolderAndNestedFilesAgainstTheirOwn) {
  tavrin::test::ScratchFolder folder("nested");
  std::filesystem::create_directories(folder / "lib");
  // The import names inner.track without a folder. It can be found only by looking in lib, next to
  // outer.track, since the base folder holds no such file.
  write_file(folder / "lib" / "outer.track", "@import inner.track\n# Sounds\n\n## outer\nsine 1\n");
  write_file(folder / "lib" / "inner.track", "# Sounds\n\n## inner\nsaw 1\n");
  const std::string text = "@import lib/outer.track\n# Songs\n\n## s\n";

  auto model = parse_resolved(text, folder.path());
  ASSERT_TRUE(model) << model.error().message();
  EXPECT_TRUE(model->sounds.contains("outer"));
  EXPECT_TRUE(model->sounds.contains("inner"));
  // The origin is the file that defines the sound, not outer.track, through which it was reached.
  EXPECT_NE(model->sound_origins.at("inner").find("inner.track"), std::string::npos);

  // Without resolution, and without a base folder, the imports bring nothing.
  EXPECT_TRUE(parse(text)->sounds.empty());
  EXPECT_TRUE(parse_resolved(text, std::nullopt)->sounds.empty());
}

TEST(EditSongParse, AnImportThatDoesNotReadFailsTheParse) {
  tavrin::test::ScratchFolder folder("broken");
  // This file can be read but its tempo is no number. Unlike a missing import, which is skipped,
  // it makes the whole parse fail, and the message says that the fault lies in an import.
  write_file(folder / "broken.track", "# Songs\n\n## s\n@tempo fast\n");
  const auto model = parse_resolved("@import broken.track\n", folder.path());
  ASSERT_FALSE(model);
  EXPECT_NE(model.error().message().find("in import"), std::string::npos) << model.error().message();
}

TEST(EditSongParse, AnImportCycleEnds) {
  tavrin::test::ScratchFolder folder("cycle");
  write_file(folder / "a.track", "@import b.track\n# Sounds\n\n## a\nsine 1\n");
  // a imports b and b imports a again. The load has to stop at the file it has already visited and
  // still keep the sounds of both, which makes two.
  write_file(folder / "b.track", "@import a.track\n# Sounds\n\n## b\nsine 1\n");
  const auto model = parse_resolved("@import a.track\n", folder.path());
  ASSERT_TRUE(model) << model.error().message();
  EXPECT_EQ(model->sounds.size(), 2u);
}

TEST(EditSongUpgrade, ACurrentFileIsNotConverted) {
  // Current text must pass through unconverted whatever its line ends, with or without a final
  // one, and even when it is empty. Otherwise merely opening such a file would change it.
  for (const std::string text : {
           "# Meta\n\n## Description\n\nAlready a block\n\n# Songs\n\n## s\n@tempo 120\n",
           "# Songs\n\n## s\n@tempo 120",  // no final line end
           "# Songs\r\n\r\n## s\r\n@tempo 120\r\n",
           "# Subtitles\n\n\n## s\n0 hi\n",
           // A description whose text begins with the word is no older directive.
           "# Meta\n\n## Description\n\ndescription of a theme\n\n# Songs\n\n## s\n@tempo 120\n",
           "",
       }) {
    // Two layers are checked: the call succeeded, and its value is nullopt, meaning there is
    // nothing to convert.
    const auto upgraded = upgraded_source(text, "song");
    ASSERT_TRUE(upgraded) << text << " -> " << upgraded.error().message();
    EXPECT_EQ(*upgraded, std::nullopt) << text;
  }
}

// Opening goes on with the check's reading of a current file instead of reading it
// again: that reading is the section reader's own, and an older file gives none.
TEST(EditSongUpgrade, TheCheckHandsOnItsReadingOfACurrentFileOnly) {
  const std::string current = "@import std:drums\n\n# Songs\n\n## s\n@tempo 120\n@layer a\n\n# Layers\n\n## a\nkick 0 0 1\n";
  const auto checked = check_upgrade(current, "s");
  ASSERT_TRUE(checked) << checked.error().message();
  EXPECT_EQ(checked->upgraded, std::nullopt);
  const auto read = parse_document(current);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(checked->current.serialize(), read->serialize());
  // The preamble is compared as well because the import line stands before the first section.
  EXPECT_EQ(checked->current.preamble.size(), read->preamble.size());

  for (const std::string older : {"# Meta\ndescription An old song\n\n# Songs\n\n## s\n@tempo 100\n",
                                  "@tempo 96\n\n# Sounds\nkoto: triangle 0.7\n", "# Subtitles\n\n0 hello\n"}) {
    const auto found = check_upgrade(older, "s");
    ASSERT_TRUE(found) << older << " -> " << found.error().message();
    ASSERT_TRUE(found->upgraded) << older;
    // Both entry points must give the same converted text for the same song name.
    EXPECT_EQ(*found->upgraded, upgraded_source(older, "s").value()) << older;
    // For older text the reading stays empty, so a caller has to parse the upgraded text and can't
    // go on with current.
    EXPECT_TRUE(found->current.sections.songs.items.empty()) << older;
  }
}

TEST(EditSongUpgrade, AOneLineDescriptionBecomesABlock) {
  // The extra spaces before and after the description are there to be trimmed. The title also
  // lacks its @ sign and must still arrive in the model.
  const auto upgraded =
      upgraded_source("# Meta\ntitle Old\ndescription   An old song  \n\n# Songs\n\n## s\n@tempo 120\n", "old");
  ASSERT_TRUE(upgraded) << upgraded.error().message();
  ASSERT_TRUE(upgraded->has_value());
  // The first star opens the successful result, the second the optional text inside it.
  auto model = parse(**upgraded);
  ASSERT_TRUE(model) << model.error().message();
  EXPECT_EQ(model->meta.description, "An old song");
  EXPECT_EQ(model->meta.title, "Old");
  // Converting the converted text again finds nothing to do, so a file is upgraded once and not at
  // each opening.
  EXPECT_EQ(upgraded_source(**upgraded, "old").value(), std::nullopt);
}

TEST(EditSongUpgrade, ADescriptionAtTheEndOfTheText) {
  // The description runs to the very end with no line end after it, so the conversion can't rely
  // on finding one.
  const auto upgraded = upgraded_source("# Meta\ndescription last words", "x");
  ASSERT_TRUE(upgraded) << upgraded.error().message();
  ASSERT_TRUE(upgraded->has_value());
  EXPECT_EQ(parse(**upgraded)->meta.description, "last words");
}

TEST(EditSongUpgrade, SubtitlesWithoutABlockGetOneNamedLikeTheSong) {
  const auto upgraded = upgraded_source("# Songs\n\n## theme\n\n# Subtitles\n\n0 hello\n4 again\n", "theme");
  ASSERT_TRUE(upgraded) << upgraded.error().message();
  ASSERT_TRUE(upgraded->has_value());
  auto model = parse(**upgraded);
  ASSERT_TRUE(model) << model.error().message();
  // The file puts the beat before the text, while Subtitle holds the text first: "4 again" becomes
  // {"again", 4}.
  EXPECT_EQ(model->subtitles, (std::vector<multisong::Subtitle>{{"hello", 0.0f}, {"again", 4.0f}}));
}

TEST(EditSongUpgrade, OldSongDirectivesAndOneLineSoundsAreConverted) {
  const std::string old_text = "@tempo 96\n@layer lead\n\n# Layers\n\n## lead\nkoto 0 0 1\n\n# Sounds\nkoto: triangle 0.7\n";
  // The plain reader refuses this text, which shows that the model below exists thanks to the
  // conversion. With no song block in it, the tempo and layer lines move into a new song named by
  // the second argument, "tune".
  EXPECT_FALSE(parse_document(old_text));
  const auto upgraded = upgraded_source(old_text, "tune");
  ASSERT_TRUE(upgraded) << upgraded.error().message();
  ASSERT_TRUE(upgraded->has_value());
  auto model = parse(**upgraded);
  ASSERT_TRUE(model) << model.error().message() << "\n" << **upgraded;
  EXPECT_EQ(model->song_name, "tune");
  EXPECT_EQ(model->bpm, 96.0f);
  ASSERT_EQ(model->layers.size(), 1u);
  EXPECT_TRUE(model->sounds.contains("koto"));
}

TEST(EditSongUpgrade, TheSongNameIsTheFilesStem) {
  // The folder and the extension are dropped, the space inside the name is kept. A path that
  // leaves no stem, such as "/" or an empty one, falls back to "song".
  EXPECT_EQ(upgrade_song_name("/songs/night drive.track"), "night drive");
  EXPECT_EQ(upgrade_song_name("theme"), "theme");
  EXPECT_EQ(upgrade_song_name(""), "song");
  EXPECT_EQ(upgrade_song_name("/"), "song");
}

}  // namespace
}  // namespace tavrin::edit_song
