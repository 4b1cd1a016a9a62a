/*
 * Checks word completion on small texts, from collecting and matching words up to the state behind
 * the suggestions. Pure functions are tested on literal cases; WordIndex is carried through a
 * series of edits and compared with a fresh collection; Suggest is driven by refresh and accept,
 * with its fields read or set directly. Positions are characters, which the cases with accents and
 * emoji tell apart from bytes.
 */
#include "kestrune/completion.hpp"
#include "kestrune/suggest.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::completion::WordCount;
using kestrune::completion::WordIndex;
using kestrune::completion::WordList;
namespace completion = kestrune::completion;

TEST(CollectWords, RanksByCountThenWord) {
  struct Case {
    const char* text;
    WordList expected;
  };
  // "ab" is missing from the first result although it occurs twice, and so is the "t" of "don't":
  // such short words are not collected, while "x2y" is. Equal counts are ordered by word, with the
  // accented ones after the plain letters.
  const Case cases[] = {
      {"ab ab abc", {{"abc", 1}}},
      {"gamma beta alpha beta", {{"beta", 2}, {"alpha", 1}, {"gamma", 1}}},
      {"Über über x2y a_b_c don't", {{"a_b_c", 1}, {"don", 1}, {"x2y", 1}, {"Über", 1}, {"über", 1}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(completion::collect_words(c.text), c.expected) << c.text;
}

TEST(CurrentWord, FindsTheRunAroundThePosition) {
  struct Case {
    const char* text;
    std::size_t position;
    std::size_t start;
    std::size_t end;
  };
  // The emoji is one character but four bytes: in the fifth case the word starts at character 2,
  // which is byte 6.
  const Case cases[] = {
      {"say notwork now", 7, 4, 11},  // inside a word: the whole word
      {"a  b", 2, 2, 2},               // between two separators
      {"a  word", 3, 3, 7},            // after a space, before a word
      {"x\nhello", 99, 2, 7},          // past the end: clamped
      {"é\U0001F3B5ab", 2, 2, 4},     // characters, not bytes
      {"\xF0\x9F\x8E\xB5wörd", 3, 1, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(completion::current_word(c.text, c.position), std::pair(c.start, c.end)) << c.text << " " << c.position;
  }
}

// "ñ" takes two bytes, so character 2 starts at byte 3 and the text is 4 bytes long.
TEST(CharToByte, MapsPastTheEndToTheLength) {
  EXPECT_EQ(completion::char_to_byte("añb", 2), 3u);
  EXPECT_EQ(completion::char_to_byte("añb", 3), 4u);
  EXPECT_EQ(completion::char_to_byte("añb", 40), 4u);
}

// "note" equals the typed word but counts two uses, so it stays; "alpha" with a single use is the
// typed word itself. "Note" fails on case, "no" is too short.
TEST(Matches, KeepsLongerWordsAndRepeatedEqualOnes) {
  const WordList words{{"note", 2}, {"notes", 1}, {"Note", 1}, {"no", 1}, {"alpha", 1}};
  std::vector<std::string> found;
  for (const WordCount* entry : completion::matches(words, "note")) found.push_back(entry->word);
  EXPECT_EQ(found, (std::vector<std::string>{"note", "notes"}));
  EXPECT_TRUE(completion::matches({{"alpha", 1}}, "alpha").empty());
}

// "notes" goes because "note" already leads to it, and "no" because it is what was typed.
// "notation" continues neither "note" nor "node" and stays.
TEST(NextStep, OffersTheShortestOfEachFamily) {
  WordList candidates{{"note", 3}, {"notes", 2}, {"node", 1}, {"notation", 1}, {"no", 1}};
  completion::next_step(candidates, "no");
  EXPECT_EQ(candidates, (WordList{{"note", 3}, {"node", 1}, {"notation", 1}}));
}

// With two candidates, "alpha" and "alps", there is no single ending to offer, and a fully typed
// word has nothing left.
TEST(Remainder, NeedsOneLongerCandidate) {
  EXPECT_EQ(completion::remainder({{"alpha", 1}}, "al"), "pha");
  EXPECT_EQ(completion::remainder({{"alpha", 1}}, "alpha"), std::nullopt);
  EXPECT_EQ(completion::remainder({{"alpha", 1}, {"alps", 1}}, "al"), std::nullopt);
  EXPECT_EQ(completion::current_prefix("x foo_ba", 8), "foo_ba");
  EXPECT_EQ(completion::current_prefix("x foo ", 6), "");
}

// The index must answer exactly what collecting all the words again would.
TEST(WordIndex, FollowsEditsLikeAFreshCollection) {
  // Neighbouring versions differ in ways that strain an incremental update: a word grows, a final
  // line break appears, two words join, lines are inserted, everything is replaced, and the text
  // is emptied and filled again.
  const std::vector<std::string> versions{
      "alpha beta\ngamma beta",
      "alpha betaX\ngamma beta",
      "alpha beta\ngamma beta\n",
      "alphabeta\ngamma beta",
      "alpha\n\nbet gamma beta alpha",
      "xyz",
      "",
      "alpha beta\ngamma beta",
  };
  WordIndex index;
  index.rebuild(versions.front());
  // Starts at 1 because rebuild already took the first version. The same index goes through every
  // step, so an error left by one sync shows up in later ones.
  for (std::size_t i = 1; i < versions.size(); ++i) {
    index.sync(versions[i]);
    EXPECT_EQ(index.list(), completion::collect_words(versions[i])) << versions[i];
    const WordList collected = completion::collect_words(versions[i]);
    // The empty string is included to compare the two when nothing has been typed.
    for (const char* word : {"al", "alpha", "be", "beta", "g", ""}) {
      WordList expected;
      for (const WordCount* entry : completion::matches(collected, word)) {
        expected.push_back(*entry);
      }
      EXPECT_EQ(index.matches(word), expected) << versions[i] << " / " << word;
    }
  }
}

WordIndex index_of(std::string_view text) {
  WordIndex index;
  index.rebuild(text);
  return index;
}

TEST(Suggest, RefreshOffersTheGhostOfTheOnlyCandidate) {
  kestrune::suggest::Suggest suggest;
  const std::string text = "alpha al";
  suggest.refresh(text, 8, index_of(text));
  ASSERT_TRUE(suggest.shown);
  EXPECT_EQ(suggest.ghost(), "pha");
  EXPECT_FALSE(suggest.is_list());

  const std::string typed = "alpha alpha";
  // The index holds "alpha" once, the word being typed, so there is nothing to suggest. Indexing
  // `typed` would count it twice.
  suggest.refresh(typed, 11, index_of("alpha"));
  EXPECT_FALSE(suggest.shown);
  EXPECT_TRUE(suggest.candidates.empty());
}

TEST(Suggest, SelectionCarriesOverClampedAndSuppressionHides) {
  kestrune::suggest::Suggest suggest;
  const std::string text = "nab nac nad nae n";
  const WordIndex words = index_of(text);
  suggest.refresh(text, 17, words);
  ASSERT_EQ(suggest.candidates.size(), 4u);
  // The last of the four candidates. Typing "a" leaves the same four, so the selection has to
  // survive the refresh.
  suggest.selected = 3;
  const std::string longer = text + "a";
  suggest.refresh(longer, 18, words);
  EXPECT_EQ(suggest.selected, 3u);
  suggest.refresh(text + "ad", 19, words);  // "nad": only "nad" itself, once: nothing
  EXPECT_FALSE(suggest.shown);
  // The next refresh uses the same text and position as the one that kept the selection, so only
  // the flag can hide the list.
  suggest.suppressed = true;
  suggest.refresh(longer, 18, words);
  EXPECT_FALSE(suggest.shown);
}

TEST(Suggest, CutsToEightCandidates) {
  std::string text;
  // Makes twelve words, "woa" to "wol", with equal counts; the cut therefore keeps the first eight
  // in word order, up to "woh".
  for (char c = 'a'; c <= 'l'; ++c) text += std::string("wo") + c + " ";
  text += "w";
  kestrune::suggest::Suggest suggest;
  suggest.refresh(text, text.size(), index_of(text));
  ASSERT_EQ(suggest.candidates.size(), 8u);
  EXPECT_EQ(suggest.candidates.front().word, "woa");
  EXPECT_EQ(suggest.candidates.back().word, "woh");
}

TEST(Suggest, AcceptReplacesTheWholeWord) {
  kestrune::suggest::Suggest suggest;
  // Set directly, without refresh, so the candidate need not match what stands before the caret.
  suggest.candidates = {{"network", 1}};
  std::string text = "a notwork b";
  // Position 5 is inside "notwork", which spans 2..9. The whole word is replaced, and the result
  // is the caret after the new one, 2 + 7 = 9.
  EXPECT_EQ(suggest.accept(text, 5), 9u);
  EXPECT_EQ(text, "a network b");
  // An index beyond the single candidate accepts nothing.
  suggest.selected = 4;
  EXPECT_EQ(suggest.accept(text, 5), std::nullopt);
}

}  // namespace
