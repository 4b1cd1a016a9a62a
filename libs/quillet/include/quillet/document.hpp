#pragma once
// A whole sectioned text: preamble, `# Meta`, the application's typed sections and
// every section they do not know, kept verbatim.

#include <concepts>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/blocks.hpp"
#include "quillet/meta.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/sections.hpp"
#include "quillet/unknown_section.hpp"

namespace quillet {

// Fails with `StrayLine` for the first line that is neither blank nor an `@` line.
std::expected<void, ParseError> reject_stray_meta(const TextLines& lines);

namespace detail {

// Takes a block the library reads itself ("Meta", "Imports"); false for any other title.
std::expected<bool, ParseError> read_library_block(Block& block, meta::Meta& meta,
                                                   std::vector<UnknownSection>& unknown);

// What stands before the typed sections: preamble, meta and the `# Imports` sections.
void serialize_head(std::string& out, const TextLines& preamble, const meta::Meta& meta,
                    std::span<const UnknownSection> unknown);

// What stands after them: every other unknown section.
void serialize_tail(std::string& out, std::span<const UnknownSection> unknown);

}  // namespace detail

template <Sections S>
struct Document {
  TextLines preamble;
  meta::Meta meta;
  S sections;
  std::vector<UnknownSection> unknown;  // in file order, every `# Imports` section among them

  // Strict reading also refuses free text before the first heading.
  static std::expected<Document, ParseError> parse_with(std::string_view text, bool strict) {
    // The split views the text, which outlives it here.
    auto split = split_document_viewing(text);
    if (!split) return std::unexpected(std::move(split.error()));
    if (strict) {
      if (auto checked = reject_stray_meta(split->preamble); !checked) return std::unexpected(std::move(checked.error()));
    }
    Document document;
    // Copied, as the split's lines view the text.
    document.preamble = split->preamble;
    for (Block& block : split->blocks) {
      auto taken = detail::read_library_block(block, document.meta, document.unknown);
      if (taken && !*taken) taken = document.sections.try_parse_into(block.title, block.lines, block.instances);
      if (!taken) return std::unexpected(std::move(taken.error()));
      if (!*taken) document.unknown.push_back(UnknownSection::from_block(std::move(block)));
    }
    return document;
  }

  // Preamble, meta, imports, the typed sections in the set's order, then the rest.
  std::string serialize() const {
    return serialize_with([this](std::string& out) { sections.serialize(out); });
  }

  // The same text with the typed sections written by the caller, who may keep the
  // text of items it wrote before.
  template <std::invocable<std::string&> WriteSections>
  std::string serialize_with(WriteSections&& write_sections) const {
    std::string out;
    detail::serialize_head(out, preamble, meta, unknown);
    write_sections(out);
    detail::serialize_tail(out, unknown);
    return out;
  }

  friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace quillet
