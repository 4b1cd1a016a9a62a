#include "ostrel/track/format/tokens.hpp"

#include <gtest/gtest.h>

#include "ostrel/track/format/rename.hpp"

namespace ostrel::track::format {
namespace {

using Texts = std::vector<std::string_view>;

TEST(SplitDirectivesTest, CutsAtEveryAtFollowedByALetter) {
  const std::pair<const char*, Texts> cases[] = {
      {"@volume 0.5 @pan -0.2", {"volume 0.5", "pan -0.2"}},
      {"@mute @solo", {"mute", "solo"}},
      {"@wave sine@2", {"wave sine@2"}},
      {"@ @x", {"x"}},
      {"@5", {}},
      {"", {}},
      {"lead in @a", {"a"}},
      {"@text \"mail@home\"", {"text \"mail", "home\""}},
      {"@a\u3000@b", {"a", "b"}},
      {"@", {}},
      {"@Z", {"Z"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(split_directives(line), expected) << line;
}

TEST(WordStreamTest, TakesPeeksAndJoinsTheRest) {
  WordStream words("a \u00A0b\tc  d");
  EXPECT_EQ(words.peek(), "a");
  EXPECT_EQ(words.next(), "a");
  EXPECT_EQ(words.next(), "b");
  EXPECT_EQ(words.take_rest_joined(), "c d");
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(words.next(), std::nullopt);
  EXPECT_EQ(words.peek(), std::nullopt);
}

TEST(RenameTest, ReplacesOnlyNamesThatAreKeys) {
  const RenameMap renames{{"lead", "lead2"}, {"pad", "warm"}};
  std::string name = "lead";
  rename(name, renames);
  EXPECT_EQ(name, "lead2");
  std::string other = "bass";
  rename(other, renames);
  EXPECT_EQ(other, "bass");
  std::optional<std::string> unset;
  rename(unset, renames);
  EXPECT_EQ(unset, std::nullopt);
  std::optional<std::string> set = "pad";
  rename(set, renames);
  EXPECT_EQ(set, "warm");
  std::string kept = "lead";
  rename(kept, {});
  EXPECT_EQ(kept, "lead");
}

}  // namespace
}  // namespace ostrel::track::format
