#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tavrin/ui/library/library.hpp"

namespace tavrin::ui::motifs {

namespace {

// Rows of the merged form: one bit each in a column's mask.
constexpr int most_preview_rows = 64;
// Half the width of a drawn line: the rows a line touches reach this far above and
// below it.
constexpr float half_line = 0.75f;

// Each note's segment in pixels, at least one pixel long.
std::vector<PreviewLine> exact_lines(std::span<const PreviewSegment> segments, ImVec2 area) {
  std::vector<PreviewLine> lines;
  lines.reserve(segments.size());
  for (const PreviewSegment& segment : segments) {
    const ImVec2 from{segment.from.x * area.x, area.y - segment.from.y * area.y};
    lines.push_back({from, {std::max(segment.to.x * area.x, from.x + 1.0f), area.y - segment.to.y * area.y}});
  }
  return lines;
}

// The rows each pixel column of the area has a drawn line over, one bit per row.
class ColumnCover {
 public:
  explicit ColumnCover(ImVec2 area)
      : area_(area),
        rows_(std::clamp(static_cast<int>(std::ceil(area.y)), 1, most_preview_rows)),
        masks_(static_cast<std::size_t>(std::max(static_cast<int>(std::ceil(area.x)), 1)), 0) {}

  void cover(const PreviewLine& line) {
    if (!std::isfinite(line.from.x) || !std::isfinite(line.to.x) || !std::isfinite(line.from.y) ||
        !std::isfinite(line.to.y)) {
      return;
    }
    const float left = std::min(line.from.x, line.to.x);
    const float right = std::max(line.from.x, line.to.x);
    const int first = column_of(left);
    const int last = std::max(column_of(std::ceil(right) - 1.0f), first);
    for (int column = first; column <= last; ++column) {
      const float y_left = y_at(line, std::max(left, static_cast<float>(column)));
      const float y_right = y_at(line, std::min(right, static_cast<float>(column + 1)));
      set_rows(column, row_of(std::min(y_left, y_right) - half_line), row_of(std::max(y_left, y_right) + half_line));
    }
  }

  // One vertical line per run of covered rows, down the middle of its column.
  std::vector<PreviewLine> runs() const {
    std::vector<PreviewLine> lines;
    const float row_height = area_.y / static_cast<float>(rows_);
    for (std::size_t column = 0; column < masks_.size(); ++column) {
      const float x = static_cast<float>(column) + 0.5f;
      for (int row = 0; row < rows_;) {
        if (((masks_[column] >> row) & 1u) == 0) {
          ++row;
          continue;
        }
        const int top = row;
        while (row < rows_ && ((masks_[column] >> row) & 1u) != 0) ++row;
        lines.push_back({{x, static_cast<float>(top) * row_height}, {x, static_cast<float>(row) * row_height}});
      }
    }
    return lines;
  }

 private:
  int column_of(float x) const {
    return static_cast<int>(std::clamp(std::floor(x), 0.0f, static_cast<float>(masks_.size() - 1)));
  }
  int row_of(float y) const {
    const float row = std::floor(y / area_.y * static_cast<float>(rows_));
    return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(rows_ - 1)));
  }
  static float y_at(const PreviewLine& line, float x) {
    const float run = line.to.x - line.from.x;
    if (run == 0.0f) return line.from.y;
    return line.from.y + (line.to.y - line.from.y) * std::clamp((x - line.from.x) / run, 0.0f, 1.0f);
  }
  void set_rows(int column, int top, int bottom) {
    for (int row = top; row <= bottom; ++row) masks_[static_cast<std::size_t>(column)] |= std::uint64_t{1} << row;
  }

  ImVec2 area_;
  int rows_;
  std::vector<std::uint64_t> masks_;
};

}  // namespace

std::vector<PreviewLine> preview_lines(std::span<const PreviewSegment> segments, ImVec2 area) {
  std::vector<PreviewLine> lines = exact_lines(segments, area);
  if (static_cast<float>(lines.size()) <= area.x) return lines;
  ColumnCover cover(area);
  for (const PreviewLine& line : lines) cover.cover(line);
  std::vector<PreviewLine> merged = cover.runs();
  return merged.size() < lines.size() ? merged : lines;
}

}  // namespace tavrin::ui::motifs
