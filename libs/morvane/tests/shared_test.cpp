#include "morvane/shared.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "morvane/write_atomic.hpp"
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
  const std::string bytes = tavrin::test::read_file(file);
  View view(Document<TextFormat>(Text{bytes, file}));
  view.attach(store.open(file, bytes));
  return view;
}

class TwoViews : public ::testing::Test {
 protected:
  tavrin::test::ScratchFolder scratch;
  fs::path file = scratch.write("song.txt", "a\nb\nc\n");
  store::DocumentStore store;
  View first = open_view(store, file);
  View second = open_view(store, file);
};

TEST_F(TwoViews, ShareOneHandleAndStartInStep) {
  ASSERT_TRUE(first.handle() && second.handle());
  EXPECT_EQ(*first.handle(), *second.handle());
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
  second.publish_changes();
  EXPECT_EQ(second.handle()->read(), "a\nfirst\nc\n");
  EXPECT_EQ(second.handle()->version(), 2u);
  EXPECT_EQ(second.seen_version(), 1u);
  EXPECT_FALSE(second.in_step());
  EXPECT_EQ(second.document.content.lines, "a\nb\nsecond\n");
}

TEST_F(TwoViews, AdoptingTheOtherViewsTextBringsAViewBackInStepAndClean) {
  first.document.content.lines = "a\nfirst\nc\n";
  first.publish_changes();
  second.document.content.lines = "a\nb\nsecond\n";
  second.document.modified = true;
  ASSERT_TRUE(second.take_handle_version());
  EXPECT_EQ(second.document.content, (Text{"a\nfirst\nc\n", file}));
  EXPECT_EQ(second.document.base_text, "a\nfirst\nc\n");
  EXPECT_FALSE(second.document.has_unsaved_changes());
  EXPECT_EQ(second.seen_version(), 2u);
  EXPECT_TRUE(second.in_step());
  // In step again, its next edit is published.
  second.document.content.lines = "a\nfirst\nsecond\n";
  second.publish_changes();
  EXPECT_EQ(first.handle()->read(), "a\nfirst\nsecond\n");
  EXPECT_EQ(first.handle()->version(), 3u);
  EXPECT_FALSE(first.in_step());
}

TEST_F(TwoViews, PublishingOverReplacesWhatTheOtherViewWrote) {
  first.document.content.lines = "first\n";
  first.publish_changes();
  second.document.content.lines = "second\n";
  second.publish_over();
  EXPECT_EQ(first.handle()->read(), "second\n");
  EXPECT_EQ(first.handle()->version(), 3u);
  EXPECT_TRUE(second.in_step());
  EXPECT_FALSE(first.in_step());
}

TEST_F(TwoViews, PublishingTheTextTheHandleHoldsMovesNoVersion) {
  first.publish_changes();
  first.publish_over();
  EXPECT_EQ(first.handle()->version(), 1u);
  first.document.content.lines = "a\nb\nc\nd\n";
  first.publish_changes();
  second.document.content.lines = "a\nb\nc\nd\n";
  ASSERT_TRUE(second.take_handle_version());
  second.publish_changes();
  EXPECT_EQ(second.handle()->version(), 2u);
}

TEST_F(TwoViews, ATextThatDoesNotLoadIsNotAdopted) {
  first.document.content.lines = "broken\n";
  first.publish_changes();
  second.document.content.lines = "mine\n";
  EXPECT_FALSE(second.take_handle_version());
  EXPECT_EQ(second.document.content.lines, "mine\n");
  EXPECT_EQ(second.seen_version(), 1u);
}

TEST_F(TwoViews, ContentWhoseTextIsNotUtf8IsNeverPublished) {
  first.document.content.lines = "a\n\xff\n";
  first.publish_changes();
  EXPECT_EQ(first.handle()->read(), "a\nb\nc\n");
  EXPECT_EQ(first.handle()->version(), 1u);
}

TEST_F(TwoViews, AReloadInsideAnEditPublishesTheDiskText) {
  scratch.write("song.txt", "from disk\n");
  const auto reloaded = first.edit([](Document<TextFormat>& document) { return document.reload(); });
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(first.handle()->read(), "from disk\n");
  EXPECT_EQ(first.seen_version(), 2u);
  ASSERT_TRUE(second.take_handle_version());
  EXPECT_EQ(second.document.content.lines, "from disk\n");
}

TEST_F(TwoViews, AFailedOperationInsideAnEditStillPublishes) {
  first.document.content.lines = "edited\n";
  fs::remove(file);
  const auto reloaded = first.edit([](Document<TextFormat>& document) { return document.reload(); });
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(first.handle()->read(), "edited\n");
  first.edit([](Document<TextFormat>& document) { document.content.lines = "void edit\n"; });
  EXPECT_EQ(first.handle()->read(), "void edit\n");
}

TEST_F(TwoViews, AMergeWithTheDiskIsPublishedToTheOtherView) {
  first.document.content.lines = "A\nb\nc\n";
  first.publish_changes();
  ASSERT_TRUE(write_atomic(file, "a\nb\nC\n"));
  EXPECT_TRUE(first.edit([](Document<TextFormat>& document) { return document.merge_disk(); }));
  EXPECT_EQ(first.handle()->read(), "A\nb\nC\n");
  EXPECT_TRUE(first.document.has_unsaved_changes());
}

TEST(SharedDocument, AnUntitledViewHasNothingToPublishOrAdopt) {
  View view(Document<TextFormat>(Text{"a\n", std::nullopt}));
  view.document.content.lines = "b\n";
  view.publish_changes();
  view.publish_over();
  EXPECT_FALSE(view.handle());
  EXPECT_EQ(view.seen_version(), 0u);
  EXPECT_TRUE(view.in_step());
  EXPECT_FALSE(view.take_handle_version());
  EXPECT_EQ(view.document.content.lines, "b\n");
}

TEST(SharedDocument, AttachingAViewWithOtherTextWritesItIntoTheHandle) {
  const tavrin::test::ScratchFolder scratch;
  store::DocumentStore store;
  const fs::path file = scratch.path() / "saved as.txt";
  const store::DocHandle handle = store.open(file, "what the other view holds\n");
  View view(Document<TextFormat>(Text{"mine\n", std::nullopt}));
  view.attach(handle);
  EXPECT_EQ(view.document.path, file);
  EXPECT_EQ(handle.read(), "mine\n");
  EXPECT_EQ(handle.version(), 2u);
  EXPECT_EQ(view.seen_version(), 2u);

  // Attaching to another file releases the first handle and watches the new file.
  const fs::path other = scratch.write("other.txt", "other\n");
  view.attach(store.open(other, "other\n"));
  EXPECT_EQ(view.document.path, other);
  EXPECT_EQ(view.handle()->read(), "mine\n");
  EXPECT_EQ(handle.read(), "mine\n");
  ASSERT_TRUE(view.document.watcher);
  ASSERT_TRUE(write_atomic(other, "changed\n"));
  EXPECT_TRUE(tavrin::test::eventually([&] { return view.document.watcher->take_change(); }));
}

TEST(SharedDocument, ViewsOnSeveralThreadsPublishWholeTextsIntoOneHandle) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", "start\n");
  store::DocumentStore store;
  const store::DocHandle handle = store.open(file, "start\n");
  constexpr int publishers = 3;
  constexpr int rounds = 200;
  std::vector<View> views;
  for (int index = 0; index < publishers; ++index) {
    views.push_back(open_view(store, file));
  }
  std::atomic<bool> torn{false};
  std::atomic<int> adopted{0};
  {
    std::vector<std::jthread> threads;
    for (int index = 0; index < publishers; ++index) {
      threads.emplace_back([&view = views[static_cast<std::size_t>(index)], index] {
        for (int round = 0; round < rounds; ++round) {
          view.document.content.lines = std::string(500, static_cast<char>('a' + index)) +
                                        std::to_string(round) + "\n";
          view.publish_over();
        }
      });
    }
    threads.emplace_back([&, reader = open_view(store, file)]() mutable {
      for (int round = 0; round < rounds; ++round) {
        if (reader.take_handle_version()) {
          ++adopted;
        }
        const std::string& lines = reader.document.content.lines;
        if (lines != "start\n" && lines.find_first_not_of(lines.front()) != 500) {
          torn = true;
        }
      }
    });
  }
  EXPECT_FALSE(torn);
  EXPECT_EQ(adopted, rounds);
  EXPECT_GT(handle.version(), 1u);
  const std::string last = handle.read();
  ASSERT_FALSE(last.empty());
  EXPECT_NE(std::string("abc").find(last.front()), std::string::npos) << last;
  EXPECT_EQ(last.find_first_not_of(last.front()), 500u) << last;
}

}  // namespace
}  // namespace morvane::shared
