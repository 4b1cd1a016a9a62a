#pragma once
// Items read from small documents through the section list, so that errors
// reach the tests in the form the document reader shows them.

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <string_view>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/section_list.hpp"

namespace ostrel::testing {

// The first item of the section "# Items" whose one block holds `body`; the
// body starts at document line 3.
template <quillet::Section T>
std::expected<T, quillet::ParseError> read_item(std::string_view body) {
  const std::string text = "# Items\n## item\n" + std::string(body);
  auto split = quillet::split_document(text);
  if (!split) return std::unexpected(split.error());
  auto list = quillet::SectionList<T>::from_blocks(split->blocks.at(0).instances);
  if (!list) return std::unexpected(list.error());
  return std::move(list->items.at(0).value);
}

// The text the document reader shows for the body's error; empty when it reads.
template <quillet::Section T>
std::string read_error(std::string_view body) {
  const auto read = read_item<T>(body);
  return read ? std::string() : read.error().message();
}

template <quillet::Section T>
std::string written(const T& item) {
  std::string out;
  item.serialize(out);
  return out;
}

// The body as the writer gives it back after reading; a second read and write
// must give the same text, which the caller can check with `rewritten`.
template <quillet::Section T>
std::string rewritten(std::string_view body) {
  const auto read = read_item<T>(body);
  return read ? written(*read) : "error: " + read.error().message();
}

// A body and the text the writer gives for it after reading.
struct Normalised {
  std::string body;
  std::string expected;
};

// A body and the error text the document reader shows for it.
struct Failing {
  std::string body;
  std::string message;
};

// The body is written back as expected, and that text again as itself.
template <quillet::Section T>
void expect_normalised(const Normalised& c) {
  const std::string first = rewritten<T>(c.body);
  EXPECT_EQ(first, c.expected) << c.body;
  EXPECT_EQ(rewritten<T>(first), first) << c.body;
}

template <quillet::Section T>
void expect_failing(const Failing& c) {
  EXPECT_EQ(read_error<T>(c.body), c.message) << c.body;
}

}  // namespace ostrel::testing
