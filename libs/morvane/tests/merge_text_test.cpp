/*
 * Runs merge_text, a three-way merge by lines, over a table of base, ours and theirs, and compares
 * each result with the expected text or with std::nullopt where the sides collide. A second test
 * puts invalid UTF-8 in each of the three places in turn.
 */
#include "morvane/merge_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morvane {
namespace {

struct MergeCase {
  const char* name;
  std::string base;
  std::string ours;
  std::string theirs;
  // Empty means that the merge is refused, which differs from a merge whose result is an empty
  // text.
  std::optional<std::string> merged;
};

TEST(MergeText, CombinesSeparateChangesAndRefusesCollidingOnes) {
  const std::string base = "one\ntwo\nthree\nfour\nfive\nsix\nseven\n";
  // In the last case the sides change different lines, but no unchanged line separates them, so
  // the merge is refused.
  const std::vector<MergeCase> cases = {
      {"changes far apart", base, "ONE\ntwo\nthree\nfour\nfive\nsix\nseven\n",
       "one\ntwo\nthree\nfour\nfive\nsix\nSEVEN\n", "ONE\ntwo\nthree\nfour\nfive\nsix\nSEVEN\n"},
      {"a line added and another removed", base, "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n",
       "two\nthree\nfour\nfive\nsix\nseven\n", "two\nthree\nfour\nfive\nsix\nseven\neight\n"},
      {"only theirs changed", base, base, "one\ntwo\nTHREE\nfour\nfive\nsix\nseven\n",
       "one\ntwo\nTHREE\nfour\nfive\nsix\nseven\n"},
      {"the same change on both sides", base, "one\ntwo\n3\nfour\nfive\nsix\nseven\n",
       "one\ntwo\n3\nfour\nfive\nsix\nseven\n", "one\ntwo\n3\nfour\nfive\nsix\nseven\n"},
      {"one line changed two ways", base, "one\ntwo\nthree\nFOUR\nfive\nsix\nseven\n",
       "one\ntwo\nthree\nvier\nfive\nsix\nseven\n", std::nullopt},
      {"different lines added at one place", "a\nb\n", "a\nmine\nb\n", "a\ntheirs\nb\n",
       std::nullopt},
      {"an empty base", "", "", "new\n", "new\n"},
      {"non-ASCII text", "café\n-\n-\nthé\n", "CAFÉ\n-\n-\nthé\n", "café\n-\n-\nTHÉ\n",
       "CAFÉ\n-\n-\nTHÉ\n"},
      {"changes on neighbouring lines collide", "one\ntwo\n", "ONE\ntwo\n", "one\nTWO\n",
       std::nullopt},
  };
  for (const MergeCase& merge : cases) {
    EXPECT_EQ(merge_text(merge.base, merge.ours, merge.theirs), merge.merged) << merge.name;
  }
}

TEST(MergeText, AnyInputThatIsNotUtf8GivesNothing) {
  const std::string valid = "a\nb\n";
  // The byte 0xC3 opens a two-byte sequence, and "(" is not a continuation byte.
  const std::string invalid = "a\n\xc3(\n";
  EXPECT_EQ(merge_text(invalid, valid, valid), std::nullopt);
  EXPECT_EQ(merge_text(valid, invalid, valid), std::nullopt);
  EXPECT_EQ(merge_text(valid, valid, invalid), std::nullopt);
  // The control: with three valid texts the merge succeeds, so the refusals above come from the
  // bad bytes.
  EXPECT_EQ(merge_text(valid, valid, valid), valid);
}

}  // namespace
}  // namespace morvane
