#pragma once
// Caret placement on the visual rows of a soft-wrapped line.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::wrap {

// One visual row of a logical line: its line number and column range.
struct Row {
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

// Where a caret at the end of the row sits: before the spaces the row was broken at.
std::size_t visible_end(std::u32string_view line, const Row& row);
// (row index, column within the row) of a column of a line.
std::pair<std::size_t, std::size_t> locate(const std::vector<Row>& rows, std::size_t line, std::size_t column);

}  // namespace kestrune::wrap
