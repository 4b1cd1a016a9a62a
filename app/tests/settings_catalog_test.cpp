/*
 * Checks how folders of track files become a catalogue, and how one file is broken down into
 * groups of names for the browser. The tests write small files into a scratch folder, scan it
 * through a settings value that lists folders, and compare the entries or just their paths. The
 * expected order is by name, with equal names left in the order they were met. Files that cannot
 * be listed are left out without an error, so a missing path in a result is the sign of a rejected
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/settings/catalog.hpp"

namespace tavrin::settings {
namespace {

namespace fs = std::filesystem;
using brevik::browser::Group;

const std::string two_sounds_one_motif =
    "# Sounds\n\n## pluck\ntriangle 1\n\n## bell\nsine 1\n\n"
    "# Motifs\n\n## hook\n0 0 1\n";
const std::string song_with_notes = "# Songs\n\n## tune\n@layer lead\n\n# Layers\n\n## lead\nsine 0 0 1\n";
// Defines nothing of its own, which is what marks a file as re-exporting its imports.
const std::string only_imports = "@import std:drums\n@import other.track\n";
const std::string does_not_parse = "@import x.track\n@tempo 120\n# Songs\n\n## s\n";

class Catalog : public testing::Test {
 protected:
  test::ScratchFolder root{"catalog"};

  // Makes the parent folders too, so a test can name a nested file directly. Returns the full path
  // for later comparison.
  fs::path write(const fs::path& name, const std::string& text) const {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::vector<CatalogEntry> scan(std::vector<fs::path> folders) const {
    Settings settings;
    settings.folders = std::move(folders);
    return scan_catalog(settings);
  }
};

std::vector<fs::path> paths_of(const std::vector<CatalogEntry>& entries) {
  std::vector<fs::path> paths;
  for (const CatalogEntry& entry : entries) paths.push_back(entry.path);
  return paths;
}

TEST(CatalogSummary, EachFileIsSummarisedByWhatItDefines) {
  struct Case {
    std::string file;
    std::string text;
    CatalogEntry expected;
  };
  // Songs and layers do not count towards the summary, so a file with just a tune reads "empty"
  // but has notes. Imports alone make a re-export: the "placed" and "kit" files import as well,
  // yet have content of their own and are not marked. Fields not named here keep their defaults.
  const std::vector<Case> cases{
      {"instruments.track", two_sounds_one_motif,
       {.path = {}, .name = "instruments", .summary = "2 sounds · 1 motifs", .sounds = 2, .waves = 0, .motifs = 1,
        .tunings = 0, .has_notes = false, .reexports = false}},
      {"nothing.track", "", {.path = {}, .name = "nothing", .summary = "empty"}},
      {"bundle.track", only_imports, {.path = {}, .name = "bundle", .summary = "re-exports imports", .reexports = true}},
      {"tune.track", song_with_notes, {.path = {}, .name = "tune", .summary = "empty", .has_notes = true}},
      {"placed.track", "@import std:drums\n# Songs\n\n## s\n@layer l\n\n# Layers\n\n## l\nmotif hook 0 kick\n",
       {.path = {}, .name = "placed", .summary = "empty", .has_notes = true}},
      {"kit.track",
       "@import std:drums\n# Waves\n\n## ramp\n0 0\n1 1\n\n# Tunings\n\n## nineteen\nequal 19\n\n"
       "## seven\nequal 7\n",
       {.path = {}, .name = "kit", .summary = "1 waves · 2 tunings", .waves = 1, .tunings = 2}},
  };
  for (const Case& file : cases) {
    // Built anew on each pass and removed at its end, so the scan finds one file and not those of
    // earlier cases.
    test::ScratchFolder alone("catalog-one");
    std::ofstream(alone / file.file, std::ios::binary) << file.text;
    Settings settings;
    settings.folders = {alone.path()};
    CatalogEntry expected = file.expected;
    // The folder is known only at run time, so the table leaves the path blank and it is filled in
    // here.
    expected.path = alone / file.file;
    EXPECT_EQ(scan_catalog(settings), std::vector<CatalogEntry>{expected}) << file.file;
  }
}

TEST_F(Catalog, FoldersAreSearchedDeeplyForTrackFilesThatRead) {
  write("b.track", two_sounds_one_motif);
  write("sub/deeper/a.track", song_with_notes);
  write("sub/c.track", "");
  write("folder.track/d.track", "");  // a folder with the extension is searched, not read
  write("notes.txt", two_sounds_one_motif);
  write("upper.TRACK", two_sounds_one_motif);
  write("broken.track", does_not_parse);
  write("latin1.track", "# Sounds\n\n## caf\xe9\nsine 1\n");
  write(".track", "");  // a hidden file without an extension
  // The order is a, b, c, d by file name, although the files lie at different depths. The
  // extension is matched by case, and a file that does not parse or is not UTF-8 is dropped.
  EXPECT_EQ(paths_of(scan({root.path()})),
            (std::vector<fs::path>{root / "sub/deeper/a.track", root / "b.track", root / "sub/c.track",
                                   root / "folder.track/d.track"}));
}

TEST_F(Catalog, MissingFoldersGiveNothingAndTheOthersStillCount) {
  write("one.track", "");
  const fs::path plain = write("plain.txt", "");
  // A folder that does not exist and a plain file in a folder's place are passed over, and the
  // scan goes on to the root.
  EXPECT_EQ(paths_of(scan({root / "missing", plain, "", root.path()})), (std::vector<fs::path>{root / "one.track"}));
}

TEST_F(Catalog, ALinkedFolderCycleDoesNotTrapTheWalk) {
  write("lib/one.track", "");
  // This link leads from inside the tree back to its top, so a walk that followed it would go
  // round again.
  fs::create_directory_symlink(root.path(), root / "lib" / "back");
  fs::create_symlink(root / "lib" / "one.track", root / "lib" / "alias.track");
  // A link to a file is listed under its own name, next to the file it points to; links to folders
  // met on the way are not entered.
  EXPECT_EQ(paths_of(scan({root.path()})),
            (std::vector<fs::path>{root / "lib/alias.track", root / "lib/one.track"}));
  // A configured folder may itself be a link.
  EXPECT_EQ(paths_of(scan({root / "lib" / "back" / "lib"})),
            (std::vector<fs::path>{root / "lib/back/lib/alias.track", root / "lib/back/lib/one.track"}));
}

TEST_F(Catalog, EqualNamesKeepTheirFolderOrder) {
  write("first/song.track", "");
  write("second/song.track", two_sounds_one_motif);
  EXPECT_EQ(paths_of(scan({root / "first", root / "second"})),
            (std::vector<fs::path>{root / "first/song.track", root / "second/song.track"}));
  // Swapping the folders swaps the result, which sorting equal names by path would not do.
  EXPECT_EQ(paths_of(scan({root / "second", root / "first"})),
            (std::vector<fs::path>{root / "second/song.track", root / "first/song.track"}));
}

TEST_F(Catalog, OverlappingFoldersListEachFileOnce) {
  write("a.track", "");
  write("sub/a.track", "");
  write("sub/b.track", "");
  const std::vector<fs::path> expected{root / "a.track", root / "sub/a.track", root / "sub/b.track"};
  // Both a.track files share a name, so the order they were met in decides between them. The
  // second listing of "sub" adds nothing.
  EXPECT_EQ(paths_of(scan({root.path(), root / "sub"})), expected);
  // The inner folder first: its a.track is met again after the outer a.track.
  EXPECT_EQ(paths_of(scan({root / "sub", root.path()})),
            (std::vector<fs::path>{root / "sub/a.track", root / "a.track", root / "sub/b.track"}));
  // The same folder written twice, once with a trailing separator and a dot.
  EXPECT_EQ(scan({root / "sub", root.path().string() + "/./sub/"}).size(), 2u);
}

TEST_F(Catalog, ANameThatIsNotUtf8ReadsAsTrack) {
  write("caf\xe9.track", "");
  const auto entries = scan({root.path()});
  ASSERT_EQ(entries.size(), 1u);
  // The lone byte 0xe9 is not UTF-8 and cannot be shown, so a fixed name takes its place. The path
  // keeps the raw bytes, as the file could not be opened without them.
  EXPECT_EQ(entries[0].name, "track");
  EXPECT_EQ(entries[0].path, root / "caf\xe9.track");
}

TEST_F(Catalog, AFileIsListedByKindForTheBrowser) {
  // Songs come first here and the names are out of alphabetical order, so that any regrouping or
  // sorting shows in the result.
  const fs::path path = write(
      "lib.track",
      "# Songs\n\n## zeta\n\n## alpha\n\n"
      "# Sounds\n\n## pluck\ntriangle 1\n\n## bell\nsine 1\n\n"
      "# Waves\n\n## ramp\n0 0\n1 1\n\n"
      "# Motifs\n\n## tail\n0 0 1\n\n## hook\n0 0 1\n\n"
      "# Tunings\n\n## nineteen\nequal 19\n");
  // Groups have a fixed order that does not follow the file. Names are sorted within a group,
  // except songs, which stay as written: zeta before alpha.
  EXPECT_EQ(catalog_groups(path), (std::vector<Group>{{"Sounds", {"bell", "pluck"}},
                                                     {"Waves", {"ramp"}},
                                                     {"Motifs", {"hook", "tail"}},
                                                     {"Tunings", {"nineteen"}},
                                                     {"Songs", {"zeta", "alpha"}}}));
}

TEST_F(Catalog, EmptyKindsAndImportsGiveNoGroup) {
  // The import contributes no names, and kinds without entries are left out instead of appearing
  // as empty groups.
  EXPECT_EQ(catalog_groups(write("motifs.track", "@import std:drums\n# Motifs\n\n## hook\n0 0 1\n")),
            (std::vector<Group>{{"Motifs", {"hook"}}}));
  EXPECT_TRUE(catalog_groups(write("nothing.track", "")).empty());
}

TEST_F(Catalog, OtherFilesHaveNoGroups) {
  EXPECT_TRUE(catalog_groups(write("lib.txt", two_sounds_one_motif)).empty());
  EXPECT_TRUE(catalog_groups(write("lib.TRACK", two_sounds_one_motif)).empty());
  EXPECT_TRUE(catalog_groups(write("broken.track", does_not_parse)).empty());
  EXPECT_TRUE(catalog_groups(write("latin1.track", "# Sounds\n\n## caf\xe9\nsine 1\n")).empty());
  EXPECT_TRUE(catalog_groups(root / "missing.track").empty());
  // A folder passes the extension test, so it has to be turned away by what it is.
  fs::create_directory(root / "folder.track");
  EXPECT_TRUE(catalog_groups(root / "folder.track").empty());
}

}  // namespace
}  // namespace tavrin::settings
