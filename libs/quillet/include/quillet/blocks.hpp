#pragma once
// The heading tree of a document: level-1 blocks with their nested instances.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace quillet {

// A nested heading (level 2 or deeper) with its own lines and the headings below it.
struct Instance {
  std::string title;
  TextLines lines;
  std::vector<Instance> instances;
  std::size_t start_line = 1;  // 1-based document line of the first entry of `lines`
  friend bool operator==(const Instance&, const Instance&) = default;
};

// One level-1 section of a document.
struct Block {
  std::string title;
  TextLines lines;
  std::vector<Instance> instances;
  std::size_t start_line = 1;
  std::optional<std::size_t> first_instance_line;  // document line of the first nested heading
  friend bool operator==(const Block&, const Block&) = default;
};

struct SplitDocument {
  TextLines preamble;  // the lines before the first heading, as read
  std::vector<Block> blocks;
  friend bool operator==(const SplitDocument&, const SplitDocument&) = default;
};

// Fails only with `SubheaderWithoutHeader`, for a heading deeper than the open path allows.
std::expected<SplitDocument, ParseError> split_document(std::string_view text);

// The same split with lines that view the text where they can (see `TextLines::viewing`),
// for a reader done with the split before the text goes: the text must outlive the split
// and every part moved out of it, while a copy of a part owns its lines.
std::expected<SplitDocument, ParseError> split_document_viewing(std::string_view text);

// Appends a line feed unless the output is empty or already ends with a blank line.
void separate(std::string& out);

// Appends the heading of a `#` section, or of a `##` item, after a blank line.
void write_section_heading(std::string& out, std::string_view heading);
void write_item_heading(std::string& out, std::string_view name);

// Appends a verbatim line and its line feed. Carriage returns at the end of the line are
// left out: written before the line feed they would read back as part of the line break,
// and writing the text again would then change it.
void write_line(std::string& out, std::string_view line);

// Appends the instance and everything nested in it; depth 0 writes a level-2 heading.
void serialize_instance(std::string& out, const Instance& instance, std::size_t depth);

}  // namespace quillet
