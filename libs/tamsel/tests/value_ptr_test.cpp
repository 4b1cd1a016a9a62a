/*
 * Checks an optional value that is created on the first edit, copied in depth and compared by
 * content. An absent value counts as equal to a default one, so code that compares need not care
 * whether an edit has happened.
 */
#include "tamsel/value_ptr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Extra {
  std::vector<int> values;
  std::string name;

  bool operator==(const Extra&) const = default;
};

using tamsel::ValuePtr;

TEST(ValuePtrTest, HoldsNothingUntilEditedAndThenAValueAtItsDefaults) {
  ValuePtr<Extra> extra;
  EXPECT_FALSE(extra);
  Extra& made = extra.edit();
  ASSERT_TRUE(extra);
  EXPECT_EQ(made, Extra{});
  made.name = "kept";
  // A second edit returns the value already held; a fresh one would have lost the name.
  EXPECT_EQ(extra.edit().name, "kept");
  extra.reset();
  EXPECT_FALSE(extra);
}

TEST(ValuePtrTest, ACopyHoldsAValueOfItsOwn) {
  ValuePtr<Extra> original(Extra{{1, 2}, "a"});
  ValuePtr<Extra> copy = original;
  copy.edit().values.push_back(3);
  EXPECT_EQ(original->values, (std::vector<int>{1, 2}));
  EXPECT_EQ(copy->values, (std::vector<int>{1, 2, 3}));
  // Equal contents could hide shared storage, so the addresses are compared too.
  EXPECT_NE(&*copy, &*original);

  // Assigned over a held value, and over none, and from none.
  ValuePtr<Extra> held(Extra{{9}, "b"});
  held = original;
  EXPECT_EQ(*held, *original);
  ValuePtr<Extra> none;
  none = original;
  EXPECT_EQ(*none, *original);
  held = ValuePtr<Extra>();
  EXPECT_FALSE(held);
  const ValuePtr<Extra>& same = original;
  // Assigning an object to itself through another name must not drop the value before copying it.
  original = same;
  EXPECT_EQ(original->name, "a");
}

TEST(ValuePtrTest, ComparesWhatIsHeldWithNothingEqualToTheDefaults) {
  const ValuePtr<Extra> none;
  // This one does hold a value, unlike none, yet both must compare equal in either order.
  const ValuePtr<Extra> defaults{Extra{}};
  const ValuePtr<Extra> named{Extra{{}, "a"}};
  EXPECT_EQ(none, ValuePtr<Extra>());
  EXPECT_EQ(none, defaults);
  EXPECT_EQ(defaults, none);
  EXPECT_NE(none, named);
  EXPECT_NE(named, none);
  EXPECT_EQ(named, ValuePtr<Extra>(Extra{{}, "a"}));
  EXPECT_NE(named, ValuePtr<Extra>(Extra{{}, "b"}));
}

}  // namespace
