#include "quillet/text_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

std::vector<std::string> listed(const TextLines& lines) { return {lines.begin(), lines.end()}; }

TEST(TextLines, AppendedTextIsCutAsADocumentIs) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\r\n\n", {"a\r", ""}},
      {"last\r", {"last\r"}},
      // Texts without carriage returns go in whole.
      {"one", {"one"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {" a \t\n", {" a \t"}},
  };
  for (const Case& c : cases) {
    TextLines lines{"kept"};
    lines.append_text(c.text);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(listed(lines), expected) << c.text;
    EXPECT_EQ(lines.size(), expected.size()) << c.text;
    EXPECT_EQ(lines.back(), expected.back()) << c.text;
    EXPECT_EQ(lines, TextLines(expected)) << c.text;
  }
}

TEST(TextLines, TrimmingDropsBlankEdgesAndCountsThoseInFront) {
  TextLines lines{"", " \t", "a", "", "b\r", "  ", ""};
  EXPECT_EQ(lines.trim_blank_edges(), 2u);
  EXPECT_EQ(listed(lines), (std::vector<std::string>{"a", "", "b\r"}));
  EXPECT_EQ(lines, (TextLines{"a", "", "b\r"}));
  TextLines blank{"", " ", "\t"};
  EXPECT_EQ(blank.trim_blank_edges(), 3u);
  EXPECT_TRUE(blank.empty());
  EXPECT_EQ(blank.begin(), blank.end());
}

}  // namespace
}  // namespace quillet
