/*
 * Checks the message, cause chain and line arithmetic of `ParseError`. The variants box an
 * arbitrary error type, and `Plain` and `Caused` stand in for such errors, without and with a
 * cause of their own. `source` walks from one link to the next, while `get_if` recovers the
 * concrete type of a variant or of a boxed error.
 */
#include "quillet/parse_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

// Has no `source` member, so a chain that reaches it ends there.
struct Plain {
  std::string text;
  std::string message() const { return text; }
};

// An error with a cause of its own.
struct Caused {
  std::string text;
  Plain cause;
  std::string message() const { return text; }
  std::optional<AnyError> source() const { return AnyError(cause); }
};

TEST(ParseErrorTest, MessagesOfEveryVariant) {
  EXPECT_EQ(ParseError(ParseError::SubheaderWithoutHeader{}).message(), "subheader without an enclosing header");
  EXPECT_EQ(ParseError(ParseError::StrayLine{"hello"}).message(), "line outside any section: hello");
  EXPECT_EQ(ParseError(ParseError::Section{Plain{"bad"}}).message(), "bad");
  EXPECT_EQ(ParseError(ParseError::SectionAt{12, Plain{"bad"}}).message(), "line 12: bad");
  EXPECT_EQ(ParseError::import("a.track", ParseError::SectionAt{4, Plain{"bad"}}).message(),
            "in import a.track: line 4: bad");
}

TEST(ParseErrorTest, CauseChain) {
  EXPECT_FALSE(ParseError(ParseError::StrayLine{"x"}).source());
  EXPECT_FALSE(ParseError(ParseError::SubheaderWithoutHeader{}).source());
  // A boxed error is not a link of its own: its cause is the next one.
  EXPECT_FALSE(ParseError(ParseError::Section{Plain{"bad"}}).source());
  // The section already shows 'outer' as its own message, so the chain goes straight on to 'inner'
  // and does not give the same text twice.
  const auto section_cause = ParseError(ParseError::Section{Caused{"outer", Plain{"inner"}}}).source();
  ASSERT_TRUE(section_cause);
  EXPECT_EQ(section_cause->message(), "inner");

  const ParseError nested = ParseError::import("b.track", ParseError::SectionAt{2, Caused{"outer", Plain{"inner"}}});
  const auto first = nested.source();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message(), "line 2: outer");
  ASSERT_NE(first->get_if<ParseError>(), nullptr);
  const auto second = first->source();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->message(), "outer");
  const auto third = second->source();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->message(), "inner");
  EXPECT_FALSE(third->source());
}

TEST(ParseErrorTest, ShiftedMovesOnlyLineErrorsToTheDocumentLine) {
  EXPECT_EQ(ParseError(ParseError::SectionAt{3, Plain{"bad"}}).shifted(10).message(), "line 12: bad");
  // The variant decides, not the wording: a number inside the boxed message is left as it is.
  const ParseError section(ParseError::Section{Plain{"line 3: bad"}});
  EXPECT_EQ(section.shifted(10).message(), "line 3: bad");
  EXPECT_NE(section.shifted(10).get_if<ParseError::Section>(), nullptr);
  // At 0 + 0 there is no one to take away, and the line stays 0.
  EXPECT_EQ(ParseError(ParseError::SectionAt{0, Plain{"x"}}).shifted(0).message(), "line 0: x");
}

TEST(ParseErrorTest, FromSectionMaybeAt) {
  const auto at = ParseError::from_section_maybe_at(7, Plain{"bad"});
  ASSERT_NE(at.get_if<ParseError::SectionAt>(), nullptr);
  EXPECT_EQ(at.message(), "line 7: bad");
  const auto without = ParseError::from_section_maybe_at(std::nullopt, Plain{"bad"});
  ASSERT_NE(without.get_if<ParseError::Section>(), nullptr);
  EXPECT_EQ(without.message(), "bad");
  // The box keeps the exact type it was given, and asking for another type yields null.
  ASSERT_NE(without.get_if<ParseError::Section>()->source.get_if<Plain>(), nullptr);
  EXPECT_EQ(without.get_if<ParseError::Section>()->source.get_if<ParseError>(), nullptr);
}

}  // namespace
}  // namespace quillet
