#include <algorithm>
#include <utility>
#include <variant>

#include "quillet/blocks.hpp"
#include "quillet/byte_order_mark.hpp"
#include "tamsel/header.hpp"
#include "tamsel/unicode.hpp"

namespace quillet {

namespace {

struct Splitter {
  SplitDocument document;
  tamsel::Parser parser;
  std::vector<std::size_t> positions;  // index of each open nested heading in its parent list
  TextLines* target = &document.preamble;
  std::size_t* target_start = nullptr;  // the start line of the section `target` belongs to; none for the preamble
  // The target's lines are one stretch of the text, stored at once when the target
  // ends. A section's stretch runs from its first line that is not blank to the end
  // of its last one, as the blank lines at the edges of a section are dropped, and
  // its start line moves past those in front; the preamble keeps all of its lines.
  // The lines are counted as they are cut, so storing them needs no second look at
  // the stretch.
  const char* stretch_begin = nullptr;
  const char* kept_end = nullptr;
  bool last_was_content = false;
  std::size_t stretch_lines = 0;
  std::size_t kept_lines = 0;  // up to the last line that is not blank
  std::size_t leading_blank_lines = 0;  // of a section, before its stretch
  bool failed = false;

  void take(std::string_view text, std::size_t number) {
    if (std::exchange(last_was_content, false)) kept_end = text.data();
    // Only a line that starts with `#` can be a heading.
    if (!text.starts_with('#')) return take_text(text);
    const auto parsed = parser.line(text);
    if (!parsed) {
      failed = true;
      return;
    }
    if (std::holds_alternative<tamsel::ParsedLine::Text>(parsed->value)) return take_text(text);
    store_stretch(text.data());
    const std::size_t index = std::get<tamsel::ParsedLine::Header>(parsed->value).index;
    if (index == 0) {
      open_block(number);
    } else {
      open_instance(index, number);
    }
  }

  void take_text(std::string_view text) {
    const bool blank = tamsel::is_blank(text);
    if (!stretch_begin) {
      if (blank && target_start) {
        ++leading_blank_lines;
        return;
      }
      stretch_begin = kept_end = text.data();
    }
    ++stretch_lines;
    if (!blank) {
      last_was_content = true;
      kept_lines = stretch_lines;
    }
  }

  // Stores the target's lines, which end where `end` begins. A body that is blank
  // through and through is left empty, starting past its lines.
  void store_stretch(const char* end) {
    if (last_was_content) kept_end = end;
    if (!target_start) {
      if (stretch_begin) *target = TextLines::viewing(std::string_view(stretch_begin, end), stretch_lines);
    } else {
      if (kept_lines > 0) *target = TextLines::viewing(std::string_view(stretch_begin, kept_end), kept_lines);
      *target_start += leading_blank_lines;
    }
    stretch_begin = kept_end = nullptr;
    last_was_content = false;
    stretch_lines = kept_lines = leading_blank_lines = 0;
  }

  // The block or instance is made with its fields given, which spares clearing it first.
  void open_block(std::size_t number) {
    Block& block = document.blocks.emplace_back(parser.path.back(), TextLines(), std::vector<Instance>(), number + 1,
                                                std::nullopt);
    positions.clear();
    target = &block.lines;
    target_start = &block.start_line;
  }

  void open_instance(std::size_t index, std::size_t number) {
    if (document.blocks.empty()) {
      failed = true;
      return;
    }
    Block& block = document.blocks.back();
    if (!block.first_instance_line) block.first_instance_line = number;
    positions.resize(std::min(positions.size(), index - 1));
    std::vector<Instance>* parent = &block.instances;
    for (const std::size_t position : positions) parent = &(*parent)[position].instances;
    Instance& instance = parent->emplace_back(parser.path.back(), TextLines(), std::vector<Instance>(), number + 1);
    positions.push_back(parent->size() - 1);
    target = &instance.lines;
    target_start = &instance.start_line;
  }
};

}  // namespace

std::expected<SplitDocument, ParseError> split_document(std::string_view text) {
  auto split = split_document_viewing(text);
  if (!split) return std::unexpected(std::move(split.error()));
  // A copy of lines holds its own text.
  return SplitDocument(*split);
}

std::expected<SplitDocument, ParseError> split_document_viewing(std::string_view text) {
  text = without_byte_order_mark(text);
  Splitter splitter;

  std::size_t number = 0;
  for_each_line(text, [&](std::string_view line) {
    splitter.take(line, ++number);
    return !splitter.failed;
  });
  if (splitter.failed) return std::unexpected(ParseError::SubheaderWithoutHeader{});
  splitter.store_stretch(text.data() + text.size());
  return std::move(splitter.document);
}

}  // namespace quillet
