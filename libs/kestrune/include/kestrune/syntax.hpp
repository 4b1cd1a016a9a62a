#pragma once
// Syntax definitions for colouring: the languages and extensions a definition
// covers, its comment markers, string quote, keywords and type names. They are
// written as key-value texts; eleven are built in, others come from the user's
// configuration folder and take precedence.

#include "vexil/error.hpp"
#include "vexil/key_value.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune::syntax {

enum class Class { Comment = 0, StringLiteral = 1, Keyword = 2, TypeName = 3, Number = 4 };

struct Span {
  std::size_t begin = 0;  // bytes
  std::size_t end = 0;
  Class kind = Class::Comment;
  bool operator==(const Span&) const = default;
};

struct Block {
  std::string open;
  std::string close;
  bool nested = false;
};

struct Error {
  // A rule that cannot be read (by its key), or the key-value reader's error.
  std::variant<std::string, vexil::Error> cause;
  std::string message() const;
};

class Syntax {
 public:
  std::vector<std::string> extensions;
  std::vector<std::string> names;
  std::optional<std::string> line_comment;
  std::optional<Block> block_comment;
  std::optional<char32_t> string_quote;
  std::optional<char32_t> string_escape;
  std::set<std::string, std::less<>> keywords;
  std::set<std::string, std::less<>> types;

  static std::expected<Syntax, Error> from_map(const vexil::KeyValueMap& map);
  static std::expected<Syntax, Error> parse(std::string_view text);
  static std::expected<Syntax, Error> load(const std::filesystem::path& path);

  bool covers(std::string_view extension) const;
  bool covers_language(std::string_view name) const;

  std::vector<Span> spans(std::string_view text) const;
};

using Predicate = std::function<bool(const Syntax&)>;

// A user definition file that could not be used, with why.
struct SkippedFile {
  std::filesystem::path path;
  std::string message;
};

struct LookupResult {
  std::optional<Syntax> found;
  std::vector<SkippedFile> skipped;
};

// The first user definition, then built-in one, that the predicate accepts; the
// user files that could not be read or parsed are reported and passed over.
LookupResult lookup_reporting(const Predicate& accepts);
std::optional<Syntax> lookup(const Predicate& accepts);
std::optional<Syntax> for_language(std::string_view name);
std::optional<Syntax> for_path(const std::filesystem::path& path);

// The folder of user definitions: kestrune/syntax in the configuration folder.
std::optional<std::filesystem::path> directory();

// The built-in definitions as key-value texts, in lookup order.
const std::vector<std::string_view>& builtin_definitions();

}  // namespace kestrune::syntax
