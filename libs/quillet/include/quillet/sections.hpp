#pragma once
// The section-set interface: the typed sections an application plugs into a document.
//
// A set type S is default-constructible (an empty set) and provides
//   std::expected<bool, ParseError> try_parse_into(std::string_view title,
//       const TextLines& lines, std::span<const Instance> instances);
//     true when it knows the title and took the block, false when it does not know it;
//     on an error the set stays as it was (SectionList::take_section does this per list)
//   void set_origin(const std::filesystem::path& path);
//   void qualify_collisions(S& incoming, std::string_view alias) const;
//     one rename map over all lists (SectionList::collisions of each incoming list
//     against this set's list), applied to every incoming list (SectionList::apply_renames)
//   void merge_first_wins(S&& other);
//   void serialize(std::string& out) const;   // every list in the set's fixed order
//
// Reading calls try_parse_into once per block that is neither "Meta" nor "Imports", in
// file order. After an imported document is read: set_origin on the imported set, then
// qualify_collisions when the import names an alias, then merge_first_wins into the
// importer's set.

#include <concepts>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"

namespace quillet {

template <class S>
concept Sections = std::default_initializable<S> && std::movable<S> &&
                   requires(S& set, const S& existing, S& incoming, std::string_view title,
                            const TextLines& lines, std::span<const Instance> instances,
                            const std::filesystem::path& path, std::string& out) {
                     { set.try_parse_into(title, lines, instances) } -> std::same_as<std::expected<bool, ParseError>>;
                     set.set_origin(path);
                     existing.qualify_collisions(incoming, title);
                     set.merge_first_wins(std::move(incoming));
                     existing.serialize(out);
                   };

}  // namespace quillet
