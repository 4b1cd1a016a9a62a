#pragma once
// The item interface: one item type of a section list reads and writes its `##` block.
//
// An item type T implements it with
//   static std::expected<T, ParseError> parse(const TextLines& body);
//   void serialize(std::string& out) const;   // the body lines, each ended by a line feed
// and may add
//   static std::expected<T, ParseError> parse_nested(const Instance& instance);
//   void rename_references(const RenameMap& renames);
// where the library's `parse_nested` and `rename_references` below supply the usual
// behaviour for a type without them.
//
// `parse` counts body lines from 1. A failing line is reported either as
// `ParseError::SectionAt` with that body line, which the section list moves to the
// document line ("line {document}: {item's own text}"), or as `ParseError::Section`
// holding the item's own error, passed on unchanged (its text may name the body line
// itself); an error that concerns no line is a `Section`.

#include <concepts>
#include <expected>
#include <map>
#include <span>
#include <string>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"

namespace quillet {

// Old name to new name, one map over all item kinds.
using RenameMap = std::map<std::string, std::string>;

template <class T>
concept Section = std::movable<T> && requires(const TextLines& body, const T& item, std::string& out) {
  { T::parse(body) } -> std::same_as<std::expected<T, ParseError>>;
  { item.serialize(out) } -> std::same_as<void>;
};

// Reads an item from a nested heading block: the type's own `parse_nested` when it has
// one, else `parse` of the block's lines with a failing line moved to the document line.
// The item's nested instances are not looked at.
template <Section T>
std::expected<T, ParseError> parse_nested(const Instance& instance) {
  if constexpr (requires { { T::parse_nested(instance) } -> std::same_as<std::expected<T, ParseError>>; }) {
    return T::parse_nested(instance);
  } else {
    auto parsed = T::parse(instance.lines);
    if (!parsed) return std::unexpected(parsed.error().shifted(instance.start_line));
    return parsed;
  }
}

// Lets the item rename the names it refers to; an item type without references does nothing.
template <Section T>
void rename_references(T& item, const RenameMap& renames) {
  if constexpr (requires { item.rename_references(renames); }) item.rename_references(renames);
}

}  // namespace quillet
