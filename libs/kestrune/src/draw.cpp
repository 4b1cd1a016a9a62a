/*
 * Draws the marks around a laid-out text and prepares its colours. A layout job cuts the text into
 * coloured byte sections. The marking functions then read a Galley made earlier, taking its
 * rectangles, which are relative to the text, and adding the output's origin to reach screen
 * coordinates. Without a galley they draw nothing. Caret positions count characters while bracket
 * search and syntax spans count bytes, so conversions go through the galley.
 */
#include "kestrune/draw.hpp"

#include "kestrune/brackets.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune::draw {

// The switch has no default, so white is reached only by a value outside the listed cases.
ImU32 class_colour(syntax::Class kind) {
  switch (kind) {
    case syntax::Class::Comment: return IM_COL32(160, 160, 160, 255);
    case syntax::Class::StringLiteral: return IM_COL32(140, 200, 120, 255);
    case syntax::Class::Keyword: return IM_COL32(200, 140, 220, 255);
    case syntax::Class::TypeName: return IM_COL32(120, 190, 200, 255);
    case syntax::Class::Number: return IM_COL32(220, 200, 120, 255);
  }
  return IM_COL32(255, 255, 255, 255);
}

// Fills the gaps between syntax spans with plain sections so that the whole text is covered. This
// needs spans in ascending order without overlap, because covered only remembers the last end. For
// 10 bytes with one span 2..5, the sections are 0..2 plain, 2..5 coloured and 5..10 plain. A null
// syntax gives one plain section, and empty text gives none.
LayoutJob layout_job(std::string_view text, const syntax::Syntax* syntax, float wrap_width) {
  LayoutJob job;
  job.text = text;
  job.wrap_width = wrap_width;
  job.font = ImGui::GetFont();
  job.font_size = ImGui::GetFontSize();
  const ImU32 plain = ImGui::GetColorU32(ImGuiCol_Text);
  std::size_t covered = 0;
  if (syntax != nullptr) {
    for (const syntax::Span& span : syntax->spans(text)) {
      if (span.begin > covered) job.sections.push_back({covered, span.begin, plain});
      job.sections.push_back({span.begin, span.end, class_colour(span.kind)});
      covered = span.end;
    }
  }
  if (covered < text.size()) job.sections.push_back({covered, text.size(), plain});
  return job;
}

namespace {

// The box runs from the caret before the character to the caret after it. When the next caret lies
// on another row, joining the two would span rows, so the zero-width caret rectangle is used
// instead.
ImRect character_box(const Galley& galley, std::size_t position) {
  const ImRect before = galley.cursor_rect(position);
  const ImRect after = galley.cursor_rect(position + 1);
  if (std::abs(before.Min.y - after.Min.y) < 1.0f) return {before.Min, after.Max};
  return before;
}

ImRect moved(ImRect rect, ImVec2 by) {
  rect.Translate(by);
  return rect;
}

}  // namespace

void mark_brackets(ImDrawList& list, const TextOutput& output, std::string_view text, std::size_t caret) {
  if (output.galley == nullptr) return;
  const Galley& galley = *output.galley;
  // The search works on bytes, so the caret goes in as a byte offset and both results come back as
  // character positions.
  const auto bytes = brackets::find_matching_bracket_bytes(text, galley.to_byte(caret));
  if (!bytes) return;
  const brackets::BracketPair pair{galley.to_index(bytes->first), galley.to_index(bytes->second)};
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_TextDisabled);
  for (const std::size_t position : {pair.first, pair.second}) {
    const ImRect box = moved(character_box(galley, position), output.origin);
    list.AddRect(box.Min, box.Max, colour, 2.0f, ImDrawFlags_RoundCornersAll, 1.0f);
  }
}

void mark_line_numbers(ImDrawList& list, const TextOutput& output, float right_edge,
                       const std::vector<std::size_t>* numbers) {
  if (output.galley == nullptr) return;
  const Galley& galley = *output.galley;
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_TextDisabled);
  const ImRect clip(list.GetClipRectMin(), list.GetClipRectMax());
  const auto& rows = galley.rows();
  std::size_t k = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A wrapped line continues over several rows, and only its first row gets a number. With
    // ends_line false, true, true, rows 0 and 2 are labelled 1 and 2.
    if (r != 0 && !rows[r - 1].ends_line) continue;
    // Count before the clip test, or lines scrolled out above would not be counted and the visible
    // numbers would be too low.
    ++k;
    const float top = output.origin.y + rows[r].top;
    if (top + galley.row_height() < clip.Min.y || top > clip.Max.y) continue;
    // The numbers list is indexed by line, from 1. Lines beyond its end fall back to their own
    // count.
    const std::size_t shown = numbers != nullptr && k <= numbers->size() ? (*numbers)[k - 1] : k;
    const std::string label = std::to_string(shown);
    const ImVec2 size = galley.job().font->CalcTextSizeA(galley.job().font_size, 1e9f, 0.0f, label.c_str());
    list.AddText(galley.job().font, galley.job().font_size, ImVec2(right_edge - size.x, top), colour, label.c_str());
  }
}

// Reserves the width of one zero per digit plus the item spacing, with at least one digit even for
// no lines. The result is rounded to 1/32 pixel: 29.03 becomes 929/32 = 29.03125.
float gutter_width(std::size_t shown_lines) {
  const std::size_t digits = std::to_string(std::max<std::size_t>(shown_lines, 1)).size();
  const float zero = ImGui::GetFont()->GetCharAdvance(U'0') * (ImGui::GetFontSize() / ImGui::GetFont()->FontSize);
  const float width = static_cast<float>(digits) * zero + ImGui::GetStyle().ItemSpacing.x;
  return std::round(width * 32.0f) / 32.0f;
}

void scroll_into_view(const ImRect& rect, bool centred) {
  const ImVec2 window_min = ImGui::GetWindowPos();
  const float scroll_y = ImGui::GetScrollY();
  const float scroll_x = ImGui::GetScrollX();
  const ImVec2 inner_min = ImGui::GetWindowContentRegionMin();
  const ImVec2 inner_max = ImGui::GetWindowContentRegionMax();
  const float view_top = window_min.y + inner_min.y;
  const float view_bottom = window_min.y + inner_max.y;
  const float view_left = window_min.x + inner_min.x;
  const float view_right = window_min.x + inner_max.x;
  // Centring sets the vertical scroll unconditionally. Otherwise one edge at most is corrected,
  // the top one first, so a rectangle crossing both is aligned by its top.
  if (centred) {
    const float centre = (rect.Min.y + rect.Max.y) / 2.0f;
    ImGui::SetScrollY(std::max(0.0f, scroll_y + centre - (view_top + view_bottom) / 2.0f));
  } else if (rect.Min.y < view_top) {
    ImGui::SetScrollY(std::max(0.0f, scroll_y - (view_top - rect.Min.y)));
  } else if (rect.Max.y > view_bottom) {
    ImGui::SetScrollY(scroll_y + (rect.Max.y - view_bottom));
  }
  if (rect.Min.x < view_left) ImGui::SetScrollX(std::max(0.0f, scroll_x - (view_left - rect.Min.x)));
  else if (rect.Max.x > view_right) ImGui::SetScrollX(scroll_x + (rect.Max.x - view_right));
}

// Moves the caret by a number of pages, negative for up, by shifting the middle of its rectangle
// and asking the galley what lies there. cursor_at clamps to the first and last row: from y 50,
// one page of 300 up gives -250, which lands in row 0. Returns nothing without a cursor or galley.
std::optional<std::size_t> page_move(const TextOutput& output, int pages, float page_height) {
  if (!output.cursor || output.galley == nullptr) return std::nullopt;
  const ImRect box = output.galley->cursor_rect(output.cursor->cursor);
  const ImVec2 target((box.Min.x + box.Max.x) / 2.0f,
                      (box.Min.y + box.Max.y) / 2.0f + static_cast<float>(pages) * page_height);
  const std::size_t caret = output.galley->cursor_at(target);
  // The lookup above stays in galley coordinates; the origin is added only here, since scrolling
  // compares with window positions.
  scroll_into_view(moved(output.galley->cursor_rect(caret), output.origin), false);
  return caret;
}

}  // namespace kestrune::draw
