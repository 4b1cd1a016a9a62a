#include <algorithm>

#include "quillet/blocks.hpp"
#include "tamsel/header.hpp"
#include "tamsel/unicode.hpp"

namespace quillet {

namespace {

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

// Removes blank lines at both ends; returns how many were removed at the start.
std::size_t trim_blank_lines(std::vector<std::string>& lines) {
  const auto is_blank_line = [](const std::string& line) { return tamsel::is_blank(line); };
  const auto first = std::find_if_not(lines.begin(), lines.end(), is_blank_line);
  const auto leading = static_cast<std::size_t>(first - lines.begin());
  const auto last = std::find_if_not(lines.rbegin(), lines.rend(), is_blank_line);
  lines.erase(last.base(), lines.end());
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(leading, lines.size())));
  return leading;
}

struct Splitter {
  SplitDocument document;
  tamsel::Parser parser;
  std::vector<std::size_t> positions;  // index of each open nested heading in its parent list
  std::vector<std::string>* target = &document.preamble;
  // Empty lines of a section not yet stored: kept only once a line follows them,
  // as the empty lines at the end of a section are dropped anyway. A text of
  // millions of empty lines then costs no memory per line.
  std::size_t pending_empty = 0;
  std::size_t* target_start = nullptr;  // the start line of the section `target` belongs to
  bool failed = false;

  // The empty lines left at the end of a section: a body that is blank through
  // and through starts past them, as if they had been trimmed from its front.
  void drop_pending() {
    const bool all_blank = std::ranges::all_of(*target, [](const std::string& line) { return tamsel::is_blank(line); });
    if (target_start != nullptr && all_blank) *target_start += pending_empty;
    pending_empty = 0;
  }

  void take(std::string_view text, std::size_t number) {
    const auto parsed = parser.line(text);
    if (!parsed) {
      failed = true;
      return;
    }
    if (const auto* line = std::get_if<tamsel::ParsedLine::Text>(&parsed->value)) {
      if (line->line.empty() && target != &document.preamble) {
        ++pending_empty;
        return;
      }
      target->resize(target->size() + pending_empty);
      pending_empty = 0;
      target->emplace_back(line->line);
      return;
    }
    drop_pending();
    const std::size_t index = std::get<tamsel::ParsedLine::Header>(parsed->value).index;
    if (index == 0) {
      open_block(number);
    } else {
      open_instance(index, number);
    }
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
  instance.start_line += trim_blank_lines(instance.lines);
  for (Instance& nested : instance.instances) trim_blank_edges(nested);
}

std::expected<SplitDocument, ParseError> split_document(std::string_view text) {
  Splitter splitter;

  std::size_t number = 0;
  for_each_line(text, [&](std::string_view line) {
    splitter.take(line, ++number);
    return !splitter.failed;
  });
  if (splitter.failed) return std::unexpected(ParseError::SubheaderWithoutHeader{});
  splitter.drop_pending();
  for (Block& block : splitter.document.blocks) {
    block.start_line += trim_blank_lines(block.lines);
    for (Instance& instance : block.instances) trim_blank_edges(instance);
  }
  return std::move(splitter.document);
}

}  // namespace quillet
