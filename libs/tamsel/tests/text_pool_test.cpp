/*
 * Checks that a pool gives equal texts one shared storage and different texts their own, and that
 * texts compare by content. The source string is overwritten between the calls, so a result that
 * pointed into it would fail.
 */
#include "tamsel/text_pool.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tamsel::SharedText;
using tamsel::TextPool;

TEST(TextPoolTest, EqualTextsShareOneCopyAndOthersGetTheirOwn) {
  TextPool pool;
  std::string read = "kick";
  const SharedText first = pool.share(read);
  read = "snare";
  const SharedText other = pool.share(read);
  read = "kick";  // asked again after another, as drum notes alternate
  const SharedText again = pool.share(read);
  read.clear();
  EXPECT_EQ(first, "kick");
  EXPECT_EQ(other, "snare");
  EXPECT_TRUE(again.shares(first));
  EXPECT_FALSE(other.shares(first));
  EXPECT_TRUE(pool.share("snare").shares(other));
}

TEST(TextPoolTest, TheEmptyTextHoldsNothing) {
  TextPool pool;
  const SharedText empty = pool.share("");
  EXPECT_TRUE(empty.empty());
  // Sharing means common storage, so two empty texts, which hold none, do not share although they
  // are equal.
  EXPECT_FALSE(empty.shares(pool.share("")));
}

TEST(SharedTextTest, OrdersAsItsText) {
  EXPECT_LT(SharedText("bass"), SharedText("drums"));
  EXPECT_EQ(SharedText("lead") <=> SharedText("lead"), std::strong_ordering::equal);
  EXPECT_GT(SharedText("a"), SharedText());
}

}  // namespace
