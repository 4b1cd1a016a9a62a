/*
 * Checks how text is split into a preamble, blocks and nested instances, and how the writing
 * helpers form headings and lines. The splitting tests compare titles, kept lines and start lines,
 * which count from 1 over the whole text. Later ones set splits that own their lines against
 * splits that view the text, and show which of them stay valid once that text changes. The last
 * tests cover the writers on plain strings.
 */
#include "quillet/blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {
namespace {

using Lines = TextLines;

// A refused text fails the test but does not stop it, and an empty document is handed on. Callers
// therefore assert the number of blocks or use at(), which throws where an index would read past
// the end.
SplitDocument split(std::string_view text) {
  auto result = split_document(text);
  EXPECT_TRUE(result.has_value()) << text;
  return result ? std::move(*result) : SplitDocument{};
}

TEST(SplitDocumentTest, BlankEdgesOfABlockAreRemovedAndItsStartLineFollows) {
  const auto document = split("# A\n\n\n   \nbody\n\n");
  ASSERT_EQ(document.blocks.size(), 1u);
  const Block& block = document.blocks[0];
  EXPECT_EQ(block.title, "A");
  EXPECT_EQ(block.lines, Lines{"body"});
  EXPECT_EQ(block.start_line, 5u);
  EXPECT_EQ(block.first_instance_line, std::nullopt);
}

TEST(SplitDocumentTest, EmptyLinesInsideASectionStayAndThoseAtItsEndGo) {
  const auto document = split("pre\n\n# A\n\na\n\n\nb\n\n\n\n## B\n\nc\n\n   \nd\n\n\n# C\n\n\n\n");
  ASSERT_EQ(document.blocks.size(), 2u);
  // The blank line in front of the heading stays in the preamble, where a section would lose it.
  EXPECT_EQ(document.preamble, (Lines{"pre", ""}));
  EXPECT_EQ(document.blocks[0].lines, (Lines{"a", "", "", "b"}));
  EXPECT_EQ(document.blocks[0].start_line, 5u);
  ASSERT_EQ(document.blocks[0].instances.size(), 1u);
  EXPECT_EQ(document.blocks[0].instances[0].lines, (Lines{"c", "", "   ", "d"}));
  EXPECT_TRUE(document.blocks[1].lines.empty());
  // A million empty lines at the end of a section leave nothing behind.
  const auto long_tail = split("# A\nx\n" + std::string(1'000'000, '\n'));
  EXPECT_EQ(long_tail.blocks[0].lines, Lines{"x"});
}

TEST(SplitDocumentTest, NestedHeadingsBuildATreeWithDocumentLines) {
  const auto document = split("# A\n## B\nx\n### C\ny\n## D\nz\n");
  ASSERT_EQ(document.blocks.size(), 1u);
  const Block& a = document.blocks[0];
  // This is the line of the "## B" heading itself, not of the text below it.
  EXPECT_EQ(a.first_instance_line, 2u);
  EXPECT_TRUE(a.lines.empty());
  const std::vector<Instance> expected = {
      Instance{"B", {"x"}, {Instance{"C", {"y"}, {}, 5}}, 3},
      Instance{"D", {"z"}, {}, 7},
  };
  EXPECT_EQ(a.instances, expected);
}

TEST(SplitDocumentTest, ADeeperHeadingClosesBackToItsLevel) {
  const auto document = split("# A\n## B\n### C\n#### D\n### E\n## F\n# G\n## H\n");
  ASSERT_EQ(document.blocks.size(), 2u);
  const auto& b = document.blocks[0].instances.at(0);
  ASSERT_EQ(b.instances.size(), 2u);
  EXPECT_EQ(b.instances[0].instances.at(0).title, "D");
  EXPECT_EQ(b.instances[1].title, "E");
  EXPECT_EQ(document.blocks[0].instances.at(1).title, "F");
  EXPECT_EQ(document.blocks[1].instances.at(0).title, "H");
  EXPECT_EQ(document.blocks[1].first_instance_line, 8u);
}

TEST(SplitDocumentTest, HeadingsTooDeepFailWithTheSubheaderMessage) {
  // The first two texts have a subheading before any block, and a later "# A" does not mend that.
  // The other two skip a level, once below a block and once below an instance.
  for (const std::string_view text : {"## B\n", "pre\n## B\n# A\n", "# A\n### C\n", "# A\n## B\n#### D\n"}) {
    const auto result = split_document(text);
    ASSERT_FALSE(result.has_value()) << text;
    EXPECT_EQ(result.error().message(), "subheader without an enclosing header");
    EXPECT_NE(result.error().get_if<ParseError::SubheaderWithoutHeader>(), nullptr);
  }
}

TEST(SplitDocumentTest, HeadingForms) {
  // The space after # is optional and white space around a title is dropped. An indented # is
  // plain text, and a # alone opens a block with an empty title.
  const auto document = split("#Songs\n#   Songs  \n  # text\n#\n");
  ASSERT_EQ(document.blocks.size(), 3u);
  EXPECT_EQ(document.blocks[0].title, "Songs");
  EXPECT_EQ(document.blocks[1].title, "Songs");
  EXPECT_EQ(document.blocks[1].lines, Lines{"  # text"});
  EXPECT_EQ(document.blocks[2].title, "");
}

TEST(SplitDocumentTest, LineBreaksAndCarriageReturns) {
  struct Case {
    std::string text;
    Lines preamble;
  };
  // One carriage return is cut, and only in front of a line feed: "a\r\r\n" keeps one of its two,
  // and "a\nb\r" keeps the last. Empty text has no lines, while a lone line feed makes one empty
  // line.
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"a\nb\r", {"a", "b\r"}},
      {"\r", {"\r"}},
      {"  x \n\n\ty\n", {"  x ", "", "\ty"}},
  };
  for (const auto& c : cases) {
    const auto document = split(c.text);
    EXPECT_EQ(document.preamble, c.preamble) << c.text;
    EXPECT_TRUE(document.blocks.empty());
  }
  // The rule holds in sections too: the heading loses its carriage return, but the unended last
  // line keeps its own.
  const auto headed = split("# Title\r\nx\r");
  EXPECT_EQ(headed.blocks.at(0).title, "Title");
  EXPECT_EQ(headed.blocks.at(0).lines, Lines{"x\r"});
}

TEST(SplitDocumentTest, PreambleIsKeptAsRead) {
  const auto document = split("\n  one \n\n# A\nx\n");
  EXPECT_EQ(document.preamble, (Lines{"", "  one ", ""}));
  EXPECT_EQ(document.blocks.at(0).start_line, 5u);
}

TEST(SplitDocumentTest, AllBlankBodiesEndEmptyWithTheirStartPastThem) {
  const auto document = split("# A\n\n \n## B\n\n\t\n\n# C");
  const Block& a = document.blocks.at(0);
  EXPECT_TRUE(a.lines.empty());
  EXPECT_EQ(a.start_line, 4u);
  EXPECT_TRUE(a.instances.at(0).lines.empty());
  EXPECT_EQ(a.instances.at(0).start_line, 8u);
  EXPECT_TRUE(document.blocks.at(1).lines.empty());
  EXPECT_EQ(document.blocks.at(1).start_line, 9u);
}

TEST(SplitDocumentTest, InnerBlankLinesAndSpacesStay) {
  const auto document = split("# A\n\n  a  \n\n b\n\n## I\n\nc\n \nd\n\n");
  // Only whole blank lines at the edges go; spaces at the ends of a kept line stay, even on the
  // first and last one.
  EXPECT_EQ(document.blocks.at(0).lines, (Lines{"  a  ", "", " b"}));
  EXPECT_EQ(document.blocks.at(0).start_line, 3u);
  EXPECT_EQ(document.blocks.at(0).instances.at(0).lines, (Lines{"c", " ", "d"}));
  EXPECT_EQ(document.blocks.at(0).instances.at(0).start_line, 9u);
}

TEST(SplitDocumentTest, InvalidUtf8SplitsLikeAnyText) {
  // Truncated sequences and stray bytes must come through unchanged, in titles as well as in
  // lines.
  const auto document = split("\xFF\xFE\n# \xC3\n\x80 body\n## \xE2\x82\n");
  EXPECT_EQ(document.preamble, Lines{"\xFF\xFE"});
  EXPECT_EQ(document.blocks.at(0).title, "\xC3");
  EXPECT_EQ(document.blocks.at(0).lines, Lines{"\x80 body"});
  EXPECT_EQ(document.blocks.at(0).instances.at(0).title, "\xE2\x82");
}

// The same documents with every line ended by a carriage return and a line feed, and
// without the line feed after their last line (never empty here), split alike, whether
// the lines view the text (the first only can be viewed) or are copies of their own.
TEST(SplitDocumentTest, LineEndingsOfEveryKindSplitAlike) {
  // These cover sections with and without a body, white space of several bytes around titles and
  // lines, very long lines, and a text without headings.
  const std::vector<std::string> texts = {
      "pre\n\n# A\n\n a \n\n## B\nx\n\n### C\n\n\n## D\n# E\n",
      "# Empty\n# \u3000Spaced\u3000\n\u3000\n\u00a0body\u2003\n\u2028\n## \n",
      "# Long\n" + std::string(100'000, 'x') + "\n\n" + std::string(100'000, ' ') + "\n## Item\n1e30 NaN -inf\n",
      "\n\n\nonly preamble\n",
  };
  for (const std::string& text : texts) {
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // An empty last line would vanish together with its line feed, and a preamble would then
    // differ from the one read above.
    const std::string unended = text.substr(0, text.size() - 1);
    const auto read = split(text);
    for (const std::string& other : {text, crlf, unended}) {
      const SplitDocument own = split(other);
      // The views point into the string of this pass, which outlives the comparisons below.
      const auto viewing = split_document_viewing(other);
      ASSERT_TRUE(viewing.has_value()) << other;
      for (const SplitDocument* other_read : {&own, &*viewing}) {
        EXPECT_EQ(other_read->preamble, read.preamble) << other;
        EXPECT_EQ(other_read->blocks, read.blocks) << other;
      }
    }
  }
}

// A split of its own, and copies of the parts of a split that views the text, keep
// their lines whatever is later written over the text.
TEST(SplitDocumentTest, OwnSplitsAndCopiedPartsOutliveTheText) {
  std::string text = "pre\n# A\none\n\n two\n## B\nthree\n### C\nfour\n";
  const SplitDocument own = split(text);
  const auto viewing = split_document_viewing(text);
  ASSERT_TRUE(viewing.has_value());
  EXPECT_EQ(*viewing, own);
  // Copying gives the lines text of their own, also in a single block taken from the split.
  const SplitDocument copied = *viewing;
  const Block block = viewing->blocks.at(0);
  // From here on the viewing split would show only # characters, so just the owning split and the
  // copies are read.
  std::ranges::fill(text, '#');
  for (const SplitDocument* document : {&own, &copied}) {
    EXPECT_EQ(document->preamble, Lines{"pre"});
    EXPECT_EQ(document->blocks.at(0).lines, (Lines{"one", "", " two"}));
    EXPECT_EQ(document->blocks.at(0).instances.at(0).instances.at(0).lines, Lines{"four"});
  }
  EXPECT_EQ(block.lines, (Lines{"one", "", " two"}));
  EXPECT_EQ(block.instances.at(0).lines, Lines{"three"});
  EXPECT_EQ(block.instances.at(0).instances.at(0).lines, Lines{"four"});
}

// Blank edges of every kind of white space go from a block and from the instances
// nested in it, and the start line moves past those in front; the lines left keep
// their own white space.
TEST(SplitDocumentTest, BlankEdgesOfEveryKindGoFromBlocksAndNestedInstances) {
  struct Case {
    std::vector<std::string> lines;
    // Blank lines in front of the first kept line; when nothing is kept it is all of them, as the
    // start then lies past the whole body.
    std::size_t leading;
    Lines kept;
  };
  const std::vector<Case> cases = {
      {{"", " \t", "a", "", "b\t", "  ", ""}, 2, {"a", "", "b\t"}},
      {{"", " ", "\t"}, 3, {}},
      {{"\u3000", "x", "\u2029", "\u00a0\u205f"}, 1, {"x"}},
      // Ended by carriage returns and line feeds.
      {{"\r", " y\r", "\r"}, 1, {" y"}},
      {{"x"}, 0, {"x"}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    std::string body;
    for (const std::string& line : c.lines) body += line + "\n";
    // The same body stands directly in a block, in an instance two levels down, and in one that
    // follows it.
    const auto document = split("# A\n" + body + "## B\n### C\n" + body + "## D\n" + body);
    const Block& block = document.blocks.at(0);
    EXPECT_EQ(block.lines, c.kept) << body;
    EXPECT_EQ(block.start_line, 2 + c.leading) << body;
    const std::size_t b = 2 + c.lines.size();
    const Instance& c_instance = block.instances.at(0).instances.at(0);
    EXPECT_EQ(c_instance.lines, c.kept) << body;
    EXPECT_EQ(c_instance.start_line, b + 2 + c.leading) << body;
    const Instance& d = block.instances.at(1);
    EXPECT_EQ(d.lines, c.kept) << body;
    EXPECT_EQ(d.start_line, b + 2 + c.lines.size() + 1 + c.leading) << body;
  }
}

TEST(SeparateTest, AddsOneLineFeedUnlessEmptyOrAfterABlankLine) {
  struct Case {
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {{"", ""}, {"\n", "\n\n"}, {"x", "x\n"}, {"a\n", "a\n\n"}, {"a\n\n", "a\n\n"}};
  // Each case is copied because separate changes the string in place.
  for (auto c : cases) {
    separate(c.before);
    EXPECT_EQ(c.before, c.after);
  }
}

TEST(SerializeInstanceTest, WritesHeadingsByDepthAndNestedInstances) {
  std::string out;
  // Nothing stands before the first heading, so it gets no blank line; the nested one does, and
  // has one # more.
  serialize_instance(out, Instance{"main", {"a", "b"}, {Instance{"sub", {"c"}, {}, 1}}, 1}, 0);
  EXPECT_EQ(out, "## main\na\nb\n\n### sub\nc\n");
  std::string deeper = "x\n";
  // Depth counts from 0 at ##, so 2 gives four # characters, and an instance without lines is just
  // its heading.
  serialize_instance(deeper, Instance{"t", {}, {}, 1}, 2);
  EXPECT_EQ(deeper, "x\n\n#### t\n");
}

TEST(WriteLineTest, DropsCarriageReturnsThatWouldJoinTheLineBreak) {
  std::string out;
  write_line(out, "a\r\r");
  // A carriage return in front of the text does not touch the line break and stays, as does the
  // space at the end.
  write_line(out, "\rb c ");
  EXPECT_EQ(out, "a\n\rb c \n");
}

}  // namespace
}  // namespace quillet
