#include <algorithm>
#include <utility>
#include <variant>

#include "quillet/blocks.hpp"
#include "tamsel/header.hpp"
#include "tamsel/unicode.hpp"

namespace quillet {

namespace {

struct Splitter {
  SplitDocument document;
  tamsel::Parser parser;
  std::vector<std::size_t> positions;  // index of each open nested heading in its parent list
  TextLines* target = &document.preamble;
  std::size_t* target_start = nullptr;  // the start line of the section `target` belongs to
  // The target's lines are one stretch of the text, stored at once when the target
  // ends: from its first line up to the end of its last line that is not blank, as
  // the blank lines at the end of a section are dropped anyway (the preamble keeps
  // all of its lines). The lines are counted as they are cut, so storing them needs
  // no second look at the stretch.
  const char* stretch_begin = nullptr;
  const char* kept_end = nullptr;
  bool last_was_content = false;
  std::size_t stretch_lines = 0;
  std::size_t kept_lines = 0;  // up to the last line that is not blank; 0 while all are blank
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
    if (!stretch_begin) stretch_begin = kept_end = text.data();
    ++stretch_lines;
    if (!tamsel::is_blank(text)) {
      last_was_content = true;
      kept_lines = stretch_lines;
    }
  }

  // Stores the target's lines, which end where `end` begins. A body that is blank
  // through and through is left empty, starting past its lines, as if they had
  // been trimmed from its front.
  void store_stretch(const char* end) {
    if (stretch_begin) {
      if (last_was_content) kept_end = end;
      if (target == &document.preamble) {
        *target = TextLines::viewing(std::string_view(stretch_begin, end), stretch_lines);
      } else if (kept_lines > 0) {
        *target = TextLines::viewing(std::string_view(stretch_begin, kept_end), kept_lines);
      } else if (target_start) {
        *target_start += stretch_lines;
      }
    }
    stretch_begin = kept_end = nullptr;
    last_was_content = false;
    stretch_lines = kept_lines = 0;
  }

  void open_block(std::size_t number) {
    Block& block = document.blocks.emplace_back();
    block.title = parser.path.back();
    block.start_line = number + 1;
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
    Instance& instance = parent->emplace_back();
    instance.title = parser.path.back();
    instance.start_line = number + 1;
    positions.push_back(parent->size() - 1);
    target = &instance.lines;
    target_start = &instance.start_line;
  }
};

}  // namespace

void trim_blank_edges(Instance& instance) {
  instance.start_line += instance.lines.trim_blank_edges();
  for (Instance& nested : instance.instances) trim_blank_edges(nested);
}

std::expected<SplitDocument, ParseError> split_document(std::string_view text) {
  auto split = split_document_viewing(text);
  if (!split) return std::unexpected(std::move(split.error()));
  // A copy of lines holds its own text.
  return SplitDocument(*split);
}

std::expected<SplitDocument, ParseError> split_document_viewing(std::string_view text) {
  Splitter splitter;

  std::size_t number = 0;
  for_each_line(text, [&](std::string_view line) {
    splitter.take(line, ++number);
    return !splitter.failed;
  });
  if (splitter.failed) return std::unexpected(ParseError::SubheaderWithoutHeader{});
  splitter.store_stretch(text.data() + text.size());
  for (Block& block : splitter.document.blocks) {
    block.start_line += block.lines.trim_blank_edges();
    for (Instance& instance : block.instances) trim_blank_edges(instance);
  }
  return std::move(splitter.document);
}

}  // namespace quillet
