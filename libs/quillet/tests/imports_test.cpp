/*
 * Checks how the body of an '# Imports' section turns into `Import` values, and how faults in it
 * are worded and placed. A single line goes through `parse_section_line`, whose result has two
 * layers: the outer one carries an error, the inner one is empty for a blank line.
 * `parse_imports_section` also takes the document line of the first line, and
 * `check_imports_section` adds an optional heading line and the nested blocks. Message texts are
 * compared exactly.
 */
#include "quillet/imports.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::imports {
namespace {

using Lines = TextLines;

TEST(ImportsSectionLineTest, AcceptedLines) {
  struct Case {
    std::string line;
    Import import;
  };
  // The first word is the path even when it is `as`, and the word after `as` is the alias even
  // when it is `refresh`: 'a.track as refresh' yields the alias 'refresh' and leaves the flag
  // false. Bytes that are not valid UTF-8 pass through unchanged.
  const std::vector<Case> cases = {
      {"lib/strings.track as str", {"lib/strings.track", "str", false}},
      {"  a.track  refresh ", {"a.track", std::nullopt, true}},
      {"a.track as refresh", {"a.track", "refresh", false}},
      {"a.track refresh as x", {"a.track", "x", true}},
      {"as as x", {"as", "x", false}},
      {"std:drums", {"std:drums", std::nullopt, false}},
      {"\xFF.track as \xFE", {"\xFF.track", "\xFE", false}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_section_line(c.line);
    ASSERT_TRUE(parsed.has_value()) << c.line;
    ASSERT_TRUE(parsed->has_value()) << c.line;
    EXPECT_EQ(**parsed, c.import) << c.line;
  }
  const auto blank = parse_section_line(" \t\u3000");
  ASSERT_TRUE(blank.has_value());
  EXPECT_FALSE(blank->has_value());
}

TEST(ImportsSectionLineTest, RefusedLinesQuoteTheTrimmedLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  // Keywords are case-sensitive. In 'as x' the leading `as` has already been taken as the path, so
  // 'x' is the token that fails.
  const std::vector<Case> cases = {
      {" a.track as ", "'as' needs an alias after it in import line 'a.track as'"},
      {"a.track as x as y", "'as' given twice in import line 'a.track as x as y'"},
      {"a.track refresh refresh", "'refresh' given twice in import line 'a.track refresh refresh'"},
      {"a.track Refresh", "unknown token 'Refresh' in import line 'a.track Refresh'"},
      {"as x", "unknown token 'x' in import line 'as x'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_section_line(c.line);
    ASSERT_FALSE(parsed.has_value()) << c.line;
    EXPECT_EQ(parsed.error().message(), c.message);
  }
  EXPECT_EQ(ImportsError{ImportsError::Block{"more"}}.message(),
            "'# Imports' takes no '## more' block, only 'path [as Alias] [refresh]' lines");
}

TEST(ImportsSectionTest, LinesAreNumberedFromTheFirstLineBlankOnesIncluded) {
  const auto imports = parse_imports_section(Lines{"a.track", "", "b.track as b"}, 5);
  ASSERT_TRUE(imports.has_value());
  EXPECT_EQ(*imports, (std::vector<Import>{{"a.track", std::nullopt, false}, {"b.track", "b", false}}));

  const auto failed = parse_imports_section(Lines{"a.track", "", "b.track bogus", "c.track as"}, 5);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "line 7: unknown token 'bogus' in import line 'b.track bogus'");
  ASSERT_NE(failed.error().get_if<ParseError::SectionAt>(), nullptr);
}

TEST(ImportsSectionTest, NestedBlocksAreRefusedAtTheirHeadingEvenWithGoodLines) {
  const std::vector<Instance> nested = {Instance{"more", {"x.track"}, {}, 9}, Instance{"other", {}, {}, 11}};
  const auto at = check_imports_section(Lines{"a.track"}, 3, 8, nested);
  ASSERT_FALSE(at.has_value());
  EXPECT_EQ(at.error().message(),
            "line 8: '# Imports' takes no '## more' block, only 'path [as Alias] [refresh]' lines");
  // The line itself is bad too, but a line fault would come back as `SectionAt`. Getting `Section`
  // shows that nested blocks are refused first, here without a heading line to name.
  const auto without_line = check_imports_section(Lines{"a.track bad"}, 3, std::nullopt, nested);
  ASSERT_NE(without_line.error().get_if<ParseError::Section>(), nullptr);

  EXPECT_TRUE(check_imports_section(Lines{"a.track", "b.track refresh"}, 3, std::nullopt, {}).has_value());
  EXPECT_EQ(check_imports_section(Lines{"a.track", "b.track x"}, 3, std::nullopt, {}).error().message(),
            "line 4: unknown token 'x' in import line 'b.track x'");
}

}  // namespace
}  // namespace quillet::imports
