/*
 * Moves a line, a paragraph or a headed section past its neighbour and carries the caret or
 * selection along. Both movers split the text into views and turn character offsets into line and
 * column. They then ask segment_range for the block and neighbour_range for the one beside it, let
 * swap_ranges exchange the two, and join the result. Ranges are half-open in line numbers, while
 * columns and offsets count characters, not bytes. An empty optional from any step ends the move
 * and means that nothing changes.
 */
#include "kestrune/lineops.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/folding.hpp"
#include "kestrune/lines.hpp"

#include "tamsel/unicode.hpp"

#include <algorithm>

namespace kestrune::lineops {

// The same rule as folding's, so that a section moves exactly as it folds.
std::optional<std::size_t> heading_level(std::string_view line) { return folding::heading_level(line); }

namespace {

bool is_blank(std::string_view line) { return tamsel::is_blank(line); }

// Non-blank lines directly above `line` (not counting it) and directly below it.
std::size_t non_blank_above(const Lines& lines, std::size_t line) {
  // The test count < line comes first, so the unsigned index line - 1 - count cannot wrap at the
  // top of the text.
  std::size_t count = 0;
  while (count < line && !is_blank(lines[line - 1 - count])) ++count;
  return count;
}

std::size_t non_blank_below(const Lines& lines, std::size_t line) {
  std::size_t count = 0;
  while (line + 1 + count < lines.size() && !is_blank(lines[line + 1 + count])) ++count;
  return count;
}

// The nearest heading at or above `line`.
std::optional<std::size_t> heading_at_or_above(const Lines& lines, std::size_t line) {
  for (std::size_t k = line + 1; k-- > 0;) {
    if (heading_level(lines[k])) return k;
  }
  return std::nullopt;
}

std::size_t column_limited(const Lines& lines, std::size_t line, std::size_t column) {
  return std::min(column, chars::count(lines[line]));
}

}  // namespace

std::optional<LineRange> segment_range(const Lines& lines, std::size_t line, SegmentKind kind) {
  switch (kind) {
    // A single line is returned without a bounds check, so the caller must pass an existing line,
    // as line_column gives.
    case SegmentKind::Line: return LineRange{line, line + 1};
    case SegmentKind::Paragraph:
      if (line >= lines.size() || is_blank(lines[line])) return std::nullopt;
      return LineRange{line - non_blank_above(lines, line), line + 1 + non_blank_below(lines, line)};
    case SegmentKind::Section: {
      if (lines.empty()) return std::nullopt;
      // A line past the end counts as the last line; the empty list was ruled out above, so size()
      // - 1 does not wrap.
      const auto heading = heading_at_or_above(lines, std::min(line, lines.size() - 1));
      if (!heading) return std::nullopt;
      // Reading the level again without a check is fine because heading_at_or_above returns only
      // lines that have one.
      return LineRange{*heading, folding::section_end(lines, *heading, *heading_level(lines[*heading]))};
    }
  }
  return std::nullopt;
}

std::optional<LineRange> neighbour_range(const Lines& lines, LineRange range, SegmentKind kind, bool down) {
  const auto [s, e] = range;
  switch (kind) {
    case SegmentKind::Line:
      if (!down) return s == 0 ? std::nullopt : std::optional(LineRange{s - 1, s});
      return e >= lines.size() ? std::nullopt : std::optional(LineRange{e, e + 1});
    case SegmentKind::Paragraph:
      if (!down) {
        if (s == 0) return std::nullopt;
        // Steps over the blank lines between the paragraphs. They stay out of the returned range,
        // so swap_ranges sees them as the gap and keeps them in the middle. For "a", "", "b" and
        // the range {2, 3}, t stops at 1, is lowered to 0, and the result is {0, 1}.
        std::size_t t = s;
        while (t > 0 && is_blank(lines[t - 1])) --t;
        if (t == 0) return std::nullopt;
        --t;
        return LineRange{t - non_blank_above(lines, t), t + 1};
      } else {
        // The mirror of the upward case: b ends on the first non-blank line after the range, or at
        // the end of the text when only blank lines follow.
        std::size_t b = e;
        while (b < lines.size() && is_blank(lines[b])) ++b;
        if (b >= lines.size()) return std::nullopt;
        return LineRange{b, b + 1 + non_blank_below(lines, b)};
      }
    case SegmentKind::Section: {
      if (s >= lines.size()) return std::nullopt;
      // A section can move only if its range begins with a heading, since that heading's rank
      // decides what counts as a neighbour.
      const auto rank = heading_level(lines[s]);
      if (!rank) return std::nullopt;
      if (!down) {
        if (s == 0) return std::nullopt;
        const auto above = heading_at_or_above(lines, s - 1);
        if (!above || heading_level(lines[*above]) != rank) return std::nullopt;
        return LineRange{*above, s};
      }
      // The line right after the section must be a heading of equal rank; comparing the optionals
      // also turns down a line that is no heading at all.
      if (e >= lines.size() || heading_level(lines[e]) != rank) return std::nullopt;
      return LineRange{e, folding::section_end(lines, e, *rank)};
    }
  }
  return std::nullopt;
}

// `a` is the range being moved, and the returned number is the line where it starts afterwards.
// The ranges may come in either order.
std::optional<std::pair<Lines, std::size_t>> swap_ranges(const Lines& lines, LineRange a, LineRange b) {
  const bool a_first = a.start <= b.start;
  const LineRange first = a_first ? a : b;
  const LineRange second = a_first ? b : a;
  // Overlapping, reversed or out-of-bounds ranges are refused before any iterator is formed from
  // them.
  if (!(first.start <= first.end && first.end <= second.start && second.start <= second.end &&
        second.end <= lines.size())) {
    return std::nullopt;
  }
  const auto at = [&](std::size_t i) { return lines.begin() + static_cast<std::ptrdiff_t>(i); };
  // The order is prefix, second range, gap, first range, tail, so each line is copied exactly once
  // and the line count stays the same.
  Lines swapped(lines.begin(), at(first.start));
  swapped.insert(swapped.end(), at(second.start), at(second.end));
  swapped.insert(swapped.end(), at(first.end), at(second.start));
  swapped.insert(swapped.end(), at(first.start), at(first.end));
  swapped.insert(swapped.end(), at(second.end), lines.end());
  const std::size_t second_length = second.end - second.start;
  const std::size_t gap = second.start - first.end;
  // If `a` came first, it now lies behind the other range and the gap. For {0, 1} and {2, 4} that
  // is 0 + 2 + 1 = 3. Otherwise it takes over the start of the first range.
  const std::size_t new_start = a_first ? first.start + second_length + gap : first.start;
  return std::pair{std::move(swapped), new_start};
}

std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t position) {
  const lines::LineIndex index(text);
  // A position past the end is treated as the end of the text.
  const std::size_t limited = std::min(position, index.char_count());
  const std::size_t line = index.line_of(limited);
  return {line, limited - index.start(line)};
}

std::size_t cursor_in(std::string_view text, std::size_t line, std::size_t column) {
  return lines::LineIndex(text).position(line, column);
}

std::size_t cursor_at(const Lines& lines, std::size_t line, std::size_t column) {
  std::size_t position = column;
  for (std::size_t i = 0; i < std::min(line, lines.size()); ++i) position += chars::count(lines[i]) + 1;
  return position;
}

std::optional<Moved> move_segment(std::string_view text, std::size_t caret, SegmentKind kind, bool down) {
  const Lines pieces = lines::split(text);
  const auto [line, column] = line_column(text, caret);
  const auto range = segment_range(pieces, line, kind);
  if (!range) return std::nullopt;
  const auto neighbour = neighbour_range(pieces, *range, kind, down);
  if (!neighbour) return std::nullopt;
  const auto swapped = swap_ranges(pieces, *range, *neighbour);
  if (!swapped) return std::nullopt;
  const auto& [moved, start] = *swapped;
  const std::size_t new_line = line - range->start + start;
  if (new_line >= moved.size()) return std::nullopt;
  return Moved{lines::join(moved), cursor_at(moved, new_line, column_limited(moved, new_line, column))};
}

std::optional<MovedSelection> move_segments(std::string_view text, std::size_t anchor, std::size_t head,
                                            SegmentKind kind, bool down) {
  const Lines pieces = lines::split(text);
  const auto [lo_line, lo_column] = line_column(text, std::min(anchor, head));
  const auto [hi_line, hi_column] = line_column(text, std::max(anchor, head));
  std::size_t first = lo_line;
  std::size_t last = lo_line < hi_line && hi_column == 0 ? hi_line - 1 : hi_line;
  // Blank lines at either edge of the selection belong to no paragraph and are trimmed, as
  // segment_range would refuse them. If nothing else is selected, there is nothing to move.
  if (kind == SegmentKind::Paragraph) {
    while (first <= last && is_blank(pieces[first])) ++first;
    if (first > last) return std::nullopt;
    while (last > first && is_blank(pieces[last])) --last;
  }
  const auto top = segment_range(pieces, first, kind);
  const auto bottom = segment_range(pieces, last, kind);
  if (!top || !bottom) return std::nullopt;
  // Taking the larger end matters for sections, where the top one may enclose the bottom one and
  // reach further down.
  const LineRange range{std::min(top->start, bottom->start), std::max(top->end, bottom->end)};
  const auto neighbour = neighbour_range(pieces, range, kind, down);
  if (!neighbour) return std::nullopt;
  const auto swapped = swap_ranges(pieces, range, *neighbour);
  if (!swapped) return std::nullopt;
  const auto& [moved, start] = *swapped;
  const std::string new_text = lines::join(moved);
  const lines::LineIndex index(new_text);
  // The selection may begin on a trimmed blank line above the block; it then snaps to the block's
  // first line instead of wrapping below zero.
  const std::size_t first_line = (lo_line < range.start ? 0 : lo_line - range.start) + start;
  const std::size_t second_line = std::min(range.end, hi_line) - range.start + start;
  return MovedSelection{new_text, index.position(first_line, lo_column), index.position(second_line, hi_column)};
}

std::optional<Moved> move_line(std::string_view text, std::size_t caret, bool down) {
  return move_segment(text, caret, SegmentKind::Line, down);
}

}  // namespace kestrune::lineops
