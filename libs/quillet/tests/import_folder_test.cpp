// Resolving a song folder of files that import each other, read from disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "quillet/import_resolution.hpp"
#include "test_sections.hpp"

namespace quillet::imports {
namespace {

namespace fs = std::filesystem;
using testing::TestSections;
using Doc = Document<TestSections>;

// Owns a temporary folder for the length of a test. Copying is deleted because the first copy
// destroyed would remove the folder the other still uses.
class SongFolder {
 public:
  // The process id keeps test processes running side by side apart. Leftovers under the same name
  // are cleared first, and "lib" is made here because write() creates no folders.
  SongFolder() : root_(fs::temp_directory_path() / ("quillet-import-folder-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "lib");
  }
  SongFolder(const SongFolder&) = delete;
  SongFolder& operator=(const SongFolder&) = delete;
  ~SongFolder() {
    // The overload with an error code reports failure without throwing, and an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path write(const fs::path& name, std::string_view text) const {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the path is returned.
    std::ofstream(root_ / name, std::ios::binary) << text;
    return root_ / name;
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Reads files from disk and counts the reads of each file.
struct FileLoader {
  // Keyed by canonical path, so different spellings of one file add to the same count.
  std::map<fs::path, int> reads{};

  std::optional<std::string> operator()(const fs::path& path, bool) {
    std::ifstream file(path, std::ios::binary);
    // A missing file leaves before the count; fs::canonical() would throw for it.
    if (!file) return std::nullopt;
    ++reads[fs::canonical(path)];
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

struct Expected {
  std::string name;
  std::string detail;  // the tone's voice or the voice's wave
  std::optional<fs::path> origin;
};

template <class T, class F>
void expect_items(const SectionList<T>& list, const std::vector<Expected>& expected, F detail_of) {
  // Stops this helper on a size mismatch, before the loop could index past the end of the shorter
  // list.
  ASSERT_EQ(list.items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Named<T>& item = list.items[i];
    EXPECT_EQ(item.name, expected[i].name) << i;
    EXPECT_EQ(detail_of(item.value), expected[i].detail) << item.name;
    EXPECT_EQ(item.origin, expected[i].origin) << item.name;
  }
}

TEST(ImportFolderTest, AFolderOfImportingFilesMergesNameByName) {
  const SongFolder folder;
  const fs::path song = folder.write("song.track",
                                     "@import lib/kit.track as kit\n@import shared.track\n@import missing.track\n\n"
                                     "# Tones\n\n## lead\nvoice drums\n\n# Voices\n\n## drums\nwave noise\n");
  const fs::path kit = folder.write("lib/kit.track",
                                    "@import ../shared.track\n@import extra.track\n\n"
                                    "# Tones\n\n## hit\nvoice drums\n\n## lead\nvoice bass\n\n"
                                    "# Voices\n\n## drums\nwave square\n\n## bass\nwave triangle\n");
  const fs::path extra = folder.write("lib/extra.track",
                                      "# Tones\n\n## extra\nvoice bass\n\n## hit\nvoice saw\n\n"
                                      "# Voices\n\n## bass\nwave saw\n\n## bell\n");
  // Leads back to the root document, which then loads once as an import.
  folder.write("shared.track", "@import song.track\n\n# Voices\n\n## pad\nwave triangle\n\n## drums\n");
  // The spelling that results when kit.track's import is joined to its folder. Origins keep it as
  // it is, without resolving "..".
  const fs::path shared_from_kit = folder.root() / "lib" / ".." / "shared.track";

  FileLoader loader;
  auto document = Doc::parse_with(*loader(song, false), false);
  ASSERT_TRUE(document.has_value());
  const auto resolved = resolve_imports_with_strictness(*document, song.parent_path(), false, false, loader);
  ASSERT_TRUE(resolved.has_value()) << resolved.error().message();

  // Root items keep their names. Alias "kit" renames only what collides, so "lead" becomes
  // "kit::lead", and "hit" follows its voice to "kit::drums". The "hit" of extra.track came
  // without an alias and is dropped.
  expect_items(document->sections.tones,
               {{"lead", "drums", std::nullopt},
                {"hit", "kit::drums", kit},
                {"kit::lead", "bass", kit},
                {"extra", "bass", extra}},
               [](const testing::Tone& tone) { return tone.voice; });
  // The order shows the walk: root, kit.track, then kit's imports shared.track and extra.track.
  // "bell" names no wave and gets "sine".
  expect_items(document->sections.voices,
               {{"drums", "noise", std::nullopt},
                {"kit::drums", "square", kit},
                {"bass", "triangle", kit},
                {"pad", "triangle", shared_from_kit},
                {"bell", "sine", extra}},
               [](const testing::Voice& voice) { return voice.wave; });

  std::map<fs::path, int> once;
  // missing.track has no entry because the loader counts only files it could open.
  for (const fs::path& file : {song, kit, extra, fs::canonical(shared_from_kit)}) once[fs::canonical(file)] = 1;
  once[fs::canonical(song)] = 2;  // read once as the document and once as an import
  EXPECT_EQ(loader.reads, once);
}

}  // namespace
}  // namespace quillet::imports
