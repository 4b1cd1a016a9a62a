/*
 * Checks the naming helpers of tavrin::editing: whether two paths mean the same source, which
 * number a new name gets and which strings pass as plain names. The tests call free functions with
 * literal input and share no state.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "tavrin/edit/names.hpp"

namespace tavrin::editing {
namespace {

TEST(EditNames, SameSourceByComponentsEndingOrFileName) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"music/lib/drums.track", "drums.track", true},   // a ends with b
      {"drums.track", "music/lib/drums.track", true},   // the same file name
      {"songs/drums.track", "ums.track", false},        // whole components only
      {"a/x.track", "b/x.track", true},
      {"a/x.track", "a/y.track", false},
      {"a//./x.track", "a/x.track", true},
      {"/data/music/lib/songs.track", "lib/songs.track", true},
      {"..", "/", true},  // neither has a file name
      {"a/..", "a", false},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(same_source(a, b), same) << a << " / " << b;
}

// The predicate says that bass_2 is taken, so counting starts at 2, passes over it and stops at
// bass_3.
TEST(EditNames, NumberedNamesTakeTheFirstFreeNumberFromTheFirstGiven) {
  EXPECT_EQ(numbered_name("bass", "_", 2, "bass_copy", [](const std::string& name) { return name == "bass_2"; }),
            "bass_3");
}

TEST(EditNames, PlainNamesHoldNoWhiteSpace) {
  for (const std::string name : {"lead", "l\u00e9ad", "a-b"}) EXPECT_TRUE(is_plain_name(name)) << name;
  // The last two hold white space outside ASCII, which a check for ASCII blanks alone would
  // accept.
  for (const std::string name : {"", " ", "lead bass", "lead\t", "no\u00a0break", "em\u2003space"}) {
    EXPECT_FALSE(is_plain_name(name)) << name;
  }
}

}  // namespace
}  // namespace tavrin::editing
