#pragma once
// The `# Meta` section: title, author, description and tags of a document.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"

namespace quillet::meta {

struct MetaError {
  enum class Kind { EmptyValue, EmptyBareValue, UnknownDirective, NotADirective, UnknownSubsection };
  Kind kind;
  std::string text;  // the directive name, the trimmed line or the subsection title
  std::string message() const;
  friend bool operator==(const MetaError&, const MetaError&) = default;
};

struct Meta {
  std::optional<std::string> title{};
  std::optional<std::string> author{};
  std::optional<std::string> description{};  // one line feed between its lines
  std::vector<std::string> tags{};

  // Reads a section's own lines and its `##` subsections; an error is a `Section`
  // holding the `MetaError`.
  static std::expected<Meta, ParseError> from_block(const TextLines& lines,
                                                    std::span<const Instance> instances);

  bool is_empty() const { return !title && !author && !description && tags.empty(); }

  // Appends the section; an empty meta writes nothing.
  void serialize(std::string& out) const;

  friend bool operator==(const Meta&, const Meta&) = default;
};

}  // namespace quillet::meta
