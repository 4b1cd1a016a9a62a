// The catalogue scan off the frame: each folder read once by device and inode, links
// to folders never followed, a large tree with link loops scanned completely, and a
// new scan that replaces the one running.

#include <gtest/gtest.h>

#include <set>

#include "tavrin/settings/catalog_scan.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::settings {
namespace {

namespace fs = std::filesystem;

std::vector<CatalogEntry> scanned(CatalogScan& scan) {
  std::optional<std::vector<CatalogEntry>> catalog;
  EXPECT_TRUE(test::eventually([&] { return (catalog = scan.poll()).has_value(); }, std::chrono::seconds(60)));
  return catalog.value_or(std::vector<CatalogEntry>{});
}

TEST(CatalogScan, AFolderReachedTwiceIsReadOnce) {
  const test::ScratchFolder root("catalog-twice");
  root.write("lib/kit.track", "");
  root.write("lib/deep/bass.track", "");
  fs::create_directory_symlink(root / "lib", root / "again");
  Settings settings;
  // The same folder through a link, and a folder inside one listed already.
  settings.folders = {root / "lib", root / "again", root / "again" / "deep"};
  EXPECT_EQ(scan_catalog(settings).size(), 2u);
}

// Ten thousand files in a hundred folders, each folder with links back to the root
// and to itself: the walk ends, with every file once.
TEST(CatalogScan, ALargeTreeWithLinkLoopsIsScannedCompletelyOffTheFrame) {
  const test::ScratchFolder root("catalog-large");
  for (int folder = 0; folder < 100; ++folder) {
    const fs::path path = root / ("group " + std::to_string(folder / 10)) / ("set " + std::to_string(folder));
    fs::create_directories(path);
    for (int file = 0; file < 100; ++file) root.write(path / (std::to_string(file) + ".track"), "");
    fs::create_directory_symlink(root.path(), path / "to root");
    fs::create_directory_symlink(path, path / "to itself");
  }
  Settings settings;
  settings.folders = {root.path()};
  CatalogScan scan;
  scan.start(settings);
  EXPECT_TRUE(scan.pending());
  const std::vector<CatalogEntry> catalog = scanned(scan);
  EXPECT_FALSE(scan.pending());
  ASSERT_EQ(catalog.size(), 10'000u);
  std::set<fs::path> files;
  for (const CatalogEntry& entry : catalog) files.insert(entry.path);
  EXPECT_EQ(files.size(), 10'000u);
}

TEST(CatalogScan, ANewScanReplacesTheOneRunning) {
  const test::ScratchFolder root("catalog-again");
  for (int file = 0; file < 2000; ++file) root.write("many/f" + std::to_string(file) + ".track", "");
  root.write("one/only.track", "");
  Settings many;
  many.folders = {root / "many"};
  Settings one;
  one.folders = {root / "one"};
  CatalogScan scan;
  scan.start(many);
  scan.start(one);
  const std::vector<CatalogEntry> catalog = scanned(scan);
  ASSERT_EQ(catalog.size(), 1u);
  EXPECT_EQ(catalog[0].path, root / "one/only.track");
  EXPECT_FALSE(scan.poll()) << "each catalogue is given once";
}

}  // namespace
}  // namespace tavrin::settings
