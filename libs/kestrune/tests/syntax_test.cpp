/*
 * Checks syntax definitions: parsing their rules, splitting text into coloured spans, and finding
 * a definition by language or path. Lookup tries the user's files before the built-in definitions,
 * and the reporting variant also lists the files it had to skip. A parse failure carries a
 * message, so the tests assert success before they look inside the result.
 */
#include "kestrune/syntax.hpp"

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using kestrune::syntax::Class;
using kestrune::syntax::Span;
using kestrune::syntax::Syntax;
namespace syntax = kestrune::syntax;

// Turns byte ranges into the text they cover. Plain text yields no span, so comparing whole lists
// also checks what must stay uncoloured.
std::vector<std::pair<std::string, Class>> spans_of(const Syntax& definition, std::string_view text) {
  std::vector<std::pair<std::string, Class>> found;
  for (const Span& span : definition.spans(text)) {
    found.emplace_back(std::string(text.substr(span.begin, span.end - span.begin)), span.kind);
  }
  return found;
}

// Every test reads user definitions from its own folder only.
class SyntaxTest : public ::testing::Test {
 protected:
  // Declared before config, whose initialiser reads its path.
  tavrin::test::ScratchFolder folder{"kestrune-syntax"};
  tavrin::test::ScopedEnvironment config{"XDG_CONFIG_HOME", folder.path().string()};
};

TEST_F(SyntaxTest, ReadsEveryRule) {
  // The first word of a line is the key and the rest are its values. "nested" counts even after
  // the stray "x", and an unknown key such as "other" causes no error.
  const auto definition = Syntax::parse(
      "extensions foo fo\nnames Foo\nline_comment --\nblock_comment {- -} x nested\nstrings ' ^\nkeywords let in\n"
      "types Int\nother ignored");
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->extensions, (std::vector<std::string>{"foo", "fo"}));
  EXPECT_EQ(definition->line_comment, "--");
  ASSERT_TRUE(definition->block_comment);
  EXPECT_TRUE(definition->block_comment->nested);
  EXPECT_EQ(definition->string_quote, U'\'');
  EXPECT_EQ(definition->string_escape, U'^');
  EXPECT_TRUE(definition->keywords.contains("in"));
  EXPECT_TRUE(definition->covers_language("Foo"));
  EXPECT_TRUE(definition->covers_language("fo"));
  // Covers looks at extensions only, while covers_language accepts names as well.
  EXPECT_FALSE(definition->covers("Foo"));
}

TEST_F(SyntaxTest, MalformedRules) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A comment rule needs both an opening and a closing mark, and a repeated key is an error even
  // when the key is unknown.
  for (const Case& c : {Case{"block_comment /*", "malformed `block_comment` rule"},
                        Case{"strings    ", "malformed `strings` rule"},
                        Case{"a 1\na 2", "Duplicate key found: a"}}) {
    const auto definition = Syntax::parse(c.text);
    ASSERT_FALSE(definition) << c.text;
    EXPECT_EQ(definition.error().message(), c.message);
  }
  // A key alone on its line is no entry at all.
  const auto bare = Syntax::parse("strings\nnames x");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->string_quote);
}

TEST_F(SyntaxTest, BuiltInSpans) {
  const auto json = syntax::for_language("json");
  ASSERT_TRUE(json);
  // The escaped quote does not end the string, and the digit in "x1" belongs to a word, so it is
  // no number.
  EXPECT_EQ(spans_of(*json, "{\"k\\\"\": true, 42, x1}"),
            (std::vector<std::pair<std::string, Class>>{
                {"\"k\\\"\"", Class::StringLiteral}, {"true", Class::Keyword}, {"42", Class::Number}}));

  const auto rust = syntax::for_language("rs");
  ASSERT_TRUE(rust);
  EXPECT_EQ(spans_of(*rust, "/* a /* b */ c */ fn x: u8 // \"not a string\"\n\"/* no */\""),
            (std::vector<std::pair<std::string, Class>>{{"/* a /* b */ c */", Class::Comment},
                                                        {"fn", Class::Keyword},
                                                        {"u8", Class::TypeName},
                                                        {"// \"not a string\"", Class::Comment},
                                                        {"\"/* no */\"", Class::StringLiteral}}));
  const auto c = syntax::for_language("c");
  ASSERT_TRUE(c);
  // An unclosed comment runs to the end of the text.
  EXPECT_EQ(spans_of(*c, "/* unclosed"), (std::vector<std::pair<std::string, Class>>{{"/* unclosed", Class::Comment}}));
}

TEST_F(SyntaxTest, LookupByLanguageAndPath) {
  EXPECT_TRUE(syntax::for_language("pyi")->covers_language("python"));
  EXPECT_TRUE(syntax::for_path("src/main.hpp")->covers_language("cpp"));
  EXPECT_FALSE(syntax::for_path("Makefile"));
  EXPECT_FALSE(syntax::for_language("cobol"));
  // The count has to be raised along with any new built-in definition; the loop below makes sure
  // that each of them parses.
  EXPECT_EQ(syntax::builtin_definitions().size(), 11u);
  for (const std::string_view text : syntax::builtin_definitions()) EXPECT_TRUE(Syntax::parse(text)) << text;
  const auto markdown = syntax::for_language("md");
  ASSERT_TRUE(markdown);
  EXPECT_EQ(markdown->string_quote, U'`');
  EXPECT_FALSE(markdown->string_escape);
  EXPECT_EQ(markdown->block_comment->open, "<!--");
}

TEST_F(SyntaxTest, UserDefinitionsComeFirstAndBadFilesAreSkippedWithTheirMessage) {
  // The writes below must come before mkfifo and create_directory, which need this folder to
  // exist.
  const auto user = folder.path() / "kestrune" / "syntax";
  folder.write("kestrune/syntax/mine.kestrune", "names rust\nkeywords mine\n");
  // Has another extension, so it is neither used nor reported as skipped.
  folder.write("kestrune/syntax/notes.txt", "names rust\n");
  // The byte E9 followed by a line feed is not valid UTF-8.
  folder.write("kestrune/syntax/latin1.kestrune", "names caf\xE9\n");
  folder.write("kestrune/syntax/huge.kestrune", std::string(2 * 1024 * 1024, 'x'));
  ASSERT_EQ(::mkfifo((user / "pipe.kestrune").c_str(), 0600), 0);
  std::filesystem::create_directory(user / "folder.kestrune");

  const auto found = syntax::for_language("rust");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->keywords.contains("mine"));

  // No user file covers "toml", so the search passes through all of them before it reaches the
  // built-in one, and every unusable file is reported.
  const auto result = syntax::lookup_reporting([](const Syntax& s) { return s.covers_language("toml"); });
  ASSERT_TRUE(result.found);
  EXPECT_TRUE(result.found->covers("toml"));
  // Keyed by file name, because the order in which a folder lists its files is not fixed.
  std::map<std::string, std::string> skipped;
  for (const auto& file : result.skipped) skipped[file.path.filename().string()] = file.message;
  EXPECT_EQ(skipped, (std::map<std::string, std::string>{{"folder.kestrune", "Not a regular file"},
                                                          {"huge.kestrune", "File is too large"},
                                                          {"latin1.kestrune", "Error reading file"},
                                                          {"pipe.kestrune", "Not a regular file"}}));
}

TEST(SyntaxFolder, FollowsTheConfigurationFolder) {
  {
    // Has its own block so that this value is gone before the next one is set.
    const tavrin::test::ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(syntax::directory(), std::filesystem::path("/cfg/kestrune/syntax"));
  }
  const tavrin::test::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative");
  const tavrin::test::ScopedEnvironment home("HOME", "/home/u");
  EXPECT_EQ(syntax::directory(), std::filesystem::path("/home/u/.config/kestrune/syntax"));
  // With a relative configuration path and no HOME, no folder is left to use.
  const tavrin::test::ScopedEnvironment no_home("HOME", std::nullopt);
  EXPECT_EQ(syntax::directory(), std::nullopt);
}

}  // namespace
