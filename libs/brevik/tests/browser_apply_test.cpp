/*
 * Drives the browser without drawing it. A test lists the rows with browse(), names some of them
 * in a Change, passes both to apply(), and then checks the disk and the returned Request. Rows are
 * named by child indices from the top, so a path is good only for the listing it was read from.
 * Which folders are open is kept apart from the browser, under the tree's id, and expand() changes
 * it between listings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "brevik/browser/browser.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "uikit/context.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;
using arbolet::Change;

const uikit::WidgetId tree = uikit::WidgetId::of("browse").with("files");

// stat() follows links, so a link that leads nowhere counts as absent.
bool exists_on_disk(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The top level lists as songs [0], b.track [1] and c.track [2]; the top target folder is hidden,
// while the one inside songs is shown. The context is made current first because expand() is not
// handed one.
struct BrowserFixture {
  uikit::Context context;
  tavrin::test::ScratchFolder root{"browser-apply"};
  Browser browser;

  BrowserFixture() {
    context.make_current();
    root.write("songs/a.track", "");
    root.write("b.track", "bee");
    root.write("c.track", "sea");
    root.write("target/hidden.track", "");
    root.write("songs/target/shown.track", "");
    browser.set_roots({root.path()});
  }
  std::vector<Item> items() { return browser.browse(tree, {}); }
  // Lists again before each change, so the indices in it must fit the disk as the previous change
  // left it.
  std::optional<Request> apply(const Change& change) {
    const std::vector<Item> drawn = items();
    return browser.apply(drawn, change);
  }
};

std::vector<std::string> labels_of(const std::vector<Item>& items) {
  std::vector<std::string> labels;
  for (const Item& item : items) labels.push_back(item.label);
  return labels;
}

TEST(BrowserTree, OneRootShowsItsListingAndClosedFoldersHoldPlaceholders) {
  BrowserFixture fixture;
  const std::vector<Item> items = fixture.items();
  EXPECT_EQ(labels_of(items), (std::vector<std::string>{"songs", "b.track", "c.track"}));
  ASSERT_TRUE(items[0].is_folder());
  EXPECT_EQ(labels_of(items[0].children), (std::vector<std::string>{"target", "a.track"}));
  EXPECT_TRUE(items[0].children[0].is_file());  // a placeholder while closed
  // Once songs is open its real rows replace the placeholder: target at [0, 0] and a.track at [0,
  // 1].
  expand(tree, {0});
  const std::vector<Item> opened = fixture.items();
  EXPECT_TRUE(opened[0].children[0].is_folder());
  EXPECT_EQ(locate(opened, fixture.root / "songs/a.track"), (Path{0, 1}));
}

TEST(BrowserTree, SeveralRootsAreFixedRowsAndFilesShowTheirGroups) {
  BrowserFixture fixture;
  const tavrin::test::ScratchFolder other("browser-apply-other");
  fixture.browser.set_roots({fixture.root.path(), other.path()});
  const GroupsFunction groups = [](const fs::path& path) {
    return path.extension() == ".track" ? std::vector<Group>{{"Sounds", {"kick", "snare"}}} : std::vector<Group>{};
  };
  expand(tree, {0});
  const std::vector<Item> items = fixture.browser.browse(tree, groups);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].root && items[1].root);
  // "target" is hidden only at the top of a single root.
  EXPECT_EQ(labels_of(items[0].children), (std::vector<std::string>{"songs", "target", "b.track", "c.track"}));
  const Item& file = items[0].children[2];
  ASSERT_EQ(file.label, "b.track");
  ASSERT_EQ(file.children.size(), 1u);
  // The file's child is the group and the group's second child is "snare", so the row opens
  // b.track at that object. The group row itself opens nothing.
  EXPECT_EQ(Item::opens(file.children[0].children[1]),
            (Opened{fixture.root / "b.track", Object{"Sounds", "snare"}}));
  EXPECT_FALSE(Item::opens(file.children[0]));
  // A configured folder is never offered for removal, moving or renaming.
  EXPECT_FALSE(fixture.browser.apply(items, {Change::Remove{{0}}}));
  EXPECT_FALSE(fixture.browser.apply(items, {Change::Rename{{0}, "renamed"}}));
  fixture.browser.apply(items, {Change::Move{{0}, {1}, 0}});
  EXPECT_TRUE(exists_on_disk(fixture.root.path()));
  // A drop on the top level moves nothing with several roots.
  fixture.browser.apply(items, {Change::Move{{0, 2}, {}, 0}});
  EXPECT_TRUE(exists_on_disk(fixture.root / "b.track"));
}

TEST(BrowserApply, RenamesRefuseBadNamesAndNeverOverwrite) {
  // Covers the dot names, names blank after trimming, both kinds of slash, and a name already
  // taken.
  const char* refused[] = {"..", ".", "", "   ", "a/b", "a\\b", "c.track"};
  for (const char* name : refused) {
    // A fresh folder for each name keeps one wrongly accepted rename from spoiling the next case.
    BrowserFixture fixture;
    EXPECT_FALSE(fixture.apply({Change::Rename{{1}, name}})) << name;
    EXPECT_EQ(tavrin::test::read_file(fixture.root / "b.track"), "bee") << name;
    EXPECT_EQ(tavrin::test::read_file(fixture.root / "c.track"), "sea") << name;
  }
  BrowserFixture fixture;
  // The spaces around the name are trimmed and the rename happens. An empty result therefore does
  // not mean refusal: renaming an existing file just has nothing to ask of the caller.
  EXPECT_FALSE(fixture.apply({Change::Rename{{1}, "  d.track "}}));
  EXPECT_EQ(tavrin::test::read_file(fixture.root / "d.track"), "bee");
  EXPECT_FALSE(exists_on_disk(fixture.root / "b.track"));
}

TEST(BrowserApply, ADropMovesTheFileIntoTheFolderAndTheTopLevelIsTheRoot) {
  BrowserFixture fixture;
  fixture.apply({Change::Move{{1}, {0}, 2}});
  EXPECT_TRUE(exists_on_disk(fixture.root / "songs/b.track"));
  EXPECT_FALSE(exists_on_disk(fixture.root / "b.track"));
  // Until songs is open its children are placeholders, and [0, 1] would not name a.track.
  expand(tree, {0});
  // songs/a.track is now [0, 1]: back to the top level, which is the single root.
  fixture.apply({Change::Move{{0, 1}, {}, 0}});
  EXPECT_TRUE(exists_on_disk(fixture.root / "a.track"));
  // Into the folder that already holds it, or onto a file, nothing happens.
  fixture.apply({Change::Move{{1}, {}, 0}});
  // After the two moves the top level is songs, a.track, c.track, so [1] is a.track and [2] is the
  // file it is dropped on.
  fixture.apply({Change::Move{{1}, {2}, 0}});
  EXPECT_TRUE(exists_on_disk(fixture.root / "a.track"));
}

TEST(BrowserApply, RemovalsBecomeDeleteRequestsAndNothingIsDeleted) {
  BrowserFixture fixture;
  EXPECT_EQ(fixture.apply({Change::Remove{{2}}}), (Request{Request::Delete{fixture.root / "c.track"}}));
  EXPECT_TRUE(exists_on_disk(fixture.root / "c.track"));
  // A path past the last row gives no request, and neither do the two kinds of change below, even
  // with valid rows.
  EXPECT_FALSE(fixture.apply({Change::Remove{{9}}}));
  EXPECT_FALSE(fixture.apply({Change::Swap{{1}, {2}}}));
  EXPECT_FALSE(fixture.apply({Change::RemoveKeepContents{{1}}}));
}

TEST(BrowserApply, ANewFileOpensOnceNamedAndANewFolderDoesNot) {
  BrowserFixture fixture;
  fixture.browser.create(fixture.root.path(), false);
  ASSERT_EQ(fixture.browser.created, fixture.root / "New file");
  // The new row is looked up because its place depends on the sort order: "New file" comes before
  // "b.track", as capitals sort first.
  const std::optional<Path> node = locate(fixture.items(), fixture.root / "New file");
  ASSERT_TRUE(node);
  // Its own name again changes nothing and keeps it waiting for a name.
  EXPECT_FALSE(fixture.apply({Change::Rename{*node, "New file"}}));
  EXPECT_TRUE(fixture.browser.created);
  // The earlier path still holds, since the rename to the same name moved nothing. A real name
  // ends the wait and asks for the file to be opened.
  EXPECT_EQ(fixture.apply({Change::Rename{*node, "tune.track"}}),
            (Request{Request::Open{{fixture.root / "tune.track", std::nullopt}}}));
  EXPECT_FALSE(fixture.browser.created);

  fixture.browser.create(fixture.root.path(), true);
  const std::optional<Path> folder = locate(fixture.items(), fixture.root / "New folder");
  ASSERT_TRUE(folder);
  // The folder is renamed on disk, but there is no document to open.
  EXPECT_FALSE(fixture.apply({Change::Rename{*folder, "beats"}}));
  EXPECT_TRUE(fs::is_directory(fixture.root / "beats"));
}

}  // namespace
}  // namespace brevik::browser
