/*
 * Reads the Meta and Imports blocks of a document and writes them back around the caller's own
 * content. Meta is turned into fields, while Imports is only checked and then kept as text among
 * the unknown sections. The head writes the preamble, Meta and imports, and the tail the remaining
 * unknown sections, so calling both writes each section once.
 */
#include "quillet/document.hpp"

#include "quillet/imports.hpp"
#include "tamsel/unicode.hpp"

namespace quillet {

namespace {

constexpr std::string_view imports_title = "Imports";

}  // namespace

std::expected<void, ParseError> reject_stray_meta(const TextLines& lines) {
  for (const std::string_view line : lines) {
    const std::string_view trimmed = tamsel::trim(line);
    if (!trimmed.empty() && !trimmed.starts_with('@')) return std::unexpected(ParseError::StrayLine{std::string(trimmed)});
  }
  return {};
}

namespace detail {

// False leaves the block untouched for the caller; after true for an Imports block its title has
// been moved out.
std::expected<bool, ParseError> read_library_block(Block& block, meta::Meta& meta,
                                                   std::vector<UnknownSection>& unknown) {
  if (block.title == "Meta") {
    auto read = meta::Meta::from_block(block.lines, block.instances);
    if (!read) return std::unexpected(std::move(read.error()));
    // All fields are replaced, so a later Meta block does not merge with an earlier one.
    meta = std::move(*read);
    return true;
  }
  if (block.title == imports_title) {
    auto checked =
        imports::check_imports_section(block.lines, block.start_line, block.first_instance_line, block.instances);
    if (!checked) return std::unexpected(std::move(checked.error()));
    unknown.push_back(UnknownSection::from_block(std::move(block)));
    return true;
  }
  return false;
}

void serialize_head(std::string& out, const TextLines& preamble, const meta::Meta& meta,
                    std::span<const UnknownSection> unknown) {
  for (const std::string_view line : preamble) write_line(out, line);
  meta.serialize(out);
  for (const UnknownSection& section : unknown) {
    if (section.name == imports_title) section.serialize(out);
  }
}

void serialize_tail(std::string& out, std::span<const UnknownSection> unknown) {
  for (const UnknownSection& section : unknown) {
    if (section.name != imports_title) section.serialize(out);
  }
}

}  // namespace detail

}  // namespace quillet
