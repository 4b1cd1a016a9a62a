#pragma once
// Lines of a document held as one text: every line followed by a line feed in a
// single string. A line costs its own bytes and one more, never an object of its
// own, so millions of short or blank lines take about the size of their text.
// Lines cut from a text being read may view that text where it holds them in this
// form already, which spares a copy of every section of a document it splits.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>

namespace quillet {

// Calls `take` with each line of the text until it returns false: the text is cut
// after every line feed, which goes with one carriage return before it; a last
// line without a line feed keeps its carriage return.
template <class F>
void for_each_line(std::string_view text, F&& take) {
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
      take(text);
      return;
    }
    std::string_view line = text.substr(0, feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!take(line)) return;
    text.remove_prefix(feed + 1);
  }
}

class TextLines {
 public:
  // Walks the lines in order; each is a view into the text, without its line feed.
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    std::string_view operator*() const { return rest_.substr(0, length_); }
    Iterator& operator++() {
      rest_.remove_prefix(length_ + 1);
      length_ = rest_.find('\n');
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return rest_.data() == other.rest_.data(); }

   private:
    friend class TextLines;
    explicit Iterator(std::string_view rest) : rest_(rest), length_(rest.find('\n')) {}
    std::string_view rest_;  // from the current line to the end of the text
    std::size_t length_ = 0;  // of the current line
  };

  TextLines() = default;
  TextLines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) push_back(line);
  }
  template <std::ranges::input_range Range>
    requires std::convertible_to<std::ranges::range_reference_t<Range>, std::string_view>
  explicit TextLines(const Range& lines) {
    for (const auto& line : lines) push_back(line);
  }
  // A copy holds its own text, even of lines that view another: only a move keeps the view.
  TextLines(const TextLines& other) : owned_(other.text()), count_(other.count_) {}
  TextLines& operator=(const TextLines& other) {
    if (this != &other) *this = TextLines(other);
    return *this;
  }
  TextLines(TextLines&&) = default;
  TextLines& operator=(TextLines&&) = default;

  // The `count` lines of a text being read, cut as `for_each_line` cuts it. When the
  // text holds them as lines are kept here, each ended by a line feed and none by a
  // carriage return, they view it, and it must outlive them and every move of them;
  // any other text is copied.
  static TextLines viewing(std::string_view text, std::size_t count);

  // A line feed inside the line would start another line: lines are given without one.
  void push_back(std::string_view line) {
    own_text();
    owned_ += line;
    owned_ += '\n';
    ++count_;
  }
  void append(const TextLines& other) {
    own_text();
    owned_ += other.text();
    count_ += other.count_;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The last line; the lines must not be empty.
  std::string_view back() const;
  Iterator begin() const { return Iterator(text()); }
  Iterator end() const { return Iterator(text().substr(text().size())); }

  friend bool operator==(const TextLines& a, const TextLines& b) {
    return a.count_ == b.count_ && a.text() == b.text();
  }

 private:
  // The lines, each followed by a line feed: the viewed text, else the owned one.
  std::string_view text() const { return viewed_.empty() ? std::string_view(owned_) : viewed_; }
  // Copies viewed lines into a text of their own, which they may then change.
  void own_text() {
    if (viewed_.empty()) return;
    owned_.assign(viewed_);
    viewed_ = {};
  }

  std::string owned_;
  std::string_view viewed_;  // empty unless the lines view a text being read
  std::size_t count_ = 0;
};

static_assert(std::forward_iterator<TextLines::Iterator>);
static_assert(std::ranges::forward_range<TextLines>);

}  // namespace quillet
