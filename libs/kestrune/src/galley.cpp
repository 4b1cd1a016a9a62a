#include "kestrune/galley.hpp"

#include "kestrune/chars.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::draw {

namespace {

// Characters that the 16-bit font build cannot draw as glyphs.
bool is_boxed(char32_t c) { return c > 0xFFFF || chars::is_raw_byte(c) || c < 0x20 || c == 0x7F; }

// The section colours of a byte range, walked in order.
class Colours {
 public:
  Colours(const std::vector<Section>& sections, std::size_t byte)
      : sections_(sections),
        next_(static_cast<std::size_t>(
            std::upper_bound(sections.begin(), sections.end(), byte,
                             [](std::size_t value, const Section& s) { return value < s.end; }) -
            sections.begin())) {}

  ImU32 at(std::size_t byte) {
    while (next_ < sections_.size() && sections_[next_].end <= byte) ++next_;
    if (next_ < sections_.size() && sections_[next_].begin <= byte) return sections_[next_].colour;
    return fallback_;
  }

 private:
  const std::vector<Section>& sections_;
  std::size_t next_;
  ImU32 fallback_ = ImGui::GetColorU32(ImGuiCol_Text);
};

}  // namespace

Galley::Galley(LayoutJob job) : job_(std::move(job)) {
  if (job_.font == nullptr) job_.font = ImGui::GetFont();
  scale_ = job_.font_size / job_.font->FontSize;
  row_height_ = job_.font_size;
  const std::string_view text = job_.text;
  std::size_t start = 0;
  std::size_t chars_before = 0;
  std::size_t longest = 0;
  const bool wraps = std::isfinite(job_.wrap_width);
  while (true) {
    const std::size_t feed = std::min(text.find('\n', start), text.size());
    const std::size_t length = chars::count(text.substr(start, feed - start));
    if (wraps) {
      lay_out_line(start, feed, chars_before);
    } else {
      rows_.push_back({start, feed, chars_before, chars_before + length, true, 0.0f});
    }
    longest = std::max(longest, length);
    chars_before += length;
    if (feed == text.size()) break;
    ++chars_before;
    start = feed + 1;
  }
  char_count_ = chars_before;
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].top = static_cast<float>(i) * row_height_;
  const float widest = std::max(advance(U'M'), advance(U'\uFFFD'));
  const float width = wraps ? job_.wrap_width : static_cast<float>(longest) * widest;
  size_ = {width + 1.0f, static_cast<float>(rows_.size()) * row_height_};
}

float Galley::advance(char32_t c) const {
  if (c == U'\r') return 0.0f;
  if (c == U'\t') return 4.0f * job_.font->GetCharAdvance(U' ') * scale_;
  if (is_boxed(c)) return job_.font->FallbackAdvanceX * scale_;
  return job_.font->GetCharAdvance(static_cast<ImWchar>(c)) * scale_;
}

// Breaks a line into rows no wider than the wrap width, after the last space of a
// row where there is one.
void Galley::lay_out_line(std::size_t byte_begin, std::size_t byte_end, std::size_t char_begin) {
  const std::string_view text = job_.text;
  Row row{byte_begin, byte_begin, char_begin, char_begin, false, 0.0f};
  float x = 0.0f;
  std::optional<Row> after_space;  // the row cut just after its last space
  std::size_t byte = byte_begin;
  std::size_t index = char_begin;
  while (byte < byte_end) {
    const chars::CharAt c = chars::char_at(text, byte);
    const float width = advance(c.value);
    if (x + width > job_.wrap_width && row.char_end > row.char_begin) {
      const Row cut = after_space && after_space->char_end > row.char_begin ? *after_space : row;
      rows_.push_back(cut);
      row = {cut.byte_end, cut.byte_end, cut.char_end, cut.char_end, false, 0.0f};
      after_space.reset();
      byte = cut.byte_end;
      index = cut.char_end;
      x = 0.0f;
      continue;
    }
    x += width;
    byte += c.length;
    ++index;
    row.byte_end = byte;
    row.char_end = index;
    if (c.value == U' ') after_space = row;
  }
  row.ends_line = true;
  rows_.push_back(row);
}

std::size_t Galley::row_of(std::size_t position) const {
  const auto after = std::upper_bound(rows_.begin(), rows_.end(), position,
                                      [](std::size_t value, const Row& row) { return value < row.char_begin; });
  return after == rows_.begin() ? 0 : static_cast<std::size_t>(after - rows_.begin()) - 1;
}

float Galley::x_in_row(const Row& row, std::size_t position) const {
  float x = 0.0f;
  std::size_t index = row.char_begin;
  for (std::size_t byte = row.byte_begin; byte < row.byte_end && index < position; ++index) {
    const chars::CharAt c = chars::char_at(job_.text, byte);
    x += advance(c.value);
    byte += c.length;
  }
  return x;
}

ImRect Galley::cursor_rect(std::size_t position) const {
  const Row& row = rows_[row_of(std::min(position, char_count_))];
  const float x = x_in_row(row, position);
  return {ImVec2(x, row.top), ImVec2(x, row.top + row_height_)};
}

std::size_t Galley::cursor_at(ImVec2 point) const {
  const float rows = std::floor(point.y / row_height_);
  const std::size_t row_index =
      rows <= 0.0f ? 0 : std::min(rows_.size() - 1, static_cast<std::size_t>(std::min(rows, 1e9f)));
  const Row& row = rows_[row_index];
  float x = 0.0f;
  std::size_t index = row.char_begin;
  for (std::size_t byte = row.byte_begin; byte < row.byte_end; ++index) {
    const chars::CharAt c = chars::char_at(job_.text, byte);
    const float width = advance(c.value);
    if (x + width / 2.0f > point.x) return index;
    x += width;
    byte += c.length;
  }
  // The end of a wrapped row is the start of the next one; stay before it.
  return row.ends_line || row.char_end == row.char_begin ? row.char_end : row.char_end - 1;
}

std::pair<std::size_t, std::size_t> Galley::rows_in(const ImRect& clip, ImVec2 origin) const {
  const float top = std::max(0.0f, clip.Min.y - origin.y);
  const float bottom = std::max(0.0f, clip.Max.y - origin.y);
  const auto first = std::min(rows_.size(), static_cast<std::size_t>(std::min(top / row_height_, 1e9f)));
  const auto last = std::min(rows_.size(), static_cast<std::size_t>(std::min(bottom / row_height_, 1e9f)) + 1);
  return {first, last};
}

void Galley::draw(ImDrawList& list, ImVec2 origin, const ImRect& clip) const {
  const auto [first, last] = rows_in(clip, origin);
  const std::string_view text = job_.text;
  const float box_inset = std::max(1.0f, job_.font_size * 0.1f);
  for (std::size_t r = first; r < last; ++r) {
    const Row& row = rows_[r];
    Colours colours(job_.sections, row.byte_begin);
    float x = origin.x;
    const float y = origin.y + row.top;
    std::size_t run_begin = row.byte_begin;
    float run_x = x;
    ImU32 run_colour = 0;
    const auto flush = [&](std::size_t end) {
      if (end > run_begin) {
        list.AddText(job_.font, job_.font_size, ImVec2(run_x, y), run_colour, text.data() + run_begin,
                     text.data() + end);
      }
    };
    for (std::size_t byte = row.byte_begin; byte < row.byte_end;) {
      const chars::CharAt c = chars::char_at(text, byte);
      const float width = advance(c.value);
      const ImU32 colour = colours.at(byte);
      const bool plain = !is_boxed(c.value) && c.value != U'\t';
      if (!plain || colour != run_colour) {
        flush(byte);
        run_begin = plain ? byte : byte + c.length;
        run_x = plain ? x : x + width;
        run_colour = colour;
      }
      if (is_boxed(c.value) && c.value != U'\r') {
        list.AddRect(ImVec2(x + box_inset, y + box_inset), ImVec2(x + width - box_inset, y + job_.font_size - box_inset),
                     colour);
      }
      x += width;
      byte += c.length;
    }
    flush(row.byte_end);
  }
}

void Galley::draw_selection(ImDrawList& list, ImVec2 origin, const ImRect& clip, std::size_t from, std::size_t to,
                            ImU32 colour) const {
  if (from >= to) return;
  auto [first, last] = rows_in(clip, origin);
  first = std::max(first, row_of(from));
  last = std::min(last, row_of(to) + 1);
  const float newline = advance(U' ') * 0.5f;
  for (std::size_t r = first; r < last; ++r) {
    const Row& row = rows_[r];
    const float left = x_in_row(row, std::max(from, row.char_begin));
    float right = x_in_row(row, std::min(to, row.char_end));
    if (to > row.char_end && row.ends_line) right += newline;
    if (right <= left) continue;
    list.AddRectFilled(ImVec2(origin.x + left, origin.y + row.top), ImVec2(origin.x + right, origin.y + row.top + row_height_),
                       colour);
  }
}

}  // namespace kestrune::draw
