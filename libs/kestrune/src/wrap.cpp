/*
 * Works on the rows of wrapped lines: where a row's visible text ends, and which row holds a line
 * and column.
 */
#include "kestrune/wrap.hpp"

#include <optional>

namespace kestrune::wrap {

std::size_t visible_end(std::u32string_view line, const Row& row) {
  // Spaces are trimmed only where the line wraps; its last row keeps them.
  if (row.end >= line.size()) return row.end;
  std::size_t end = row.end;
  while (end > row.start && line[end - 1] == U' ') --end;
  return end;
}

std::pair<std::size_t, std::size_t> locate(const std::vector<Row>& rows, std::size_t line, std::size_t column) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].line != line) continue;
    last = i;
    // A column on a wrap belongs to the next row: with rows 0..6 and 6..10, column 6 gives the
    // second row at 0. Columns past the line's end stay on its last row.
    if (rows[i].end > column) return {i, column > rows[i].start ? column - rows[i].start : 0};
  }
  if (!last) return {0, column};
  return {*last, column > rows[*last].start ? column - rows[*last].start : 0};
}

}  // namespace kestrune::wrap
