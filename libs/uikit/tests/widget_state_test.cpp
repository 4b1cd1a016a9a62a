/*
 * Checks what widgets rely on between frames: ids that depend on the order of their parts, a store
 * keyed by id and value type together, and a current context that follows the latest make_current
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "uikit/context.hpp"
#include "uikit/widget_id.hpp"
#include "uikit/widget_memory.hpp"

namespace uikit {
namespace {

TEST(WidgetId, PartsCombineInOrder) {
  const WidgetId tree = WidgetId::of("tree");
  EXPECT_EQ(tree, WidgetId::of("tree"));
  EXPECT_NE(tree, WidgetId::of("tree "));
  EXPECT_NE(tree.with("a").with("b"), tree.with("b").with("a"));
  EXPECT_EQ(tree.with(std::uint64_t{7}), tree.with(std::uint64_t{7}));
  // Both numbers share their low 32 bits, so an id that cut the number short would fail here.
  EXPECT_NE(tree.with(std::uint64_t{7}), tree.with(std::uint64_t{1} << 32 | 7));
}

TEST(WidgetMemory, ValuesAreKeptByIdAndType) {
  WidgetMemory memory;
  const WidgetId id = WidgetId::of("row");
  memory.set(id, true);
  memory.set(id, std::string{"name"});
  ASSERT_NE(memory.get<bool>(id), nullptr);
  EXPECT_TRUE(*memory.get<bool>(id));
  EXPECT_EQ(*memory.get<std::string>(id), "name");
  EXPECT_EQ(memory.get<int>(id), nullptr);
  memory.remove<bool>(id);
  EXPECT_EQ(memory.get<bool>(id), nullptr);
  EXPECT_EQ(memory.get_or_insert(id, 3), 3);
  // The 3 is ignored because a value exists; the assignment goes through the returned reference
  // into the store.
  memory.get_or_insert(id, 3) = 4;
  EXPECT_EQ(*memory.get<int>(id), 4);
}

TEST(Context, TheNewestMadeCurrentIsSeenAndFramesAreCounted) {
  Context first;
  Context second;
  second.make_current();
  EXPECT_EQ(&current(), &second);
  second.input().push_text("x");
  second.begin_frame();
  EXPECT_EQ(second.frame_number(), 1u);
  EXPECT_FALSE(second.input().has_text());
  first.make_current();
  EXPECT_EQ(&current(), &first);
}

}  // namespace
}  // namespace uikit
