/*
 * Exercises views of one file that share a text through a versioned handle. A view publishes its
 * document's text only while it has seen the handle's current version; once another view has
 * written, it is out of step and must either adopt the handle's text with take_handle_version or
 * replace it with publish_over. The fixture opens two views of the same file, and most tests edit
 * the document directly and then publish. Others count how often content is written out, attach
 * untitled views to a handle, and let several threads publish at once.
 */
#include "morvane/shared.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "morvane/write_atomic.hpp"
#include "tavrin_test/numbered.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "text_format.hpp"

namespace morvane::shared {
namespace {

namespace fs = std::filesystem;
using testing::Text;
using testing::TextFormat;
using View = SharedDocument<TextFormat>;

// A view of the file as a tab that opens it makes one: loaded from disk, then attached.
View open_view(store::DocumentStore& store, const fs::path& file) {
  // The disk may hold older text than the handle. If the file is open already, the store drops
  // these bytes and attach brings the clean view up to the handle's text.
  const std::string bytes = tavrin::test::read_file(file);
  // The path goes into the content as loaded_from, so it compares equal to content that
  // TextFormat::load made for the same file.
  View view(Document<TextFormat>(Text{bytes, file}));
  view.attach(store.open(file, bytes));
  return view;
}

// The members build on one another in the order they are declared: the file needs the folder, and
// the views need both the file and the store. The second view finds the record that the first one
// made.
class TwoViews : public ::testing::Test {
 protected:
  tavrin::test::ScratchFolder scratch;
  fs::path file = scratch.write("song.txt", "a\nb\nc\n");
  store::DocumentStore store;
  View first = open_view(store, file);
  View second = open_view(store, file);
};

TEST_F(TwoViews, ShareOneHandleAndStartInStep) {
  // Fatal, because the next line dereferences both handles.
  ASSERT_TRUE(first.handle() && second.handle());
  EXPECT_EQ(*first.handle(), *second.handle());
  // Opening the file a second time did not count as a write.
  EXPECT_EQ(first.handle()->version(), 1u);
  EXPECT_EQ(first.seen_version(), 1u);
  EXPECT_EQ(second.seen_version(), 1u);
  EXPECT_EQ(first.document.path, file);
  EXPECT_TRUE(first.document.watcher);
}

TEST_F(TwoViews, ALaterPublisherOfAStaleViewWritesNothingAndKeepsItsText) {
  first.document.content.lines = "a\nfirst\nc\n";
  first.publish_changes();
  EXPECT_EQ(first.handle()->version(), 2u);
  EXPECT_EQ(first.seen_version(), 2u);
  EXPECT_TRUE(first.in_step());

  second.document.content.lines = "a\nb\nsecond\n";
  // This view last saw version 1 and the handle is at 2, so the text is held back. The seen
  // version stays at 1, which is what keeps the view marked as out of step.
  second.publish_changes();
  EXPECT_EQ(second.handle()->read(), "a\nfirst\nc\n");
  EXPECT_EQ(second.handle()->version(), 2u);
  EXPECT_EQ(second.seen_version(), 1u);
  EXPECT_FALSE(second.in_step());
  EXPECT_EQ(second.document.content.lines, "a\nb\nsecond\n");
}

// A change whose text is known (an undo back to a state read from the file) is
// published with that text, as a change like any other.
TEST_F(TwoViews, AChangeWithItsKnownTextPublishesThatText) {
  first.document.content.lines = "a\nfirst\nc\n";
  // The caller vouches that the text matches the content set just above.
  first.publish_changes_as("a\nfirst\nc\n");
  EXPECT_EQ(first.handle()->read(), "a\nfirst\nc\n");
  EXPECT_EQ(first.text(), "a\nfirst\nc\n");
  EXPECT_EQ(first.handle()->version(), 2u);
  EXPECT_TRUE(first.in_step());
  EXPECT_FALSE(second.in_step());
}

TEST_F(TwoViews, AdoptingTheOtherViewsTextBringsAViewBackInStepAndClean) {
  first.document.content.lines = "a\nfirst\nc\n";
  first.publish_changes();
  second.document.content.lines = "a\nb\nsecond\n";
  // Even a view with unsaved changes gives up its own text when it adopts, so the choice to do so
  // lies with the caller.
  second.document.modified = true;
  ASSERT_TRUE(second.take_handle_version());
  // The comparison covers loaded_from too: adopting passes the file's path on to load.
  EXPECT_EQ(second.document.content, (Text{"a\nfirst\nc\n", file}));
  // The adopted text also becomes the base, and so the view no longer counts as having unsaved
  // changes.
  EXPECT_EQ(second.document.base_text, "a\nfirst\nc\n");
  EXPECT_FALSE(second.document.has_unsaved_changes());
  EXPECT_EQ(second.seen_version(), 2u);
  EXPECT_TRUE(second.in_step());
  // In step again, its next edit is published.
  second.document.content.lines = "a\nfirst\nsecond\n";
  // The view has seen version 2, so this write goes in as version 3 and leaves the first view one
  // behind.
  second.publish_changes();
  EXPECT_EQ(first.handle()->read(), "a\nfirst\nsecond\n");
  EXPECT_EQ(first.handle()->version(), 3u);
  EXPECT_FALSE(first.in_step());
}

TEST_F(TwoViews, PublishingOverReplacesWhatTheOtherViewWrote) {
  first.document.content.lines = "first\n";
  first.publish_changes();
  second.document.content.lines = "second\n";
  // Skips the check of the seen version: the handle went from 1 to 2 with the first view's text
  // and goes to 3 here.
  second.publish_over();
  EXPECT_EQ(first.handle()->read(), "second\n");
  EXPECT_EQ(first.handle()->version(), 3u);
  EXPECT_TRUE(second.in_step());
  EXPECT_FALSE(first.in_step());
}

TEST_F(TwoViews, PublishingTheTextTheHandleHoldsMovesNoVersion) {
  // The content is what the handle already holds. Neither way of publishing may raise the version,
  // or the other view would fall out of step for nothing.
  first.publish_changes();
  first.publish_over();
  EXPECT_EQ(first.handle()->version(), 1u);
  first.document.content.lines = "a\nb\nc\nd\n";
  first.publish_changes();
  second.document.content.lines = "a\nb\nc\nd\n";
  // Typing the same text by hand does not bring the view in step; it has to take version 2 first.
  // Publishing after that leaves the version at 2.
  ASSERT_TRUE(second.take_handle_version());
  second.publish_changes();
  EXPECT_EQ(second.handle()->version(), 2u);
}

TEST_F(TwoViews, ATextThatDoesNotLoadIsNotAdopted) {
  // TextFormat refuses this text only in load, not in store, so the first view can publish it but
  // the second cannot adopt it.
  first.document.content.lines = "broken\n";
  first.publish_changes();
  second.document.content.lines = "mine\n";
  EXPECT_FALSE(second.take_handle_version());
  EXPECT_EQ(second.document.content.lines, "mine\n");
  // A failed adoption leaves the seen version alone, so the view still knows that it is behind.
  EXPECT_EQ(second.seen_version(), 1u);
}

TEST_F(TwoViews, ContentWhoseTextIsNotUtf8IsNeverPublished) {
  // 0xff is never valid in UTF-8. The view keeps the content, while the handle keeps its old text
  // and version.
  first.document.content.lines = "a\n\xff\n";
  first.publish_changes();
  EXPECT_EQ(first.handle()->read(), "a\nb\nc\n");
  EXPECT_EQ(first.handle()->version(), 1u);
}

TEST_F(TwoViews, AReloadInsideAnEditPublishesTheDiskText) {
  scratch.write("song.txt", "from disk\n");
  // edit runs the operation on the document, then publishes whatever the content has become, and
  // hands back the operation's own result.
  const auto reloaded = first.edit([](Document<TextFormat>& document) { return document.reload(); });
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(first.handle()->read(), "from disk\n");
  EXPECT_EQ(first.seen_version(), 2u);
  ASSERT_TRUE(second.take_handle_version());
  EXPECT_EQ(second.document.content.lines, "from disk\n");
}

TEST_F(TwoViews, AFailedOperationInsideAnEditStillPublishes) {
  first.document.content.lines = "edited\n";
  // With the file gone the reload must fail. The edit made before it is published all the same.
  fs::remove(file);
  const auto reloaded = first.edit([](Document<TextFormat>& document) { return document.reload(); });
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(first.handle()->read(), "edited\n");
  // An operation that returns nothing is accepted too.
  first.edit([](Document<TextFormat>& document) { document.content.lines = "void edit\n"; });
  EXPECT_EQ(first.handle()->read(), "void edit\n");
}

TEST_F(TwoViews, AMergeWithTheDiskIsPublishedToTheOtherView) {
  first.document.content.lines = "A\nb\nc\n";
  first.publish_changes();
  // The base is a, b, c; the view changed the first line and the disk now has another third line.
  // The changes do not touch, so the merge gives A, b, C, which still differs from the disk and so
  // counts as unsaved.
  ASSERT_TRUE(write_atomic(file, "a\nb\nC\n"));
  EXPECT_TRUE(first.edit([](Document<TextFormat>& document) { return document.merge_disk(); }));
  EXPECT_EQ(first.handle()->read(), "A\nb\nC\n");
  EXPECT_TRUE(first.document.has_unsaved_changes());
}

// The test format with a writer of its own that counts how often it writes content out.
struct CountedFormat : TextFormat {
  // The counter is static and shared by every view of this format across the tests, so a test
  // notes its value first and compares against that.
  struct Writer {
    static inline int stores = 0;
    std::string store(const Text& content) {
      ++stores;
      return TextFormat::store(content);
    }
  };
};
using CountedView = SharedDocument<CountedFormat>;

// The other view publishes "theirs"; then the late one changes to "mine" and
// publishes, too late to go in.
void publish_too_late(View& other, CountedView& late) {
  // Brings the other view in step first; otherwise its own publish would be held back and the late
  // view would not be late.
  other.take_handle_version();
  other.document.content.lines = "theirs\n";
  other.publish_changes();
  late.document.content.lines = "mine\n";
  late.publish_changes();
}

TEST_F(TwoViews, APollWithNothingChangedWritesNothingOutAndAStaleChangeIsTriedAgain) {
  CountedView view(Document<CountedFormat>(Text{"a\nb\nc\n", file}));
  // The fixture has opened this file already, so the text given here is dropped and the view
  // starts in step at the handle's version.
  view.attach(store.open(file, ""));
  const int stores = CountedFormat::Writer::stores;
  const std::uint64_t changes = view.changes();
  // Polling is meant to be cheap enough for every frame: without a change it neither writes
  // content out nor counts one.
  for (int frame = 0; frame < 3; ++frame) view.publish_pending();
  EXPECT_EQ(CountedFormat::Writer::stores, stores);
  EXPECT_EQ(view.changes(), changes);

  view.document.content.lines = "edited\n";
  view.publish_changes();
  EXPECT_EQ(CountedFormat::Writer::stores, stores + 1);
  EXPECT_EQ(view.changes(), changes + 1);
  EXPECT_EQ(view.handle()->read(), "edited\n");
  // The change went in with publish_changes, so nothing is left for the poll to do.
  view.publish_pending();
  EXPECT_EQ(CountedFormat::Writer::stores, stores + 1);

  // Another view writes; this one's next change cannot go in, nor can the poll's retry.
  publish_too_late(first, view);
  // The change is still pending, so the poll tries again, but the seen version is still behind and
  // the other view's text stays.
  view.publish_pending();
  EXPECT_EQ(view.handle()->read(), "theirs\n");
  // Adopting counts as a change and leaves nothing pending.
  ASSERT_TRUE(view.take_handle_version());
  // One for "edited", one for "mine" and one for the adopted text.
  EXPECT_EQ(view.changes(), changes + 3);
  const int adopted = CountedFormat::Writer::stores;
  view.publish_pending();
  EXPECT_EQ(CountedFormat::Writer::stores, adopted);
}

// A long text is read where the view keeps it, however often: never copied.
TEST_F(TwoViews, TheTextReadIsTheViewsOwn) {
  const std::string lines = "a line long enough to be kept apart from the string\n";
  View view(Document<TextFormat>(Text{lines, file}));
  EXPECT_EQ(view.text(), lines);
  // Both results exist until the comparison is over, so two separate copies could not have the
  // same address.
  EXPECT_EQ(view.text().data(), view.text().data());
}

// The frame after an edit reads the text the edit's publish wrote; a view opened
// clean reads its base text.
TEST_F(TwoViews, TheTextOfEachChangeIsWrittenOnceHoweverOftenItIsRead) {
  CountedView view(Document<CountedFormat>(Text{"a\nb\nc\n", file}));
  view.attach(store.open(file, ""));
  const int stores = CountedFormat::Writer::stores;
  EXPECT_EQ(view.text(), "a\nb\nc\n");
  // The view has no changes, so its base text can be handed out without calling the writer.
  EXPECT_EQ(CountedFormat::Writer::stores, stores);

  view.document.content.lines = "edited\n";
  view.publish_changes();
  for (int look = 0; look < 3; ++look) EXPECT_EQ(view.text(), "edited\n");
  // The single write comes from publish_changes; the three reads reuse its text.
  EXPECT_EQ(CountedFormat::Writer::stores, stores + 1);

  // A change that could not be published (another view wrote) is written when read.
  publish_too_late(first, view);
  EXPECT_EQ(view.text(), "mine\n");
  EXPECT_EQ(view.text(), "mine\n");
  // The held-back publish wrote nothing out itself. The first read of "mine" adds the second
  // write, and the next read reuses it. The other view has the plain format and does not count.
  EXPECT_EQ(CountedFormat::Writer::stores, stores + 2);
  ASSERT_TRUE(view.take_handle_version());
  // Adopting must also replace the text kept for reading, or "mine" would still be returned.
  EXPECT_EQ(view.text(), "theirs\n");
}

TEST(SharedDocument, AnUntitledViewWritesTheTextOfAChangeWhenFirstAskedForIt) {
  CountedView view(Document<CountedFormat>(Text{"a\n", std::nullopt}));
  const int stores = CountedFormat::Writer::stores;
  view.document.content.lines = "b\n";
  view.publish_changes();
  // Without a handle there is nowhere to publish to, so writing the text out waits until someone
  // reads it.
  EXPECT_EQ(CountedFormat::Writer::stores, stores);
  EXPECT_EQ(view.text(), "b\n");
  EXPECT_EQ(view.text(), "b\n");
  EXPECT_EQ(CountedFormat::Writer::stores, stores + 1);
}

TEST(SharedDocument, AnUntitledViewHasNothingToPublishOrAdopt) {
  View view(Document<TextFormat>(Text{"a\n", std::nullopt}));
  view.document.content.lines = "b\n";
  view.publish_changes();
  view.publish_over();
  EXPECT_FALSE(view.handle());
  // Version 0 stands for having seen none, as a handle's first text has version 1. A view without
  // a handle cannot be behind, so it counts as in step.
  EXPECT_EQ(view.seen_version(), 0u);
  EXPECT_TRUE(view.in_step());
  EXPECT_FALSE(view.take_handle_version());
  EXPECT_EQ(view.document.content.lines, "b\n");
}

TEST_F(TwoViews, AViewOpenedOnAHandleWithNewerTextTakesThatText) {
  first.document.content.lines = "a\nfirst\nc\n";
  first.publish_changes();
  // A third tab reads the file, which still holds the old text.
  const View third = open_view(store, file);
  EXPECT_EQ(third.document.content.lines, "a\nfirst\nc\n");
  EXPECT_EQ(third.handle()->read(), "a\nfirst\nc\n");
  // The late opener took the newer text without writing, so the version did not move.
  EXPECT_EQ(third.handle()->version(), 2u);
  EXPECT_TRUE(third.in_step());
  EXPECT_FALSE(third.document.has_unsaved_changes());
}

TEST(SharedDocument, AttachingAViewWithUnsavedOtherTextWritesNothingAndLeavesItOutOfStep) {
  const tavrin::test::ScratchFolder scratch;
  store::DocumentStore store;
  // The file itself is never written. Watching it works all the same, because the folder exists.
  const fs::path file = scratch.path() / "saved as.txt";
  const store::DocHandle handle = store.open(file, "what the other view holds\n");
  View view(Document<TextFormat>(Text{"mine\n", std::nullopt}));
  // Unsaved changes are what make attach keep the view's text. A clean view would take over the
  // handle's text instead.
  view.document.modified = true;
  // Besides joining the handle, this gives the untitled document the handle's path and a watcher.
  view.attach(handle);
  EXPECT_EQ(view.document.path, file);
  EXPECT_TRUE(view.document.watcher);
  EXPECT_EQ(handle.read(), "what the other view holds\n");
  EXPECT_EQ(handle.version(), 1u);
  EXPECT_FALSE(view.in_step());
  EXPECT_EQ(view.document.content.lines, "mine\n");
  // Its own edits stay out of the handle until the user chooses to overwrite.
  view.publish_changes();
  EXPECT_EQ(handle.read(), "what the other view holds\n");
  // The way out for a view that was attached out of step: its text replaces the handle's, and the
  // view is in step from then on.
  view.publish_over();
  EXPECT_EQ(handle.read(), "mine\n");
  EXPECT_TRUE(view.in_step());
}

TEST(SharedDocument, AttachingToAHandleThatHoldsTheViewsTextIsInStepAndWatchesTheNewFile) {
  const tavrin::test::ScratchFolder scratch;
  store::DocumentStore store;
  View view(Document<TextFormat>(Text{"mine\n", std::nullopt}));
  view.document.modified = true;
  const fs::path other = scratch.write("other.txt", "mine\n");
  // Saving under a new name writes the view's text into the file's handle first.
  const store::DocHandle handle = store.write(other, "mine\n");
  view.attach(handle);
  EXPECT_EQ(view.document.path, other);
  EXPECT_TRUE(view.in_step());
  // The text was the same on both sides, so attaching wrote nothing and the record is still at its
  // first version.
  EXPECT_EQ(handle.version(), 1u);
  ASSERT_TRUE(view.document.watcher);
  // A change on disk shows that the watcher follows the new file.
  ASSERT_TRUE(write_atomic(other, "changed\n"));
  EXPECT_TRUE(tavrin::test::eventually([&] { return view.document.watcher->take_change(); }));
}

TEST(DocHandle, OnlyOneOfTwoWritersAtTheSameVersionGetsThrough) {
  store::DocumentStore store;
  store::DocHandle handle = store.open("/songs/one.txt", "start\n");
  // Compares the version and writes as one step, and returns the version after the write: 1
  // matches, so the handle moves to 2. The second call still names 1 and gets nothing.
  EXPECT_EQ(handle.write_if_version(1, "first\n"), std::optional<std::uint64_t>(2));
  EXPECT_EQ(handle.write_if_version(1, "second\n"), std::nullopt);
  EXPECT_EQ(handle.read(), "first\n");
  // The same text at the current version writes nothing and keeps the version.
  EXPECT_EQ(handle.write_if_version(2, "first\n"), std::optional<std::uint64_t>(2));
  EXPECT_EQ(handle.version(), 2u);
}

TEST(SharedDocument, ViewsOnSeveralThreadsPublishWholeTextsIntoOneHandle) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", "start\n");
  store::DocumentStore store;
  const store::DocHandle handle = store.open(file, "start\n");
  constexpr int publishers = 3;
  constexpr int rounds = 200;
  std::vector<View> views;
  // All views are in the vector before a thread takes a reference to one, since a later push_back
  // could move them.
  for (int index = 0; index < publishers; ++index) {
    views.push_back(open_view(store, file));
  }
  // Every view, the reader's included, is opened before any thread publishes.
  View reader = open_view(store, file);
  std::atomic<bool> torn{false};
  std::atomic<int> adopted{0};
  {
    // A jthread joins when destroyed, so the end of this block waits for all threads and the
    // checks after it run alone.
    std::vector<std::jthread> threads;
    for (int index = 0; index < publishers; ++index) {
      threads.emplace_back([&view = views[static_cast<std::size_t>(index)], index] {
        for (int round = 0; round < rounds; ++round) {
          // 500 equal letters, then the round and a line end, such as 500 times b followed by 17.
          // A mix of two texts would show as a first differing character at some place other than
          // 500.
          view.document.content.lines = std::string(500, static_cast<char>('a' + index)) +
                                        std::to_string(round) + "\n";
          // Writes whatever version the handle is at, so no publisher is turned away by the
          // others.
          view.publish_over();
        }
      });
    }
    threads.emplace_back([&] {
      for (int round = 0; round < rounds; ++round) {
        if (reader.take_handle_version()) {
          ++adopted;
        }
        const std::string& lines = reader.document.content.lines;
        // Until the first adoption the reader may still hold the starting text, which does not
        // have the pattern.
        if (lines != "start\n" && lines.find_first_not_of(lines.front()) != 500) {
          torn = true;
        }
      }
    });
  }
  EXPECT_FALSE(torn);
  // Every call succeeds, also when there was nothing newer to take.
  EXPECT_EQ(adopted, rounds);
  EXPECT_GT(handle.version(), 1u);
  const std::string last = handle.read();
  ASSERT_FALSE(last.empty());
  EXPECT_NE(std::string("abc").find(last.front()), std::string::npos) << last;
  EXPECT_EQ(last.find_first_not_of(last.front()), 500u) << last;
}

TEST(SharedDocument, AViewOpenedWhileOthersPublishNeverWritesTheOlderFileText) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", "start\n");
  store::DocumentStore store;
  const store::DocHandle handle = store.open(file, "start\n");
  std::vector<View> views;
  for (int index = 0; index < 2; ++index) {
    views.push_back(open_view(store, file));
  }
  std::vector<View> late;
  {
    std::vector<std::jthread> threads;
    for (std::size_t index = 0; index < views.size(); ++index) {
      // The threads hold references into views. The main thread adds only to late, a separate
      // vector, so the referenced views do not move.
      threads.emplace_back([&view = views[index], index] {
        for (int round = 0; round < 100; ++round) {
          const std::string letter(1, static_cast<char>('a' + index));
          view.document.content.lines = tavrin::test::numbered(letter, round) + "\n";
          view.publish_over();
        }
      });
    }
    // Tabs opened meanwhile read the file, which still says "start".
    for (int round = 0; round < 20; ++round) {
      // Each new view reads "start" from the disk, finds newer text in the handle and takes it.
      // Were it to publish its file text instead, it would undo the other views' edits.
      late.push_back(open_view(store, file));
    }
  }
  const std::string last = handle.read();
  EXPECT_NE(last, "start\n");
  // The last write to the handle is the final one of one of the two threads, and both end with
  // round 99.
  EXPECT_TRUE(last.ends_with("99\n")) << last;
  for (const View& view : late) {
    EXPECT_FALSE(view.document.has_unsaved_changes());
  }
}

}  // namespace
}  // namespace morvane::shared
