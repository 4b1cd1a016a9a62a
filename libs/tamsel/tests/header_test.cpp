/*
 * Feeds single lines to a parser that starts from an empty or a given path, and checks both the
 * answer and the path left behind. Most go through `Parser::line`; `parse_header` and
 * `PathChanges` are used directly to look at a change before it is applied, and to build one that
 * no line would give.
 */
#include "tamsel/header.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel {
namespace {

using Path = std::vector<std::string>;

// Gives the expected value in the form that compares directly with the result of `line`.
ParsedLine header(std::size_t index) { return ParsedLine{ParsedLine::Header{index}}; }

TEST(HeaderTest, LinesWithoutLeadingHashAreTextAndKeptAsViews) {
  Parser parser;
  for (const std::string_view line : {"", "body", "  # indented", "\t#", "x # y"}) {
    const auto parsed = parser.line(line);
    ASSERT_TRUE(parsed.has_value()) << line;
    const auto* text = std::get_if<ParsedLine::Text>(&parsed->value);
    ASSERT_NE(text, nullptr) << line;
    // The same address and length, not merely equal text, show that nothing was copied.
    EXPECT_EQ(text->line.data(), line.data());
    EXPECT_EQ(text->line.size(), line.size());
  }
  EXPECT_TRUE(parser.path.empty());
}

TEST(HeaderTest, TitlesAreTrimmedOfUnicodeWhiteSpaceAndNeedNoSpaceAfterTheHashes) {
  struct Case {
    std::string line;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"#Songs", "Songs"},
      {"#   Songs   ", "Songs"},
      {"#\u3000Songs\u00A0\r", "Songs"},
      {"#", ""},
      {"# two  words ", "two  words"},
      {"#\xFF\xFE", "\xFF\xFE"},
  };
  for (const auto& c : cases) {
    // A new parser for each case, so that every title lands at index 0 with nothing before it.
    Parser parser;
    EXPECT_EQ(parser.line(c.line), header(0)) << c.line;
    EXPECT_EQ(parser.path, Path{c.title}) << c.line;
  }
}

TEST(HeaderTest, HeadingsReplaceCloseAndOpenLevelsOfThePath) {
  struct Case {
    std::string line;
    std::size_t index;
    Path path;
  };
  // From the open path A, B, level 1 drops both, level 2 drops B and level 3 drops none.
  const std::vector<Case> cases = {
      {"# C", 0, {"C"}},
      {"## C", 1, {"A", "C"}},
      {"### C", 2, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    Parser parser{{"A", "B"}};
    EXPECT_EQ(parser.line(c.line), header(c.index)) << c.line;
    EXPECT_EQ(parser.path, c.path) << c.line;
  }
}

TEST(HeaderTest, HeadingsTooDeepForThePathAreDepthErrors) {
  Parser deep{{"A", "B"}};
  // Level 4 needs three open headings and only two are; the path must come through the error
  // unchanged.
  EXPECT_EQ(deep.line("#### C"), std::unexpected(DepthError{}));
  EXPECT_EQ(deep.path, (Path{"A", "B"}));

  Parser empty;
  EXPECT_EQ(empty.line("## B"), std::unexpected(DepthError{}));
  // The refused line opened nothing, so this heading is the first entry; with it open, level 2
  // would fit but level 3 does not.
  EXPECT_EQ(empty.line("#A"), header(0));
  EXPECT_EQ(empty.line("### C"), std::unexpected(DepthError{}));
}

TEST(HeaderTest, ParseHeaderLeavesTheParserAloneUntilApplied) {
  Parser parser{{"A", "B", "C"}};
  auto changes = parse_header(parser, "##  D ");
  ASSERT_TRUE(changes.has_value());
  ASSERT_TRUE(changes->has_value());
  EXPECT_EQ((*changes)->title, "D");
  // Three open, less level 2, plus 1: B and C are to go.
  EXPECT_EQ((*changes)->drop_count, 2u);
  EXPECT_EQ(parser.path, (Path{"A", "B", "C"}));
  // `apply` can be called on an rvalue only, hence the move; it moves the title out into the path.
  EXPECT_EQ(std::move(**changes).apply(), 1u);
  EXPECT_EQ(parser.path, (Path{"A", "D"}));

  // Text is not an error: the outer value is there and the optional inside is empty.
  const auto text = parse_header(parser, " # text");
  ASSERT_TRUE(text.has_value());
  EXPECT_FALSE(text->has_value());
}

TEST(HeaderTest, ApplyNeverDropsMoreThanThePathHolds) {
  Parser parser{{"A"}};
  // `parse_header` asks for at most the whole path, so this one is built by hand; its 5 is cut to
  // 1.
  PathChanges changes(parser, "B", 5);
  EXPECT_EQ(std::move(changes).apply(), 0u);
  EXPECT_EQ(parser.path, Path{"B"});
}

}  // namespace
}  // namespace tamsel
