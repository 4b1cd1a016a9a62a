/*
 * Checks the store that keeps one record of text and version for each file, and the handles that
 * refer to it. Opening or writing a path first normalises it, so different spellings lead to the
 * same record. Copies of a handle share that record, so a write through one is seen through all.
 * The last test has writers and readers on several threads use one handle together.
 */
#include "morvane/store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace morvane::store {
namespace {

namespace fs = std::filesystem;

TEST(DocumentStore, OpeningAFileAgainSharesItsRecordAndDropsTheNewText) {
  DocumentStore store;
  const DocHandle first = store.open("/songs/theme.track", "first");
  EXPECT_EQ(first.read(), "first");
  EXPECT_EQ(first.version(), 1u);
  EXPECT_EQ(first.path(), fs::path("/songs/theme.track"));
  // The record exists, so the handle refers to it and the text given here is ignored. Text that is
  // already open must not be replaced by a second opening.
  const DocHandle again = store.open("/songs/theme.track", "second");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again.read(), "first");
  const DocHandle other = store.open("/songs/other.track", "other");
  EXPECT_NE(other, first);
  EXPECT_EQ(other.read(), "other");
}

TEST(DocumentStore, PathsAreKeptInTheirNormalisedAbsoluteForm) {
  const tavrin::test::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "songs" / "drafts");
  // The relative path below is resolved against the current folder, so it has to be a known one.
  const tavrin::test::ScopedCurrentFolder inside(scratch.path() / "songs");
  DocumentStore store;
  const DocHandle absolute = store.open(scratch.path() / "songs" / "theme.track", "text");
  const DocHandle relative = store.open("./drafts/../theme.track", "ignored");
  EXPECT_EQ(relative, absolute);
  EXPECT_EQ(relative.path(), scratch.path() / "songs" / "theme.track");
  // The doubled slash and the dot step disappear, giving /a/b/c.track.
  EXPECT_EQ(store.open("/a//b/./c.track", "").path(), fs::path("/a/b/c.track"));
  EXPECT_EQ(store.open("/a/b/c.track", "x"), store.open("/a//b/./c.track", "y"));
}

TEST(DocHandle, EveryWriteCountsOneVersionAndCopiesSeeIt) {
  DocumentStore store;
  DocHandle handle = store.open("/songs/theme.track", "one");
  // A copy refers to the same record and takes no snapshot of the text.
  const DocHandle copy = handle;
  handle.write("two");
  EXPECT_EQ(copy.read(), "two");
  EXPECT_EQ(copy.version(), 2u);
  handle.write("two");  // a plain write counts even when nothing changes
  EXPECT_EQ(copy.version(), 3u);
  // Returns whether it wrote: the same text leaves the version at 3, a different one moves it to
  // 4.
  EXPECT_FALSE(handle.write_if_changed("two"));
  EXPECT_EQ(copy.version(), 3u);
  EXPECT_TRUE(handle.write_if_changed("three"));
  EXPECT_EQ(copy.version(), 4u);
  EXPECT_EQ(copy.read(), "three");
}

TEST(DocumentStore, WriteMovesTheVersionOnlyForADifferentText) {
  DocumentStore store;
  // There is no record yet, so write makes one, which starts at version 1 as with open.
  const DocHandle made = store.write("/songs/theme.track", "text");
  EXPECT_EQ(made.read(), "text");
  EXPECT_EQ(made.version(), 1u);
  EXPECT_EQ(store.write("/songs/theme.track", "text"), made);
  EXPECT_EQ(made.version(), 1u);
  store.write("/songs/./theme.track", "new text");
  EXPECT_EQ(made.read(), "new text");
  EXPECT_EQ(made.version(), 2u);
}

TEST(DocHandle, ReadersOnOtherThreadsSeeWholeTextsAndRisingVersions) {
  DocumentStore store;
  DocHandle handle = store.open("/songs/theme.track", std::string(1000, '-'));
  constexpr int writers = 3;
  constexpr int writes_each = 300;
  std::atomic<bool> torn{false};
  std::atomic<bool> went_back{false};
  {
    std::vector<std::jthread> threads;
    for (int writer = 0; writer < writers; ++writer) {
      // Each thread has its own copy of the handle, all referring to one record. The lambda is
      // mutable because write changes the handle it is called on.
      threads.emplace_back([handle, writer]() mutable {
        for (int step = 0; step < writes_each; ++step) {
          handle.write(std::string(1000, static_cast<char>('a' + writer)));
        }
      });
    }
    for (int reader = 0; reader < 2; ++reader) {
      threads.emplace_back([handle, &torn, &went_back] {
        std::uint64_t last = 0;
        for (int step = 0; step < 2000; ++step) {
          // Version and text come from two calls, and a write may fall between them. So the text
          // is checked only for being whole, and the version only against the one read before it.
          const std::uint64_t version = handle.version();
          const std::string text = handle.read();
          if (text.size() != 1000 || text.find_first_not_of(text.front()) != std::string::npos) {
            torn = true;
          }
          if (version < last) {
            went_back = true;
          }
          last = version;
        }
      });
    }
  }
  EXPECT_FALSE(torn);
  EXPECT_FALSE(went_back);
  // 3 writers with 300 writes each on top of the first version make 901. Plain writes count even
  // when the text stays the same, so a lower number would mean a lost write.
  EXPECT_EQ(handle.version(), 1u + writers * writes_each);
}

}  // namespace
}  // namespace morvane::store
