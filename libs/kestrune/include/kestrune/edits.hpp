#pragma once
// Edit primitives of the editor: insertion and removal, line starts and ends, Enter
// with the line's indentation, indenting and dedenting the selected lines, and
// word-wise motion and deletion. Each returns a new text and new positions.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune::edits {

struct Edit {
  std::string text;
  std::size_t caret = 0;
  bool operator==(const Edit&) const = default;
};

struct Reindented {
  std::string text;
  std::size_t anchor = 0;
  std::size_t head = 0;
  bool operator==(const Reindented&) const = default;
};

Edit insert(std::string_view text, std::size_t caret, std::string_view inserted);
// The text without the characters from `from` up to `to` (from <= to).
std::string remove_chars(std::string_view text, std::size_t from, std::size_t to);

std::size_t line_start_char(std::string_view text, std::size_t position);
std::size_t line_end_char(std::string_view text, std::size_t position);

// A line feed followed by the spaces and tabs that begin the caret's line before it.
Edit newline_indent(std::string_view text, std::size_t caret);

Reindented reindent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width, bool indent);
Reindented indent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width);
Reindented dedent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width);

std::size_t word_boundary_forward(std::string_view text, std::size_t caret);
std::size_t word_boundary_backward(std::string_view text, std::size_t caret);
Edit delete_to_line_end(std::string_view text, std::size_t caret);
Edit delete_to_line_start(std::string_view text, std::size_t caret);

// The character range of `after` that differs from `before`.
std::pair<std::size_t, std::size_t> changed_range(std::string_view before, std::string_view after);

}  // namespace kestrune::edits
