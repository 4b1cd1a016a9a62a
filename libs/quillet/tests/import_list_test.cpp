/*
 * Checks how import lines turn into entries of path, optional alias and refresh flag, first line
 * by line and then for a preamble together with its unknown sections. Lines that do not fit are
 * passed over or read in part, so the tests compare plain lists and expect no errors.
 */
#include "quillet/import_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::imports {
namespace {

using Lines = TextLines;
using Imports = std::vector<Import>;

TEST(ParseImportsTest, ImportLinesOfThePreamble) {
  struct Case {
    std::string line;
    Imports imports;
  };
  // The last "as" decides: "as x as y" gives "y", and a trailing "as" takes away the earlier "x".
  // The unknown word "foo" does not stop "refresh" from counting.
  const std::vector<Case> cases = {
      {"@import std:drums as kit refresh", {{"std:drums", "kit", true}}},
      {"@import a.track as x as y", {{"a.track", "y", false}}},
      {"@import a.track as x as", {{"a.track", std::nullopt, false}}},
      {"@import a.track as", {{"a.track", std::nullopt, false}}},
      {"@import a.track foo refresh", {{"a.track", std::nullopt, true}}},
      {"@import   b.track\u3000 ", {{"b.track", std::nullopt, false}}},
      {"@import", {}},
      {"@import ", {}},
      {"@import   ", {}},
      {" @import a.track", {}},
      {"@import\ta.track", {}},
      {"@Import a.track", {}},
      {"@importa.track", {}},
      {"free text", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_imports(Lines{c.line}), c.imports) << c.line;
}

TEST(ImportsOfTest, PreambleImportsComeFirstThenEveryImportsSection) {
  const Lines preamble = {"@import one.track", "text", "@import two.track as t"};
  // In a section the stray word makes "bad.track bogus" drop out whole, unlike "foo" on a preamble
  // line.
  const std::vector<UnknownSection> unknown = {
      UnknownSection{"Imports", {"three.track refresh", "", "bad.track bogus"}, {}},
      UnknownSection{"Notes", {"@import ignored.track", "ignored.track"}, {}},
      UnknownSection{"imports", {"ignored.track"}, {}},
      UnknownSection{"Imports", {"four.track"}, {}},
  };
  const Imports expected = {
      {"one.track", std::nullopt, false},
      {"two.track", "t", false},
      {"three.track", std::nullopt, true},
      {"four.track", std::nullopt, false},
  };
  EXPECT_EQ(imports_of(preamble, unknown), expected);
}

}  // namespace
}  // namespace quillet::imports
