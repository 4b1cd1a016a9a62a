/*
 * Tests file watching from the bottom up. First comes the rule that decides whether a notification
 * concerns a file, then the notifier that reports changes of a folder's entries from its own
 * thread, then the watcher that turns them into a flag for one file. The flag is raised in the
 * background and taken by polling, so tests that expect a change wait for it with a time limit.
 * Tests that expect silence make a second change that is sure to be reported and look at the first
 * flag only after it has arrived.
 */
#include "morvane/watch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "morvane/write_atomic.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace morvane::watch {
namespace {

namespace fs = std::filesystem;
using tavrin::test::eventually;

TEST(SignalsChange, OnlyCreationsAndModificationsOfTheFileOrErrorsCount) {
  struct Case {
    Notification notification;
    bool expected;
  };
  const fs::path folder = "/songs";
  // One matching path among several is enough, but the name must match exactly: theme.track.new
  // and Theme.track do not count. An error counts as a change, so a failed report costs a needless
  // look at the file rather than a missed edit.
  const std::vector<Case> cases = {
      {Change{ChangeKind::Modified, {folder / "theme.track"}}, true},
      {Change{ChangeKind::Created, {folder / "theme.track"}}, true},
      {Change{ChangeKind::Modified, {folder / "other.track", folder / "theme.track"}}, true},
      {Change{ChangeKind::Removed, {folder / "theme.track"}}, false},
      {Change{ChangeKind::Other, {folder / "theme.track"}}, false},
      {Change{ChangeKind::Modified, {folder / "theme.track.new"}}, false},
      {Change{ChangeKind::Modified, {folder / "Theme.track"}}, false},
      {Change{ChangeKind::Created, {folder}}, false},
      {Change{ChangeKind::Modified, {}}, false},
      {std::unexpected(std::make_error_code(std::errc::no_buffer_space)), true},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    EXPECT_EQ(signals_change(cases[index].notification, "theme.track"), cases[index].expected)
        << "case " << index;
  }
}

// Everything a notifier reports, gathered from its thread.
class Recorder {
 public:
  // The function keeps a pointer to this recorder, so the recorder must outlive the notifier. The
  // tests declare it first for that reason.
  NotificationCallback callback() {
    return [this](const Notification& notification) {
      // The notifier's thread adds entries while the test's thread searches them in saw.
      const std::scoped_lock lock(mutex_);
      seen_.push_back(notification);
    };
  }
  bool saw(ChangeKind kind, const fs::path& path) {
    const std::scoped_lock lock(mutex_);
    for (const Notification& notification : seen_) {
      // Errors hold no change and are passed over. The path has to be the only one in the
      // notification.
      if (notification && notification->kind == kind && notification->paths == std::vector{path}) {
        return true;
      }
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<Notification> seen_;
};

TEST(FolderNotifier, ReportsTheKindOfEachChangeWithTheEntrysPath) {
  const tavrin::test::ScratchFolder scratch;
  Recorder recorder;
  auto notifier = FolderNotifier::watch(scratch.path(), recorder.callback());
  ASSERT_TRUE(notifier) << notifier.error().message();
  const fs::path song = scratch.write("song.track", "one");
  // Writing a new file gives both reports, first that it was created and then that it was
  // modified.
  EXPECT_TRUE(eventually([&] { return recorder.saw(ChangeKind::Created, song); }));
  EXPECT_TRUE(eventually([&] { return recorder.saw(ChangeKind::Modified, song); }));
  // A rename shows up as two changes: the old name is removed and the new one modified, not
  // created. A file moved over the watched name therefore counts as a change of it.
  fs::rename(song, scratch.path() / "moved.track");
  EXPECT_TRUE(eventually([&] { return recorder.saw(ChangeKind::Removed, song); }));
  EXPECT_TRUE(eventually(
      [&] { return recorder.saw(ChangeKind::Modified, scratch.path() / "moved.track"); }));
  fs::remove(scratch.path() / "moved.track");
  EXPECT_TRUE(eventually(
      [&] { return recorder.saw(ChangeKind::Removed, scratch.path() / "moved.track"); }));
}

TEST(FolderNotifier, DoesNotLookIntoSubfolders) {
  const tavrin::test::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "inner");
  Recorder recorder;
  auto notifier = FolderNotifier::watch(scratch.path(), recorder.callback());
  ASSERT_TRUE(notifier);
  // Written before the sentinel, so if subfolders were watched its report would be due by the time
  // the sentinel's arrives.
  scratch.write("inner/deep.track", "deep");
  const fs::path sentinel = scratch.write("sentinel", "");
  ASSERT_TRUE(eventually([&] { return recorder.saw(ChangeKind::Created, sentinel); }));
  EXPECT_FALSE(recorder.saw(ChangeKind::Created, scratch.path() / "inner" / "deep.track"));
}

TEST(FolderNotifier, RefusesWhatIsNotAFolder) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("file", "");
  for (const fs::path& path : {scratch.path() / "missing", file}) {
    EXPECT_FALSE(FolderNotifier::watch(path, [](const Notification&) {})) << path;
  }
}

TEST(FolderNotifier, StopsReportingOnceDropped) {
  const tavrin::test::ScratchFolder scratch;
  Recorder recorder;
  {
    auto notifier = FolderNotifier::watch(scratch.path(), recorder.callback());
    ASSERT_TRUE(notifier);
    // The move hands the watching over, and the new owner is destroyed at the end of the block.
    // That has to stop the reports just as dropping the first one would.
    FolderNotifier moved = std::move(*notifier);
  }
  // The recorder would be written from a dangling thread if watching went on; the
  // sanitizers and a fresh notifier show that nothing runs any more.
  Recorder later;
  auto notifier = FolderNotifier::watch(scratch.path(), later.callback());
  ASSERT_TRUE(notifier);
  const fs::path song = scratch.write("song.track", "x");
  ASSERT_TRUE(eventually([&] { return later.saw(ChangeKind::Created, song); }));
  // The fresh notifier has seen the file created, so the dropped one had its chance to report it
  // too.
  EXPECT_FALSE(recorder.saw(ChangeKind::Created, song));
}

TEST(Watcher, WritingTheFileRaisesTheFlagOnce) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path song = scratch.write("song.track", "old");
  // Created after the file is written, so the first write does not raise the flag.
  auto watcher = Watcher::create(song);
  ASSERT_TRUE(watcher);
  EXPECT_FALSE(watcher->changed()->load());
  scratch.write("song.track", "new text");
  // load only looks at the flag and leaves it up, which keeps it for the two calls below: the
  // first takes and clears it, the second finds it down.
  ASSERT_TRUE(eventually([&] { return watcher->changed()->load(); }));
  EXPECT_TRUE(watcher->take_change());
  EXPECT_FALSE(watcher->take_change());
}

TEST(Watcher, ASaveThroughATemporaryFileRaisesTheFlag) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path song = scratch.write("song.track", "old");
  auto watcher = Watcher::create(song);
  ASSERT_TRUE(watcher);
  // The save puts another file in the place of the watched one. It is noticed because the watcher
  // goes by the name in the folder.
  ASSERT_TRUE(write_atomic(song, "saved"));
  EXPECT_TRUE(eventually([&] { return watcher->take_change(); }));
}

TEST(Watcher, CreatingTheFileRaisesTheFlag) {
  const tavrin::test::ScratchFolder scratch;
  // The file does not have to exist yet; its folder does.
  auto watcher = Watcher::create(scratch.path() / "later.track");
  ASSERT_TRUE(watcher);
  scratch.write("later.track", "");
  EXPECT_TRUE(eventually([&] { return watcher->take_change(); }));
}

// Changes that must leave the flag down, each followed by a change of another
// file that a second watcher of the same folder reports, so the first watcher's
// thread has had the earlier events in its queue.
class IgnoredChanges : public ::testing::Test {
 protected:
  // The song is written before its watcher starts, so its creation cannot raise the flag that the
  // tests expect to stay down.
  void SetUp() override {
    song_ = scratch_.write("song.track", "old");
    watcher_ = Watcher::create(song_);
    sentinel_watcher_ = Watcher::create(scratch_.path() / "sentinel");
    ASSERT_TRUE(watcher_);
    ASSERT_TRUE(sentinel_watcher_);
  }
  // Call it after the change under test. It returns whether that change raised the song's flag,
  // and clears the flag as it does so.
  bool flag_after_sentinel() {
    scratch_.write("sentinel", "");
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(eventually([&] { return sentinel_watcher_->take_change(); }));
    return watcher_->take_change();
  }

  tavrin::test::ScratchFolder scratch_;
  fs::path song_;
  std::optional<Watcher> watcher_;
  std::optional<Watcher> sentinel_watcher_;
};

TEST_F(IgnoredChanges, DeletingTheWatchedFile) {
  fs::remove(song_);
  EXPECT_FALSE(flag_after_sentinel());
}

TEST_F(IgnoredChanges, RenamingTheWatchedFileAway) {
  // The old name is reported as removed, which does not count, and the new name belongs to another
  // file.
  fs::rename(song_, scratch_.path() / "elsewhere.track");
  EXPECT_FALSE(flag_after_sentinel());
}

TEST_F(IgnoredChanges, OtherFilesAndTheTemporaryFileOfASave) {
  // The name begins with the watched one, so comparing only the beginning would raise the flag by
  // mistake.
  scratch_.write("song.track.new", "half written");
  scratch_.write("other.track", "x");
  fs::remove(scratch_.path() / "song.track.new");
  EXPECT_FALSE(flag_after_sentinel());
}

TEST_F(IgnoredChanges, ReadingTheWatchedFile) {
  // If reading raised the flag, every reload would set off the next one.
  EXPECT_EQ(tavrin::test::read_file(song_), "old");
  EXPECT_FALSE(flag_after_sentinel());
}

TEST(Watcher, RearmRaisesTheFlagForTheNextPoll) {
  const tavrin::test::ScratchFolder scratch;
  auto watcher = Watcher::create(scratch.write("song.track", ""));
  ASSERT_TRUE(watcher);
  // Raises the flag without any change on disk, so that the next poll reports one, and only that
  // poll.
  watcher->rearm();
  EXPECT_TRUE(watcher->take_change());
  EXPECT_FALSE(watcher->take_change());
}

TEST(Watcher, ABareFileNameWatchesTheCurrentFolder) {
  const tavrin::test::ScratchFolder scratch;
  const tavrin::test::ScopedCurrentFolder inside(scratch.path());
  // A bare name has no folder part, so the current folder is watched, which is the scratch folder
  // here.
  auto watcher = Watcher::create("song.track");
  ASSERT_TRUE(watcher);
  scratch.write("song.track", "x");
  EXPECT_TRUE(eventually([&] { return watcher->take_change(); }));
}

TEST(Watcher, IsAbsentWithoutAFileNameOrAWatchableFolder) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("plain", "");
  // The first four have no file name to watch for: empty, ending in a slash, a dot and two dots.
  // The last two name a file, but their folder is missing or is itself a plain file.
  for (const fs::path& path :
       {fs::path(), scratch.path() / "", scratch.path() / ".", scratch.path() / "..",
        scratch.path() / "missing" / "song.track", file / "song.track"}) {
    EXPECT_FALSE(Watcher::create(path)) << path;
  }
}

TEST(Watcher, AMovedWatcherKeepsWatchingAndWhatIsLeftStaysQuiet) {
  const tavrin::test::ScratchFolder scratch;
  auto watcher = Watcher::create(scratch.write("song.track", ""));
  ASSERT_TRUE(watcher);
  Watcher moved = std::move(*watcher);
  // Calls on a watcher that was moved from are allowed and do nothing: rearm raises no flag and
  // there is no change to take.
  watcher->rearm();
  EXPECT_FALSE(watcher->take_change());
  scratch.write("song.track", "edited");
  EXPECT_TRUE(eventually([&] { return moved.take_change(); }));
}

TEST(Watcher, ASharedFlagOutlivesTheWatcher) {
  const tavrin::test::ScratchFolder scratch;
  std::shared_ptr<std::atomic<bool>> flag;
  {
    auto watcher = Watcher::create(scratch.write("song.track", ""));
    ASSERT_TRUE(watcher);
    // The flag is shared, so whoever holds it can still read it after the watcher is gone.
    flag = watcher->changed();
    watcher->rearm();
  }
  EXPECT_TRUE(flag->load());
}

TEST(Watcher, AReplacedWatcherStopsAndTheNewOneWatches) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path first = scratch.write("first.track", "");
  const fs::path second = scratch.write("second.track", "");
  std::optional<Watcher> watcher = Watcher::create(first);
  ASSERT_TRUE(watcher);
  const std::shared_ptr<std::atomic<bool>> old_flag = watcher->changed();
  // Assigning the new watcher destroys the old one and ends its watching; the flag fetched above
  // lives on.
  watcher = Watcher::create(second);
  ASSERT_TRUE(watcher);
  // The first file is changed before the second. Once the second change has been seen, a watcher
  // still running on the first file would have had its event as well.
  scratch.write("first.track", "edited");
  scratch.write("second.track", "edited");
  EXPECT_TRUE(eventually([&] { return watcher->take_change(); }));
  EXPECT_FALSE(old_flag->load());
}

}  // namespace
}  // namespace morvane::watch
