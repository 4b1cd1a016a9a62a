/*
 * Checks the error type shared by the track readers, which holds one of several variants. The
 * variant decides the message text and which extra facts can be asked for, such as a line number
 * or the underlying read error. Equality looks at the variant as well as its fields.
 */
#include "ostrel/track/format/parse_error.hpp"

#include <gtest/gtest.h>

namespace ostrel::track::format {
namespace {

TEST(ParseErrorTest, EachVariantShowsItsOwnText) {
  EXPECT_EQ(err(3, "bad").message(), "line 3: bad");
  EXPECT_EQ(document_err("no song").message(), "no song");
  // The message uses the stored text "gone"; the error code does not show in it and has to be read
  // through the source.
  const ParseError read = ParseError::ImportRead{"a.track", {std::make_error_code(std::errc::no_such_file_or_directory), "gone"}};
  EXPECT_EQ(read.message(), "import 'a.track': read error: gone");
  const ParseError download = ParseError::ImportDownload{"https://x/y.track", "not fetched"};
  EXPECT_EQ(download.message(), "import download 'https://x/y.track': not fetched");
}

TEST(ParseErrorTest, OnlyLineErrorsCarryALineAndOnlyReadErrorsACause) {
  EXPECT_EQ(err(7, "x").line(), 7u);
  EXPECT_EQ(document_err("x").line(), std::nullopt);
  // The source is a pointer that is null without a read error, so callers must test it before use.
  EXPECT_EQ(err(7, "x").source(), nullptr);
  const ParseError read = ParseError::ImportRead{"p", {std::make_error_code(std::errc::permission_denied), "denied"}};
  ASSERT_NE(read.source(), nullptr);
  EXPECT_EQ(read.source()->code, std::errc::permission_denied);
}

TEST(ParseErrorTest, DebugFormNamesTheVariantAndFields) {
  EXPECT_EQ(err(2, "oops").debug(), "Line { line: 2, message: \"oops\" }");
  EXPECT_EQ(document_err("d").debug(), "Document { message: \"d\" }");
}

TEST(ParseErrorTest, ComparesByVariantAndFields) {
  EXPECT_EQ(err(1, "a"), err(1, "a"));
  EXPECT_NE(err(1, "a"), err(2, "a"));
  EXPECT_NE(err(1, "a"), document_err("a"));
}

}  // namespace
}  // namespace ostrel::track::format
