/*
 * Turns key-value syntax definitions into word sets and delimiters, finds the definition that fits
 * a language name or a file path, and splits text into classed spans. A definition passes from
 * text or file through a key-value map into from_map, where its rules are checked. A lookup tries
 * the definition files in the user's config folder first and the built-in texts after them,
 * stopping at the first one its predicate accepts. spans then scans a text once, left to right, by
 * the rules stored in the Syntax, and reports byte ranges.
 */
#include "kestrune/syntax.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/completion.hpp"
#include "kestrune/user_folders.hpp"

#include "tamsel/overloaded.hpp"
#include "tamsel/unicode.hpp"

#include <system_error>

namespace kestrune::syntax {

std::string Error::message() const {
  return std::visit(tamsel::Overloaded{
                        [](const std::string& key) { return "malformed `" + key + "` rule"; },
                        [](const vexil::Error& error) { return error.message(); },
                    },
                    cause);
}

namespace {

std::vector<std::string> words_of(std::string_view value) {
  std::vector<std::string> words;
  for (const std::string_view word : tamsel::split_white_space(value)) words.emplace_back(word);
  return words;
}

const std::string* value_of(const vexil::KeyValueMap& map, const char* key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

char32_t first_char(std::string_view word) { return chars::char_at(word, 0).value; }

}  // namespace

// Every key is optional: a missing one leaves its field at the default, and a key not asked for
// here is ignored. Only block_comment and strings can make this fail.
std::expected<Syntax, Error> Syntax::from_map(const vexil::KeyValueMap& map) {
  Syntax syntax;
  if (const auto* value = value_of(map, "extensions")) syntax.extensions = words_of(*value);
  if (const auto* value = value_of(map, "names")) syntax.names = words_of(*value);
  if (const auto* value = value_of(map, "line_comment")) syntax.line_comment = *value;
  if (const auto* value = value_of(map, "block_comment")) {
    const auto words = words_of(*value);
    if (words.size() < 2) return std::unexpected(Error{std::string("block_comment")});
    const bool nested = std::find(words.begin() + 2, words.end(), "nested") != words.end();
    syntax.block_comment = Block{words[0], words[1], nested};
  }
  if (const auto* value = value_of(map, "strings")) {
    const auto words = words_of(*value);
    if (words.empty()) return std::unexpected(Error{std::string("strings")});
    // Just the first character of each word counts. A value of one word, such as the backtick in
    // the markdown definition, leaves the escape unset.
    syntax.string_quote = first_char(words[0]);
    if (words.size() > 1) syntax.string_escape = first_char(words[1]);
  }
  for (const auto& [key, field] : {std::pair{"keywords", &syntax.keywords}, std::pair{"types", &syntax.types}}) {
    if (const auto* value = value_of(map, key)) {
      // The temporary word list lives for the whole loop, so its strings can be moved into the
      // set.
      for (std::string& word : words_of(*value)) field->insert(std::move(word));
    }
  }
  return syntax;
}

std::expected<Syntax, Error> Syntax::parse(std::string_view text) {
  const auto map = vexil::text_to_key_value_map(text);
  if (!map) return std::unexpected(Error{map.error()});
  return from_map(*map);
}

std::expected<Syntax, Error> Syntax::load(const std::filesystem::path& path) {
  const auto map = vexil::file_to_key_value_map(path);
  if (!map) return std::unexpected(Error{map.error()});
  return from_map(*map);
}

bool Syntax::covers(std::string_view extension) const {
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool Syntax::covers_language(std::string_view name) const {
  // Extensions count as names too, so "mjs" finds the JavaScript definition although its names
  // rule lacks it. The comparison is exact, including case.
  return std::find(names.begin(), names.end(), name) != names.end() || covers(name);
}

namespace {

// The byte after a block comment that opens at `start`, or the text's end.
std::size_t block_comment_end(std::string_view text, std::size_t start, const Block& block) {
  std::size_t depth = 1;
  std::size_t p = start + block.open.size();
  while (p < text.size()) {
    if (text.substr(p).starts_with(block.close)) {
      p += block.close.size();
      if (--depth == 0) return p;
    } else if (block.nested && text.substr(p).starts_with(block.open)) {
      ++depth;
      p += block.open.size();
    } else {
      // Stepping by whole characters keeps p from landing inside a multi-byte one.
      p += chars::char_at(text, p).length;
    }
  }
  return text.size();
}

// Returns the byte after the closing quote. For `"a\"b"` the escape carries p past the inner quote
// to 4, and the last quote gives 6. Line breaks do not end a string, so an unclosed one runs to
// the text's end.
std::size_t string_end(std::string_view text, std::size_t start, char32_t quote, std::optional<char32_t> escape) {
  std::size_t p = start + chars::char_at(text, start).length;
  while (p < text.size()) {
    const chars::CharAt c = chars::char_at(text, p);
    p += c.length;
    if (escape && c.value == *escape) {
      if (p < text.size()) p += chars::char_at(text, p).length;
    } else if (c.value == quote) {
      return p;
    }
  }
  return text.size();
}

}  // namespace

// Spans come out in text order and never overlap, since each branch moves p to the end of what it
// consumed. Comments are tested before strings, so a quote inside a comment opens nothing.
std::vector<Span> Syntax::spans(std::string_view text) const {
  std::vector<Span> found;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::string_view rest = text.substr(p);
    if (line_comment && !line_comment->empty() && rest.starts_with(*line_comment)) {
      // The line break stays outside the span, and min turns a failed find into the text's end.
      const std::size_t end = std::min(text.find('\n', p), text.size());
      found.push_back({p, end, Class::Comment});
      p = end;
      continue;
    }
    if (block_comment && !block_comment->open.empty() && rest.starts_with(block_comment->open)) {
      const std::size_t end = block_comment_end(text, p, *block_comment);
      found.push_back({p, end, Class::Comment});
      p = end;
      continue;
    }
    const chars::CharAt c = chars::char_at(text, p);
    if (string_quote && c.value == *string_quote) {
      const std::size_t end = string_end(text, p, *string_quote, string_escape);
      found.push_back({p, end, Class::StringLiteral});
      p = end;
      continue;
    }
    if (!completion::is_word_char(c.value)) {
      p += c.length;
      continue;
    }
    // The first character has already passed the word test, so the word has at least one byte and
    // front() below is valid.
    std::size_t end = p;
    while (end < text.size()) {
      const chars::CharAt next = chars::char_at(text, end);
      if (!completion::is_word_char(next.value)) break;
      end += next.length;
    }
    const std::string_view word = text.substr(p, end - p);
    if (word.front() >= '0' && word.front() <= '9') found.push_back({p, end, Class::Number});
    else if (keywords.contains(word)) found.push_back({p, end, Class::Keyword});
    else if (types.contains(word)) found.push_back({p, end, Class::TypeName});
    p = end;
  }
  return found;
}

std::optional<std::filesystem::path> directory() {
  const auto config = user_folders::config_folder();
  if (!config) return std::nullopt;
  return *config / "kestrune" / "syntax";
}

LookupResult lookup_reporting(const Predicate& accepts) {
  LookupResult result;
  if (const auto folder = directory()) {
    std::error_code error;
    // A missing folder sets the error code instead of throwing, and the search goes on to the
    // built-in definitions. Directory order is unspecified, so when two files would be accepted,
    // either may win.
    std::filesystem::directory_iterator entries(*folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::filesystem::path& path = entries->path();
      if (path.extension() != ".kestrune") continue;
      auto syntax = Syntax::load(path);
      if (!syntax) {
        // A file that fails to load is recorded and passed over. Files after an accepted one are
        // not loaded, so their errors go unreported.
        result.skipped.push_back({path, syntax.error().message()});
        continue;
      }
      if (accepts(*syntax)) {
        result.found = std::move(*syntax);
        return result;
      }
    }
  }
  for (const std::string_view text : builtin_definitions()) {
    auto syntax = Syntax::parse(text);
    if (syntax && accepts(*syntax)) {
      result.found = std::move(*syntax);
      return result;
    }
  }
  return result;
}

std::optional<Syntax> lookup(const Predicate& accepts) { return lookup_reporting(accepts).found; }

std::optional<Syntax> for_language(std::string_view name) {
  return lookup([&](const Syntax& syntax) { return syntax.covers_language(name); });
}

std::optional<Syntax> for_path(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  // The extension includes its dot: ".rs" becomes "rs" below, while an empty one or a lone "." has
  // nothing to look up.
  if (extension.size() < 2 || !tamsel::is_valid_utf8(extension)) return std::nullopt;
  const std::string bare = extension.substr(1);
  return lookup([&](const Syntax& syntax) { return syntax.covers(bare); });
}

}  // namespace kestrune::syntax
