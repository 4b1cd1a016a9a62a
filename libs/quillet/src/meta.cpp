/*
 * Reads a Meta block into title, author, description and tags, and writes them back. Title and
 * author are lines of the block itself, with or without a leading @, while description and tags
 * are nested blocks; the first error ends the reading. Writing uses the form without @, leaves out
 * what is unset, and keeps a fixed order of title, author, description, tags.
 */
#include "quillet/meta.hpp"

#include "quillet/concat.hpp"
#include <string_view>
#include <utility>

#include "tamsel/unicode.hpp"

namespace quillet::meta {

namespace {

struct NameAndValue {
  std::string_view name;   // up to the first white-space character
  std::string_view value;  // what follows it, leading white space removed
};

// Steps by code point, so white space of several bytes also ends the name; a byte that does not
// decode is passed over alone and stays in the name. Both parts are views into the argument and
// live no longer than its text.
NameAndValue split_name(std::string_view rest) {
  for (std::size_t at = 0; at < rest.size();) {
    const auto decoded = tamsel::decode_utf8(rest, at);
    if (decoded && tamsel::is_white_space(decoded->value)) {
      return {rest.substr(0, at), tamsel::trim_start(rest.substr(at + decoded->length))};
    }
    at += decoded ? decoded->length : 1;
  }
  return {rest, {}};
}

// A blank line is accepted and changes nothing, and a repeated title or author replaces the
// earlier value.
std::expected<void, MetaError> read_line(Meta& meta, std::string_view line) {
  const std::string_view trimmed = tamsel::trim(line);
  if (trimmed.empty()) return {};
  const bool directive = trimmed.starts_with('@');
  const auto [name, value] = split_name(directive ? trimmed.substr(1) : trimmed);
  const bool known = name == "title" || name == "author";
  if (!directive && !known) return std::unexpected(MetaError{MetaError::Kind::NotADirective, std::string(trimmed)});
  // The missing value is checked before the unknown name: "@foo" reports an empty value, "@foo x"
  // an unknown directive, and "foo x" has already failed above as no directive.
  if (value.empty()) {
    const auto kind = directive ? MetaError::Kind::EmptyValue : MetaError::Kind::EmptyBareValue;
    return std::unexpected(MetaError{kind, std::string(name)});
  }
  if (!known) return std::unexpected(MetaError{MetaError::Kind::UnknownDirective, std::string(name)});
  (name == "title" ? meta.title : meta.author) = std::string(value);
  return {};
}

std::vector<std::string> read_tags(const TextLines& lines) {
  std::vector<std::string> tags;
  for (const std::string_view line : lines) {
    const std::string_view tag = tamsel::trim(line);
    if (!tag.empty()) tags.emplace_back(tag);
  }
  return tags;
}

// The flag, not an empty result, tells the first line, so empty lines in front survive: "" and "a"
// join to a line feed followed by a. No lines at all give an empty string.
std::string join_lines(const TextLines& lines) {
  std::string joined;
  bool first = true;
  for (const std::string_view line : lines) {
    if (!std::exchange(first, false)) joined += '\n';
    joined += line;
  }
  return joined;
}

// A second block with the same title replaces the value of the first.
std::expected<void, MetaError> read_subsection(Meta& meta, const Instance& subsection) {
  if (subsection.title == "Tags") {
    meta.tags = read_tags(subsection.lines);
  } else if (subsection.title == "Description") {
    meta.description = join_lines(subsection.lines);
  } else {
    return std::unexpected(MetaError{MetaError::Kind::UnknownSubsection, subsection.title});
  }
  return {};
}

// A tag or description line that begins with `#` would read back as a heading; one space
// in front keeps it text (and a tag, being trimmed, reads back unchanged).
void write_text_line(std::string& out, std::string_view line) {
  if (line.starts_with('#')) out += ' ';
  write_line(out, line);
}

void write_subsection_heading(std::string& out, std::string_view title) {
  separate(out);
  // The blank line after the heading is dropped when the text is split again, so it does not
  // become part of the value.
  out += concat({"## ", title, "\n\n"});
}

}  // namespace

std::string MetaError::message() const {
  switch (kind) {
    case Kind::EmptyValue: return concat({"meta '@", text, "' needs a value"});
    case Kind::EmptyBareValue: return concat({"meta '", text, "' needs a value"});
    case Kind::UnknownDirective: return concat({"unknown meta directive '@", text, "'"});
    case Kind::NotADirective: return concat({"expected a '@directive value' line, got '", text, "'"});
    case Kind::UnknownSubsection: return concat({"unknown meta subsection '## ", text, "'"});
  }
  return text;
}

std::expected<Meta, ParseError> Meta::from_block(const TextLines& lines,
                                                 std::span<const Instance> instances) {
  Meta meta;
  // No line number is passed on, so these errors name only the offending text.
  const auto fail = [](MetaError error) { return std::unexpected(ParseError::from_section_maybe_at({}, std::move(error))); };
  for (const std::string_view line : lines) {
    if (auto read = read_line(meta, line); !read) return fail(std::move(read.error()));
  }
  for (const Instance& subsection : instances) {
    if (auto read = read_subsection(meta, subsection); !read) return fail(std::move(read.error()));
  }
  return meta;
}

void Meta::serialize(std::string& out) const {
  // A document without meta values gets no heading.
  if (is_empty()) return;
  separate(out);
  out += "# Meta\n";
  // A title T and one tag x give "# Meta", a blank line, "title T", a blank line, "## Tags", a
  // blank line and "x".
  if (title || author) {
    out += '\n';
    if (title) out += concat({"title ", *title, "\n"});
    if (author) out += concat({"author ", *author, "\n"});
  }
  if (description) {
    write_subsection_heading(out, "Description");
    // Every piece between line feeds is a line, so an empty description is one empty line.
    std::string_view rest = *description;
    for (std::size_t feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
      write_text_line(out, rest.substr(0, feed));
      rest.remove_prefix(feed + 1);
    }
    // What follows the last line feed is still unwritten here: for "a\n#b" the loop writes a, and
    // this call writes #b with a space in front.
    write_text_line(out, rest);
  }
  if (!tags.empty()) {
    write_subsection_heading(out, "Tags");
    for (const std::string& tag : tags) write_text_line(out, tag);
  }
}

}  // namespace quillet::meta
