/*
 * Parses small texts into documents, compares the preamble, meta, typed sections and unknown
 * sections that come out, and writes them back to compare the exact text. Parsing gives either a
 * document or an error, so one helper unwraps an expected document and another takes the message
 * of an expected failure. Both read leniently unless the strict flag is passed. The stability
 * tests send the written text through a second reading and writing, which must change nothing.
 */
#include "quillet/document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "quillet/import_list.hpp"
#include "test_sections.hpp"

namespace quillet {
namespace {

using testing::TestSections;
using Doc = Document<TestSections>;
using Lines = TextLines;

// On a parse error this records a non-fatal failure and hands back an empty document, so the
// calling test runs on without dereferencing an error result.
Doc read(std::string_view text, bool strict = false) {
  auto document = Doc::parse_with(text, strict);
  EXPECT_TRUE(document.has_value()) << text << "\n-> " << (document ? "" : document.error().message());
  return document ? std::move(*document) : Doc{};
}

// The mirror of read(): an unexpected success is recorded and gives "", which then also fails the
// caller's comparison with a message.
std::string failure(std::string_view text, bool strict = false) {
  const auto document = Doc::parse_with(text, strict);
  EXPECT_FALSE(document.has_value()) << text;
  return document ? "" : document.error().message();
}

TEST(DocumentTest, PreambleOnlyReadsAndWritesBack) {
  const Doc document = read("  first\n\n@import a.track\nlast");
  EXPECT_EQ(document.preamble, (Lines{"  first", "", "@import a.track", "last"}));
  EXPECT_TRUE(document.meta.is_empty());
  EXPECT_TRUE(document.unknown.empty());
  // The input has no final line break, yet writing ends the last line with one. An empty document
  // writes no byte at all, not even a line break.
  EXPECT_EQ(document.serialize(), "  first\n\n@import a.track\nlast\n");
  EXPECT_EQ(read("").serialize(), "");
}

TEST(DocumentTest, ALeadingByteOrderMarkIsDroppedAndHidesNoLine) {
  // A hex escape in a C++ literal takes in every hex digit that follows, so the character right
  // after the mark in these literals must not be one of 0-9 or a-f.
  const Doc imports = read("\xEF\xBB\xBF@import a.track\n# Tones\n## a\npitch 1\n");
  EXPECT_EQ(imports.preamble, Lines{"@import a.track"});
  ASSERT_EQ(imports.sections.tones.items.size(), 1u);
  EXPECT_EQ(imports.serialize(), "@import a.track\n\n# Tones\n\n## a\npitch 1\n");
  const Doc heading = read("\xEF\xBB\xBF# Tones\n## a\npitch 1\n");
  EXPECT_TRUE(heading.preamble.empty());
  EXPECT_EQ(heading.sections.tones.items.size(), 1u);
  EXPECT_EQ(read("\xEF\xBB\xBF").serialize(), "");
  EXPECT_EQ(read("\xEF\xBB\xBF\xEF\xBB\xBFx\n").preamble, Lines{"x"}) << "a run of marks";
  EXPECT_TRUE(Doc::parse_with("\xEF\xBB\xBF", true).has_value());
  // Only a mark at the very start is one; elsewhere it is text of the line.
  EXPECT_EQ(read("x\n\xEF\xBB\xBFy\n").preamble, (Lines{"x", "\xEF\xBB\xBFy"}));
}

TEST(DocumentTest, StrictReadingRefusesFreeTextBeforeTheFirstHeading) {
  EXPECT_EQ(failure("\n@import a.track\n  hello  \n# Tones\n", true), "line outside any section: hello");
  // Blank lines and lines that start with '@' once trimmed pass a strict reading, even the unknown
  // "@other".
  EXPECT_TRUE(Doc::parse_with("\n  @import a.track\n @other\n\t\n# Tones\n", true).has_value());
  EXPECT_TRUE(Doc::parse_with("hello\n", false).has_value());
  // The split comes first: its error wins over stray text.
  EXPECT_EQ(failure("hello\n## B\n", true), "subheader without an enclosing header");
}

TEST(DocumentTest, SectionsGoToMetaTheSetOrTheUnknownList) {
  const Doc document = read(
      "# Meta\ntitle First\n# Tones\n## a\npitch 1\n# meta\nx\n## y\nz\n# Meta\n@author Me\n"
      "# imports\nq\n# Voices\n## v\nwave saw\n# Tones\n\nfree\n## b\nvoice v\n");
  // The second "# Meta" replaces the first as a whole: title "First" is gone and only the author
  // remains.
  EXPECT_EQ(document.meta, (meta::Meta{.author = "Me"}));
  // Repeated typed sections are joined instead: "a" comes from the first "# Tones" and "b" from
  // the second, whose free text loses its leading empty line.
  ASSERT_EQ(document.sections.tones.items.size(), 2u);
  EXPECT_EQ(document.sections.tones.items[1].value.voice, "v");
  EXPECT_EQ(document.sections.tones.preamble, Lines{"free"});
  EXPECT_EQ(document.sections.voices.items.at(0).value.wave, "saw");
  // Section names match by case, so "meta" and "imports" in lower case are kept as unknown
  // sections in file order.
  const std::vector<UnknownSection> unknown = {
      UnknownSection{"meta", {"x"}, {Instance{"y", {"z"}, {}, 9}}},
      UnknownSection{"imports", {"q"}, {}},
  };
  EXPECT_EQ(document.unknown, unknown);
}

TEST(DocumentTest, WritingOrdersPreambleMetaImportsTypedSectionsThenUnknown) {
  const Doc document = read(
      "pre\n# Notes\nn\n# Voices\n## v\nwave saw\n# Imports\nlib.track as lib\n# Tones\n## t\npitch 2\n"
      "# Meta\ntitle T\n# Extra\n## sub\ne\n");
  // The file order Notes, Voices, Imports, Tones, Meta, Extra does not survive. Known sections
  // take fixed places, and Notes and Extra keep their order relative to each other at the end.
  EXPECT_EQ(document.serialize(),
            "pre\n\n# Meta\n\ntitle T\n\n# Imports\n\nlib.track as lib\n\n# Tones\n\n## t\npitch 2\n\n"
            "# Voices\n\n## v\nwave saw\n\n# Notes\n\nn\n\n# Extra\n\n## sub\ne\n");
  // The "# Imports" section is held in the unknown list, which is why imports_of() finds it there
  // although writing places it before the typed sections.
  EXPECT_EQ(imports::imports_of(document.preamble, document.unknown),
            (std::vector<imports::Import>{{"lib.track", "lib", false}}));
}

TEST(DocumentTest, UnknownSectionShape) {
  std::string out;
  // Lines directly under "# N" are set off by an empty line, while those of "## x" follow their
  // heading at once.
  UnknownSection{"N", {"a", "b"}, {Instance{"x", {"c"}, {}, 1}}}.serialize(out);
  EXPECT_EQ(out, "# N\n\na\nb\n\n## x\nc\n");
  std::string headed_only;
  UnknownSection{"N", {}, {Instance{"x", {}, {}, 1}}}.serialize(headed_only);
  EXPECT_EQ(headed_only, "# N\n\n## x\n");
}

TEST(DocumentTest, UnknownSectionsCompareByTextNotByWhereTheirHeadingsStood) {
  // The last number of an Instance takes no part in the comparison at either depth: 3 against 30
  // and 4 against 40 still compare equal.
  const UnknownSection here{"N", {"a"}, {Instance{"x", {"c"}, {Instance{"y", {}, {}, 4}}, 3}}};
  const UnknownSection moved{"N", {"a"}, {Instance{"x", {"c"}, {Instance{"y", {}, {}, 40}}, 30}}};
  EXPECT_EQ(here, moved);
  const UnknownSection other_line{"N", {"a"}, {Instance{"x", {"d"}, {Instance{"y", {}, {}, 4}}, 3}}};
  const UnknownSection other_nested{"N", {"a"}, {Instance{"x", {"c"}, {Instance{"z", {}, {}, 4}}, 3}}};
  EXPECT_NE(here, other_line);
  EXPECT_NE(here, other_nested);
  EXPECT_NE(here, (UnknownSection{"M", {"a"}, here.instances}));
}

// The split of a text views it; the document keeps copies of all it holds, so
// whatever is written over the text later, the document stays as it was read.
TEST(DocumentTest, ADocumentKeepsItsLinesWhenItsTextIsOverwritten) {
  std::string text =
      "@import a.track\npre\n# Meta\ntitle T\n# Imports\nb.track\n# Tones\nfree\n## t\npitch 2\n"
      "# Notes\nn\n## sub\ne\n### deep\nf\n";
  const Doc document = read(text);
  // Taken before the overwriting, as the reference for both later writings.
  const std::string written = document.serialize();
  // Filling in place keeps the buffer and its length, so a view left in the document would now
  // show '#' characters instead of the old lines.
  std::ranges::fill(text, '#');
  EXPECT_EQ(document.preamble, (Lines{"@import a.track", "pre"}));
  EXPECT_EQ(document.sections.tones.preamble, Lines{"free"});
  const std::vector<UnknownSection> unknown = {
      UnknownSection{"Imports", {"b.track"}, {}},
      UnknownSection{"Notes", {"n"}, {Instance{"sub", {"e"}, {Instance{"deep", {"f"}, {}, 17}}, 15}}},
  };
  EXPECT_EQ(document.unknown, unknown);
  EXPECT_EQ(document.serialize(), written);
  const Doc copied = document;
  EXPECT_EQ(copied.serialize(), written);
}

TEST(DocumentTest, APreambleGetsOneEmptyLineBeforeTheFirstSectionThenStaysStable) {
  const std::string first = read("note\n# Notes\nx\n").serialize();
  EXPECT_EQ(first, "note\n\n# Notes\n\nx\n");
  const Doc again = read(first);
  // The separating empty line becomes part of the preamble on the second reading. Writing must
  // then add no other, or the text would grow by a line on each round.
  EXPECT_EQ(again.preamble, (Lines{"note", ""}));
  EXPECT_EQ(again.serialize(), first);
}

TEST(DocumentTest, ErrorsCarryDocumentAndBlockLines) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      // A tone's failing body line is moved to the document line; its own text keeps the body line.
      {"pre\n# Tones\n## a\npitch 1\n## b\n\n\npitch 2\nbogus 3\n", "line 9: line 2: unknown key 'bogus'"},
      // A voice hands its error on without a document line.
      {"# Voices\n## v\n\nwave saw\n\nwave\n", "line 3: expected 'wave <name>'"},
      {"# Meta\n@tempo 120\n", "unknown meta directive '@tempo'"},
      {"# Meta\n## Notes\n", "unknown meta subsection '## Notes'"},
      {"# Imports\n\na.track\n\nb.track as\n", "line 5: 'as' needs an alias after it in import line 'b.track as'"},
      {"# Imports\na.track\n## more\nx.track\n",
       "line 3: '# Imports' takes no '## more' block, only 'path [as Alias] [refresh]' lines"},
      {"# Tones\n### deep\n", "subheader without an enclosing header"},
      // The first failure in file order ends the reading.
      {"# Voices\n## v\nwave\n# Meta\n@x y\n", "line 1: expected 'wave <name>'"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

TEST(DocumentTest, ReadingThenWritingNormalisesAndWritingAgainIsStable) {
  // "#Voices" without a space is a heading too. A tag that starts with '#' is therefore written
  // with a space before it, or the next reading would take "#hash tag" for a section.
  const std::string messy =
      "@import a.track\r\npreamble  \r\n#Voices\r\n\r\n## lead \r\n\r\nwave saw\r\n\r\n##   pad\r\nwave sine\n"
      "#   Notes   \n\n\n  keep  \n\n\tthis\n\n## inner\n### deep\nline\r\r\n## sub\n\n"
      "# Tones\nfree text\n##t1\n  pitch   4  \n\n voice   lead\n\n#Imports\n\n  b.track   refresh \n\n"
      "# Meta\n@title   Night  Drive  \n## Tags\n  #hash tag \n\n";
  const std::string first = read(messy).serialize();
  // Typed items are rewritten from their values: "  pitch   4  " becomes "pitch 4", and "wave
  // sine" vanishes because it equals the default. Unknown and import lines keep their inner and
  // outer blanks, as in "  keep  ", and lose only line-end carriage returns.
  EXPECT_EQ(first,
            "@import a.track\npreamble  \n\n# Meta\n\ntitle Night  Drive\n\n## Tags\n\n #hash tag\n\n"
            "# Imports\n\n  b.track   refresh \n\n# Tones\n\nfree text\n\n## t1\npitch 4\nvoice lead\n\n"
            "# Voices\n\n## lead\nwave saw\n\n## pad\n\n# Notes\n\n  keep  \n\n\tthis\n\n## inner\n\n### deep\nline\n\n## sub\n");
  EXPECT_EQ(read(first).serialize(), first);
}

TEST(DocumentTest, FailedReadingsLeaveNoPartialDocument) {
  // The first "# Tones" block reads well and the second fails, so a result holding tone "a" alone
  // would be wrong.
  const auto document = Doc::parse_with("# Tones\n## a\npitch 1\n# Tones\n## b\npitch x\n", false);
  ASSERT_FALSE(document.has_value());
  EXPECT_EQ(document.error().message(), "line 6: line 1: invalid pitch 'x'");
}

// Texts put together from pieces of the format, line breaks and malformed bytes: each
// reads into a document or an error, and every document writes a text that reads back
// and writes again unchanged.
TEST(DocumentTest, AnyTextReadsWithoutACrashAndWritingIsStable) {
  // Repeating "\n" makes line breaks likelier, 3 of the 34 picks. The lone bytes \xC3 and \x80 are
  // malformed apart but form one valid character when they meet.
  const std::vector<std::string> pieces = {
      "# ",  "## ",  "### ", "#",      "Tones",  "Voices", "Meta",     "Imports",   "Tags",   "Description",
      "\n",  "\n",   "\n",   "\r",     "\r\n",   " ",      "\t",       "\u3000",    "\xFF",   "\xC3",
      "\x80", "pitch 3", "voice a", "wave saw", "@title x", "title", "author y", "a.track", "as", "refresh",
      "@import b", "a", "@", "x y",
  };
  // The fixed seed repeats the same texts on each run with the same standard library, so a failing
  // round can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  int documents = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // The length is drawn once, in the loop's initialiser; a draw of 0 tests the empty text.
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    const auto document = Doc::parse_with(text, round % 2 == 0);
    if (!document) {
      EXPECT_FALSE(document.error().message().empty());
      continue;
    }
    ++documents;
    const std::string first = document->serialize();
    // Read leniently in both kinds of round, since a document from a lenient round may hold free
    // text that a strict reading would refuse.
    const auto again = Doc::parse_with(first, false);
    ASSERT_TRUE(again.has_value()) << text << "\n=>\n" << first << "\n-> " << again.error().message();
    EXPECT_EQ(again->serialize(), first) << text;
  }
  // Keeps the test from passing emptily: if nearly all texts were refused, the round trip above
  // would hardly run.
  EXPECT_GT(documents, 300);
}

}  // namespace
}  // namespace quillet
