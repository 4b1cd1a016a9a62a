#include "quillet/text_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {
namespace {

std::vector<std::string> listed(const TextLines& lines) { return {lines.begin(), lines.end()}; }

// The lines `for_each_line` cuts the text into.
std::vector<std::string> cut(std::string_view text) {
  std::vector<std::string> lines;
  for_each_line(text, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

TextLines viewing(std::string_view text) { return TextLines::viewing(text, cut(text).size()); }

// Whether the first line stands inside the text, which the lines then view.
bool views(const TextLines& lines, std::string_view text) {
  const char* first = (*lines.begin()).data();
  return first >= text.data() && first < text.data() + text.size();
}

TEST(TextLines, ATextIsCutAsADocumentIs) {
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
      {"a\rb\n", {"a\rb"}},
      {"one", {"one"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {" a \t\n", {" a \t"}},
      {"\u3000x\u00a0\n\u2028\n", {"\u3000x\u00a0", "\u2028"}},
      {std::string(100'000, 'w') + "\n" + std::string(100'000, 'v'),
       {std::string(100'000, 'w'), std::string(100'000, 'v')}},
  };
  for (const Case& c : cases) {
    const TextLines lines = viewing(c.text);
    EXPECT_EQ(listed(lines), c.lines) << c.text;
    EXPECT_EQ(lines.size(), c.lines.size()) << c.text;
    if (!c.lines.empty()) {
      EXPECT_EQ(lines.back(), c.lines.back()) << c.text;
    }
    EXPECT_EQ(lines, TextLines(c.lines)) << c.text;
  }
}

// Only a text that holds its lines as they are kept is viewed: each ended by a line
// feed, and no carriage return that a line break would take away.
TEST(TextLines, ATextIsViewedWhereItHoldsTheLinesAsTheyAreKept) {
  for (const std::string_view text : {"a\n", "a\n\nb\n", " \u3000\n"}) {
    EXPECT_TRUE(views(viewing(text), text)) << text;
  }
  for (const std::string_view text : {"a", "a\nb", "a\r\n", "a\nb\r\n"}) {
    EXPECT_FALSE(views(viewing(text), text)) << text;
  }
}

// Whatever is later written over the text, a copy of lines that viewed it, and lines
// changed after viewing it, keep the lines as they were.
TEST(TextLines, CopiedOrChangedLinesOutliveTheTextTheyViewed) {
  std::string text = "first\n  second\n\nthird\n";
  const TextLines viewed = viewing(text);
  const TextLines copied = viewed;
  TextLines assigned;
  assigned = viewed;
  TextLines pushed = viewing(text);
  pushed.push_back("fourth");
  TextLines appended = viewing(text);
  appended.append(TextLines{"fifth"});
  std::ranges::fill(text, '#');
  const std::vector<std::string> lines = {"first", "  second", "", "third"};
  EXPECT_EQ(listed(copied), lines);
  EXPECT_EQ(listed(assigned), lines);
  EXPECT_EQ(listed(pushed), (std::vector<std::string>{"first", "  second", "", "third", "fourth"}));
  EXPECT_EQ(pushed.size(), 5u);
  EXPECT_EQ(listed(appended), (std::vector<std::string>{"first", "  second", "", "third", "fifth"}));
  EXPECT_EQ(appended.size(), 5u);
}

}  // namespace
}  // namespace quillet
