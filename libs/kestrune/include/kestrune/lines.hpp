#pragma once
// The lines of a text: its pieces between line feeds, counted from 0. A text ending
// in a line feed has an empty last line; a carriage return stays part of its line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::lines {

std::vector<std::string_view> split(std::string_view text);
std::string join(const std::vector<std::string_view>& lines);

// Where each line starts, in characters and in bytes, found in one pass.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::size_t count() const { return char_starts_.size(); }
  std::size_t start(std::size_t line) const { return char_starts_[line]; }
  std::size_t byte_start(std::size_t line) const { return byte_starts_[line]; }
  // Characters of the line, its line feed not included.
  std::size_t length(std::size_t line) const;
  std::size_t end(std::size_t line) const { return start(line) + length(line); }
  std::size_t byte_end(std::size_t line) const;
  std::size_t char_count() const { return char_count_; }
  // The line that holds a character position (the last line for one past the end).
  std::size_t line_of(std::size_t position) const;
  // A line and column, the column limited to the line's length.
  std::size_t position(std::size_t line, std::size_t column) const;
  std::size_t longest_line() const { return longest_; }

 private:
  std::vector<std::size_t> char_starts_;
  std::vector<std::size_t> byte_starts_;
  std::size_t char_count_ = 0;
  std::size_t byte_count_ = 0;
  std::size_t longest_ = 0;
};

}  // namespace kestrune::lines
