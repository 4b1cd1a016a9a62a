#pragma once
// Text laid out for drawing with Dear ImGui: coloured sections over the text, rows
// (one per line, or several when a line wraps), and the conversions between
// character positions and points. Only the rows in view are drawn.

#include <imgui.h>
#include <imgui_internal.h>  // ImRect

#include "kestrune/cursor_range.hpp"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::draw {

struct Section {
  std::size_t begin = 0;  // bytes
  std::size_t end = 0;
  ImU32 colour = 0;
};

struct LayoutJob {
  std::string_view text;  // lives as long as the job
  std::vector<Section> sections;
  float wrap_width = std::numeric_limits<float>::infinity();
  ImFont* font = nullptr;
  float font_size = 13.0f;
};

struct Row {
  std::size_t byte_begin = 0;
  std::size_t byte_end = 0;  // before the line feed
  std::size_t char_begin = 0;
  std::size_t char_end = 0;
  bool ends_line = true;  // false for a soft-wrapped row that continues
  float top = 0.0f;
};

// The rows of an earlier layout with a copy of its text, so that the next layout
// lays out only the lines that changed.
struct LayoutMemo {
  std::string text;
  std::shared_ptr<std::vector<Row>> rows;  // shared with the layout that made them; never changed
  std::size_t char_count = 0;
  std::size_t longest = 0;
  float wrap_width = 0.0f;
  const ImFont* font = nullptr;
  float font_size = 0.0f;
};

class Galley {
 public:
  explicit Galley(LayoutJob job, const LayoutMemo* memo = nullptr);
  void remember(LayoutMemo& memo) const;

  const LayoutJob& job() const { return job_; }
  const std::vector<Row>& rows() const { return *rows_; }
  float row_height() const { return row_height_; }
  ImVec2 size() const { return size_; }
  std::size_t char_count() const { return char_count_; }

  std::size_t row_of(std::size_t position) const;
  // Position and byte offset conversions through the rows: a search and a walk
  // along one row.
  std::size_t to_byte(std::size_t position) const;
  std::size_t to_index(std::size_t byte) const;
  // The zero-width box of a caret at the position, relative to the text's corner.
  ImRect cursor_rect(std::size_t position) const;
  // The caret position nearest to a point relative to the text's corner.
  std::size_t cursor_at(ImVec2 point) const;
  float advance(char32_t character) const;

  // Draws the rows that meet the clip rectangle; characters that the font cannot
  // show (above U+FFFF, control characters, stray bytes) as boxes.
  void draw(ImDrawList& list, ImVec2 origin, const ImRect& clip) const;
  // The selection's rectangles over the rows in view.
  void draw_selection(ImDrawList& list, ImVec2 origin, const ImRect& clip, std::size_t from, std::size_t to,
                      ImU32 colour) const;

 private:
  // Lays out the lines from `byte` to the end of the line that holds `until`.
  std::size_t lay_out_lines(std::size_t byte, std::size_t char_index, std::size_t until);
  bool reuse(const LayoutMemo& memo);
  void lay_out_line(std::size_t byte_begin, std::size_t byte_end, std::size_t char_begin);
  float x_in_row(const Row& row, std::size_t position) const;
  std::pair<std::size_t, std::size_t> rows_in(const ImRect& clip, ImVec2 origin) const;

  LayoutJob job_;
  std::shared_ptr<std::vector<Row>> rows_;
  float row_height_ = 0.0f;
  float scale_ = 1.0f;
  ImVec2 size_{0.0f, 0.0f};
  std::size_t char_count_ = 0;
  std::size_t longest_ = 0;
};

// What the text area reports after it is drawn: its laid-out text, where the text
// starts on the screen, and the primary caret.
struct TextOutput {
  const Galley* galley = nullptr;
  ImVec2 origin{0.0f, 0.0f};
  std::optional<CursorRange> cursor;
  ImRect rect;  // the text area on the screen
};

}  // namespace kestrune::draw
