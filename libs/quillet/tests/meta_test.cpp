/*
 * Checks reading a '# Meta' block into a `Meta` and writing it back as text. `read` hands the
 * block's own lines and its subsections to `Meta::from_block`, which goes through the lines before
 * the subsections. `written` collects what `serialize` appends to an empty string. Errors are
 * compared by exact message, and line errors also by their `ParseError` variant.
 */
#include "quillet/meta.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::meta {
namespace {

using Lines = TextLines;
using Names = std::vector<std::string>;

std::expected<Meta, ParseError> read(const Lines& lines, const std::vector<Instance>& instances = {}) {
  return Meta::from_block(lines, instances);
}

std::string written(const Meta& meta) {
  std::string out;
  meta.serialize(out);
  return out;
}

TEST(MetaTest, DirectiveAndBareFormsReadAndTheBareFormIsWritten) {
  const auto meta = read({"@title Night Drive", "", "  author   Studio Nine  "});
  ASSERT_TRUE(meta.has_value());
  EXPECT_EQ(meta->title, "Night Drive");
  EXPECT_EQ(meta->author, "Studio Nine");
  // Either spelling is accepted on input, but output has no '@', so reading the bare form must
  // give an equal value.
  const std::string text = written(*meta);
  EXPECT_EQ(text, "# Meta\n\ntitle Night Drive\nauthor Studio Nine\n");
  EXPECT_EQ(read({"title Night Drive", "author Studio Nine"}).value(), *meta);
}

TEST(MetaTest, LaterLinesReplaceEarlierOnesAndValuesKeepInnerSpaces) {
  // White space only separates the directive from its value; inside the value it is kept as it
  // stands, here an ideographic space followed by a plain one. A later title replaces the earlier
  // one whichever form it uses.
  const auto meta = read({"title a", "@title b\u3000 c", "@author\tx"});
  ASSERT_TRUE(meta.has_value());
  EXPECT_EQ(meta->title, "b\u3000 c");
  EXPECT_EQ(meta->author, "x");
}

TEST(MetaTest, LineErrorsAreSectionErrorsWithTheirMessageAlone) {
  struct Case {
    std::string line;
    std::string message;
  };
  // For a word starting with '@' a missing value is reported before an unknown name: '@foo' alone
  // lacks a value, while '@foo bar' is unknown. A bare word other than the known ones is no
  // directive at all, so the whole trimmed line is quoted.
  const std::vector<Case> cases = {
      {"@title", "meta '@title' needs a value"},
      {"title", "meta 'title' needs a value"},
      {"  author  ", "meta 'author' needs a value"},
      {"@", "meta '@' needs a value"},
      {"@foo bar", "unknown meta directive '@foo'"},
      {"@foo", "meta '@foo' needs a value"},
      {"Title x", "expected a '@directive value' line, got 'Title x'"},
      {"  free text here ", "expected a '@directive value' line, got 'free text here'"},
      {"@ title x", "unknown meta directive '@'"},
      {"\xFF\xFE junk", "expected a '@directive value' line, got '\xFF\xFE junk'"},
  };
  for (const auto& c : cases) {
    const auto meta = read({c.line});
    ASSERT_FALSE(meta.has_value()) << c.line;
    EXPECT_EQ(meta.error().message(), c.message);
    ASSERT_NE(meta.error().get_if<ParseError::Section>(), nullptr) << c.line;
  }
  const auto first = read({"@title", "@foo x"});
  EXPECT_EQ(first.error().get_if<ParseError::Section>()->source.get_if<MetaError>()->kind, MetaError::Kind::EmptyValue);
}

TEST(MetaTest, Subsections) {
  // Tags are trimmed and blank lines among them dropped, while a description keeps its blank lines
  // and is joined with line feeds. The block nested under the description is passed over without
  // an error. Output puts the description before the tags, although the input has them the other
  // way round.
  const std::vector<Instance> instances = {
      Instance{"Tags", {"  ambient ", "", "boss fight"}, {}, 3},
      Instance{"Description", {"a", "", "b"}, {Instance{"Deeper", {"ignored"}, {}, 9}}, 6},
  };
  const auto meta = read({}, instances);
  ASSERT_TRUE(meta.has_value());
  EXPECT_EQ(meta->tags, (Names{"ambient", "boss fight"}));
  EXPECT_EQ(meta->description, "a\n\nb");
  EXPECT_EQ(written(*meta), "# Meta\n\n## Description\n\na\n\nb\n\n## Tags\n\nambient\nboss fight\n");

  // A second block of the same name replaces the first as a whole; the tags are not added up.
  const auto later = read({}, {Instance{"Tags", {"x"}, {}, 1}, Instance{"Tags", {"y"}, {}, 3}});
  EXPECT_EQ(later->tags, Names{"y"});
}

TEST(MetaTest, UnknownSubsectionFailsAfterTheOwnLines) {
  const auto unknown = read({}, {Instance{"Notes", {}, {}, 2}});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().message(), "unknown meta subsection '## Notes'");
  const auto own_first = read({"@bad x"}, {Instance{"Notes", {}, {}, 2}});
  EXPECT_EQ(own_first.error().message(), "unknown meta directive '@bad'");
}

TEST(MetaTest, Writing) {
  EXPECT_EQ(written(Meta{}), "");
  EXPECT_EQ(written(Meta{.tags = {"a"}}), "# Meta\n\n## Tags\n\na\n");
  EXPECT_EQ(written(Meta{.author = "me"}), "# Meta\n\nauthor me\n");
  EXPECT_EQ(written(Meta{.description = ""}), "# Meta\n\n## Description\n\n\n");
  // The writer adds its own line feed after the description, so one already at its end shows as an
  // extra blank line.
  EXPECT_EQ(written(Meta{.description = "x\n"}), "# Meta\n\n## Description\n\nx\n\n");
  // A leading '#' is written with a space before it, so that the text does not start a line the
  // way a heading does. For tags, reading trims that space away again.
  EXPECT_EQ(written(Meta{.description = "#a\nb", .tags = {"#x"}}),
            "# Meta\n\n## Description\n\n #a\nb\n\n## Tags\n\n #x\n");
  // When the output already holds text, a blank line is put before the heading; an empty output
  // starts with the heading directly.
  std::string after_text = "pre\n";
  Meta{.title = "t"}.serialize(after_text);
  EXPECT_EQ(after_text, "pre\n\n# Meta\n\ntitle t\n");
}

}  // namespace
}  // namespace quillet::meta
