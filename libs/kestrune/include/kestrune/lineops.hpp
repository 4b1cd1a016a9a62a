#pragma once
// Moving the caret's line, paragraph or heading section (or the lines a selection
// touches) one step up or down by swapping it with its neighbour of the same kind.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::lineops {

enum class SegmentKind { Line = 0, Paragraph = 1, Section = 2 };

// A half-open range of line numbers.
struct LineRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const LineRange&) const = default;
};

struct Moved {
  std::string text;
  std::size_t caret = 0;
  bool operator==(const Moved&) const = default;
};

struct MovedSelection {
  std::string text;
  std::size_t first = 0;   // new position of the selection's start
  std::size_t second = 0;  // new position of its end
  bool operator==(const MovedSelection&) const = default;
};

using Lines = std::vector<std::string_view>;

std::optional<Moved> move_segment(std::string_view text, std::size_t caret, SegmentKind kind, bool down);
std::optional<MovedSelection> move_segments(std::string_view text, std::size_t anchor, std::size_t head,
                                            SegmentKind kind, bool down);
std::optional<Moved> move_line(std::string_view text, std::size_t caret, bool down);

std::optional<LineRange> segment_range(const Lines& lines, std::size_t line, SegmentKind kind);
std::optional<LineRange> neighbour_range(const Lines& lines, LineRange range, SegmentKind kind, bool down);
// The lines with the two ranges swapped, and where range `a` now starts.
std::optional<std::pair<Lines, std::size_t>> swap_ranges(const Lines& lines, LineRange a, LineRange b);

std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t position);
std::size_t cursor_in(std::string_view text, std::size_t line, std::size_t column);
std::size_t cursor_at(const Lines& lines, std::size_t line, std::size_t column);

std::optional<std::size_t> heading_level(std::string_view line);

}  // namespace kestrune::lineops
