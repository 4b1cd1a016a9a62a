/*
 * Checks the rules that tell plain file paths from schemes and addresses, the joining of an import
 * path to its base, and the key that identifies a source. Only the key test touches the disk, in a
 * folder it creates and removes itself.
 */
#include "quillet/import_paths.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace quillet::imports {
namespace {

namespace fs = std::filesystem;

TEST(ImportPathsTest, SchemesAndUrls) {
  // A colon after a slash makes no scheme; a single letter before the colon is enough for one.
  EXPECT_FALSE(has_scheme("a/b:c"));
  EXPECT_TRUE(has_scheme("c:x"));
  EXPECT_TRUE(has_scheme("std:drums"));
  EXPECT_TRUE(has_scheme("https://x/y.track"));
  EXPECT_FALSE(has_scheme("drums.track"));
  // The three characters "://" decide, wherever they stand in the text.
  EXPECT_TRUE(is_url("a://"));
  EXPECT_TRUE(is_url("x https://y"));
  EXPECT_FALSE(is_url(":/"));
  EXPECT_FALSE(is_url("std:drums"));
}

TEST(ImportPathsTest, ResolvingAgainstABase) {
  struct Case {
    std::optional<fs::path> base;
    std::string path;
    fs::path resolved;
  };
  // Absolute paths and schemes ignore the base. An address as base gets exactly one slash before
  // the path, whether it ended in none or three, and ".." is left unresolved.
  const std::vector<Case> cases = {
      {"/songs", "drums.track", "/songs/drums.track"},
      {"/songs", "../lib/x.track", "/songs/../lib/x.track"},
      {"/songs", "/lib/x.track", "/lib/x.track"},
      {"/songs", "std:drums", "std:drums"},
      {"/songs", "https://example.org/a.track", "https://example.org/a.track"},
      {"https://example.org/songs/", "a.track", "https://example.org/songs/a.track"},
      {"https://example.org/songs///", "a.track", "https://example.org/songs/a.track"},
      {"https://example.org/songs", "../a.track", "https://example.org/songs/../a.track"},
      {std::nullopt, "drums.track", "drums.track"},
      {std::nullopt, "std:drums", "std:drums"},
      {"songs", "a.track", "songs/a.track"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_import_path(c.base, c.path), c.resolved) << c.path << " in " << c.base.value_or("(none)");
  }
}

TEST(ImportPathsTest, CacheKeyIsCanonicalForExistingFiles) {
  const fs::path folder = fs::temp_directory_path() / ("quillet_cache_key_" + std::to_string(::getpid()));
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "a.track") << "# A\n";
  // "sub" must exist, since resolving the path on disk steps through it before going back up.
  const fs::path one = folder / "sub" / ".." / "a.track";
  const fs::path two = folder / "." / "a.track";
  EXPECT_EQ(cache_key(one), cache_key(two));
  EXPECT_EQ(cache_key(one), fs::canonical(folder / "a.track"));
  // With no such file to resolve, the key is the path unchanged, down to the "./" in the address
  // below.
  EXPECT_EQ(cache_key(folder / "missing.track"), folder / "missing.track");
  EXPECT_EQ(cache_key("std:drums"), fs::path("std:drums"));
  EXPECT_EQ(cache_key("https://x/./a.track"), fs::path("https://x/./a.track"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quillet::imports
