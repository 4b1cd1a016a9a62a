/*
 * Lays out text in rows of equal height and answers where characters are, which character is at a
 * point and how to draw both text and selection. The constructor either breaks the whole text into
 * rows or takes over rows from a memo of an earlier layout. Each row holds byte and character
 * ranges, so queries find a row by binary search and decode only that row. Measuring, hit testing
 * and drawing all use advance, which keeps carets and glyphs aligned. Coordinates are relative to
 * the galley until an origin is added.
 */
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
  // Starts at the first section that ends after the byte, so a row deep in the text need not walk
  // the earlier sections. Sections must be in ascending order.
  Colours(const std::vector<Section>& sections, std::size_t byte)
      : sections_(sections),
        next_(static_cast<std::size_t>(
            std::upper_bound(sections.begin(), sections.end(), byte,
                             [](std::size_t value, const Section& s) { return value < s.end; }) -
            sections.begin())) {}

  // Only moves forward, so calls must come with ascending bytes. A byte in a gap between sections
  // gets the fallback colour.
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

Galley::Galley(LayoutJob job, const LayoutMemo* memo) : job_(std::move(job)) {
  if (job_.font == nullptr) job_.font = ImGui::GetFont();
  scale_ = job_.font_size / job_.font->FontSize;
  row_height_ = job_.font_size;
  const bool reused = memo != nullptr && reuse(*memo);
  if (!reused) {
    rows_ = std::make_shared<std::vector<Row>>();
    longest_ = 0;
    char_count_ = lay_out_lines(0, 0, job_.text.size());
  }
  // Rows taken whole from the memo are shared and already have the right tops, so they must not be
  // written. New or partly reused rows are this galley's own and need them set.
  if (!reused || memo->rows != rows_) {
    for (std::size_t i = 0; i < rows_->size(); ++i) (*rows_)[i].top = static_cast<float>(i) * row_height_;
  }
  const float widest = std::max(advance(U'M'), advance(U'\uFFFD'));
  // Without wrapping, the width is an estimate from the longest line's character count and a wide
  // glyph, which saves measuring every line. With 80 characters and 8 pixels it is 641 after the
  // extra pixel below.
  const float width = std::isfinite(job_.wrap_width) ? job_.wrap_width : static_cast<float>(longest_) * widest;
  size_ = {width + 1.0f, static_cast<float>(rows_->size()) * row_height_};
}

// Lays out whole lines from byte until a line ends at or after until, and returns the character
// index at that line's end, not counting its feed. A text ending in a feed gets a final empty row:
// "ab\n" has rows 0..2 and 3..3.
std::size_t Galley::lay_out_lines(std::size_t byte, std::size_t char_index, std::size_t until) {
  const std::string_view text = job_.text;
  const bool wraps = std::isfinite(job_.wrap_width);
  while (true) {
    const std::size_t feed = std::min(text.find('\n', byte), text.size());
    const std::size_t length = chars::count(text.substr(byte, feed - byte));
    if (wraps) lay_out_line(byte, feed, char_index);
    else rows_->push_back({byte, feed, char_index, char_index + length, true, 0.0f});
    longest_ = std::max(longest_, length);
    char_index += length;
    // This test must come before stepping over the feed, since the last line has none.
    if (feed == text.size() || feed >= until) return char_index;
    ++char_index;
    byte = feed + 1;
  }
}

namespace {

}  // namespace

// Keeps the rows of the lines before and after the change, moved by what the
// change added, and lays out the changed lines again.
bool Galley::reuse(const LayoutMemo& memo) {
  // Another font, size or wrap width would change the row breaks or tops, so nothing can be kept.
  if (memo.font != job_.font || memo.font_size != job_.font_size || memo.wrap_width != job_.wrap_width ||
      memo.rows == nullptr || memo.rows->empty()) {
    return false;
  }
  const std::string_view old_text = memo.text;
  const std::string_view text = job_.text;
  if (old_text == text) {
    rows_ = memo.rows;  // shared: laid out rows never change
    char_count_ = memo.char_count;
    longest_ = memo.longest;
    return true;
  }
  const std::size_t prefix = chars::common_prefix(old_text, text);
  const std::size_t suffix = chars::common_suffix(old_text, text);
  // Goes back to the start of the line where the texts first differ, since a change may move the
  // wraps of its whole line. With no earlier feed, npos + 1 wraps to 0.
  const std::size_t line_begin = prefix == 0 ? 0 : old_text.rfind('\n', prefix - 1) + 1;
  const std::size_t old_end = std::min(old_text.find('\n', old_text.size() - suffix), old_text.size());
  const auto first_changed = std::lower_bound(memo.rows->begin(), memo.rows->end(), line_begin,
                                              [](const Row& row, std::size_t byte) { return row.byte_begin < byte; });
  // The kept rows must end exactly at this line start; otherwise the caller lays out everything.
  if (first_changed == memo.rows->end() || first_changed->byte_begin != line_begin) return false;
  const auto first_after = std::upper_bound(memo.rows->begin(), memo.rows->end(), old_end,
                                            [](std::size_t byte, const Row& row) { return byte < row.byte_begin; });
  rows_ = std::make_shared<std::vector<Row>>(memo.rows->begin(), first_changed);
  // Starts from the old maximum, so a reused layout never gets narrower, even when the longest
  // line was shortened.
  longest_ = memo.longest;
  // The same line end in the new text. Changing "ab\ncd\nef" to "ab\ncxd\nef" gives line_begin 3,
  // old_end 5 and new_end 5 + 9 - 8 = 6. Row 3..5 is laid out again as 3..6, and row 6..8 is kept
  // as 7..9.
  const std::size_t new_end = old_end + text.size() - old_text.size();
  const std::size_t char_end = lay_out_lines(line_begin, first_changed->char_begin, new_end);
  // Read from the last replaced row; the distance from here to char_end is how far the later
  // character indices move.
  const std::size_t old_char_end = std::prev(first_after)->char_end;
  rows_->reserve(rows_->size() + static_cast<std::size_t>(memo.rows->end() - first_after));
  for (auto row = first_after; row != memo.rows->end(); ++row) {
    Row moved = *row;
    // These rows start after old_end, so subtracting first cannot wrap below zero. The copied top
    // is stale, and the constructor sets it again.
    moved.byte_begin = moved.byte_begin - old_end + new_end;
    moved.byte_end = moved.byte_end - old_end + new_end;
    moved.char_begin = moved.char_begin - old_char_end + char_end;
    moved.char_end = moved.char_end - old_char_end + char_end;
    rows_->push_back(moved);
  }
  char_count_ = memo.char_count - old_char_end + char_end;
  return true;
}

// Saves the layout for the next galley. Sharing the rows avoids copying them, but from then on
// they must not change. Nothing is copied when the memo already holds these rows with the same
// settings.
void Galley::remember(LayoutMemo& memo) const {
  const bool same_settings =
      memo.font == job_.font && memo.font_size == job_.font_size && memo.wrap_width == job_.wrap_width;
  if (same_settings && memo.rows == rows_) return;
  memo.text = job_.text;
  memo.rows = rows_;
  memo.char_count = char_count_;
  memo.longest = longest_;
  memo.wrap_width = job_.wrap_width;
  memo.font = job_.font;
  memo.font_size = job_.font_size;
}

// Carriage return and tab are tested first because is_boxed is also true for them. A tab is four
// spaces wide wherever it stands, with no tab stops. The last cast loses nothing, since values
// above 0xFFFF have returned by then.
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
    // A row must hold at least one character before it is cut, so a character wider than the wrap
    // width still gets a row and the loop moves on.
    if (x + width > job_.wrap_width && row.char_end > row.char_begin) {
      // Cutting after the space means the characters behind it are measured again in the next row,
      // hence the reset of byte and index. With 10 pixels per character and a wrap width of 50,
      // "abc defg" overflows at e and becomes "abc " and "defg".
      const Row cut = after_space && after_space->char_end > row.char_begin ? *after_space : row;
      rows_->push_back(cut);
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
  // Only the last row of a line is marked, which is how callers tell a wrap from a line end. An
  // empty line still gets its one empty row.
  row.ends_line = true;
  rows_->push_back(row);
}

// Picks the last row that starts at or before the position. The position of a feed stays on the
// row before it, while a position at a wrap belongs to the row that follows.
std::size_t Galley::row_of(std::size_t position) const {
  const auto after = std::upper_bound(rows_->begin(), rows_->end(), position,
                                      [](std::size_t value, const Row& row) { return value < row.char_begin; });
  return after == rows_->begin() ? 0 : static_cast<std::size_t>(after - rows_->begin()) - 1;
}

std::size_t Galley::to_byte(std::size_t position) const {
  const Row& row = (*rows_)[row_of(std::min(position, char_count_))];
  const std::string_view piece = job_.text.substr(row.byte_begin, row.byte_end - row.byte_begin);
  return row.byte_begin + chars::to_byte(piece, position - row.char_begin);
}

std::size_t Galley::to_index(std::size_t byte) const {
  const auto after = std::upper_bound(rows_->begin(), rows_->end(), byte,
                                      [](std::size_t value, const Row& row) { return value < row.byte_begin; });
  const Row& row = after == rows_->begin() ? rows_->front() : *std::prev(after);
  const std::string_view piece = job_.text.substr(row.byte_begin, row.byte_end - row.byte_begin);
  return row.char_begin + chars::to_index(piece, byte - row.byte_begin);
}

// Positions before the row give 0 and positions after it the full row width, so callers may pass
// values from outside the row.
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

// The rectangle has no width. A position past the end of the text gives the end of the last row.
ImRect Galley::cursor_rect(std::size_t position) const {
  const Row& row = (*rows_)[row_of(std::min(position, char_count_))];
  const float x = x_in_row(row, position);
  return {ImVec2(x, row.top), ImVec2(x, row.top + row_height_)};
}

std::size_t Galley::cursor_at(ImVec2 point) const {
  const float rows = std::floor(point.y / row_height_);
  const std::size_t row_index =
      rows <= 0.0f ? 0 : std::min(rows_->size() - 1, static_cast<std::size_t>(std::min(rows, 1e9f)));
  const Row& row = (*rows_)[row_index];
  float x = 0.0f;
  std::size_t index = row.char_begin;
  for (std::size_t byte = row.byte_begin; byte < row.byte_end; ++index) {
    const chars::CharAt c = chars::char_at(job_.text, byte);
    const float width = advance(c.value);
    // Compares with the middle of the character, so the nearer edge wins. With characters 10 wide,
    // x 14 gives index 1 and x 16 gives index 2.
    if (x + width / 2.0f > point.x) return index;
    x += width;
    byte += c.length;
  }
  // The end of a wrapped row is the start of the next one; stay before it.
  return row.ends_line || row.char_end == row.char_begin ? row.char_end : row.char_end - 1;
}

// Returns a half-open range of rows that touch the clip. The 1 added to last takes in the row the
// bottom edge cuts: with rows 20 high and the clip from 50 to 110, it is 2..6.
std::pair<std::size_t, std::size_t> Galley::rows_in(const ImRect& clip, ImVec2 origin) const {
  const float top = std::max(0.0f, clip.Min.y - origin.y);
  const float bottom = std::max(0.0f, clip.Max.y - origin.y);
  const auto first = std::min(rows_->size(), static_cast<std::size_t>(std::min(top / row_height_, 1e9f)));
  const auto last = std::min(rows_->size(), static_cast<std::size_t>(std::min(bottom / row_height_, 1e9f)) + 1);
  return {first, last};
}

// Draws neighbouring characters of one colour with a single AddText call. A change of colour ends
// the run, and so does a tab or boxed character, whose width must come from advance and not from
// the text renderer.
void Galley::draw(ImDrawList& list, ImVec2 origin, const ImRect& clip) const {
  const auto [first, last] = rows_in(clip, origin);
  const std::string_view text = job_.text;
  const float box_inset = std::max(1.0f, job_.font_size * 0.1f);
  for (std::size_t r = first; r < last; ++r) {
    const Row& row = (*rows_)[r];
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
        // A character that is not plain stays out of the runs, so the next run starts behind it,
        // at the x that includes its width.
        run_begin = plain ? byte : byte + c.length;
        run_x = plain ? x : x + width;
        run_colour = colour;
      }
      // A carriage return has no width, so no box is drawn for it.
      if (is_boxed(c.value) && c.value != U'\r') {
        list.AddRect(ImVec2(x + box_inset, y + box_inset), ImVec2(x + width - box_inset, y + job_.font_size - box_inset),
                     colour);
      }
      x += width;
      byte += c.length;
    }
    // The last run of the row has nothing after it to end it.
    flush(row.byte_end);
  }
}

// Fills the half-open character range from..to, one rectangle per visible row.
void Galley::draw_selection(ImDrawList& list, ImVec2 origin, const ImRect& clip, std::size_t from, std::size_t to,
                            ImU32 colour) const {
  if (from >= to) return;
  auto [first, last] = rows_in(clip, origin);
  first = std::max(first, row_of(from));
  last = std::min(last, row_of(to) + 1);
  const float newline = advance(U' ') * 0.5f;
  for (std::size_t r = first; r < last; ++r) {
    const Row& row = (*rows_)[r];
    const float left = x_in_row(row, std::max(from, row.char_begin));
    float right = x_in_row(row, std::min(to, row.char_end));
    // A selected feed shows as half a space after the line, which also makes selected empty lines
    // visible. A wrapped row has no feed and gets none.
    if (to > row.char_end && row.ends_line) right += newline;
    // Skips rows where nothing is selected, such as the next row when the selection ends exactly
    // at a wrap.
    if (right <= left) continue;
    list.AddRectFilled(ImVec2(origin.x + left, origin.y + row.top), ImVec2(origin.x + right, origin.y + row.top + row_height_),
                       colour);
  }
}

}  // namespace kestrune::draw
