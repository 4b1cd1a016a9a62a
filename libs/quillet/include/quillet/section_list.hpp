#pragma once
// One typed `#` section: its free lines and its named `##` items in file order.

#include <algorithm>
#include <expected>
#include <filesystem>
#include "quillet/concat.hpp"
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/section.hpp"

namespace quillet {

template <Section T>
struct Named {
  std::string name;
  T value;
  std::optional<std::filesystem::path> origin;  // the imported file it came from; none for own items

  friend bool operator==(const Named&, const Named&) = default;
};

template <Section T>
struct SectionList {
  TextLines preamble;
  std::vector<Named<T>> items;  // names may repeat; lookups take the first

  // One item per instance, or the first item's error with its line moved to the document line.
  static std::expected<SectionList, ParseError> from_blocks(std::span<const Instance> instances) {
    SectionList list;
    if (auto read = list.append_items(instances); !read) return std::unexpected(std::move(read.error()));
    return list;
  }

  // Reads one more occurrence of the section: its items and then its own lines go to the
  // end of the list. On failure the list is left as it was.
  std::expected<void, ParseError> take_section(const TextLines& lines,
                                               std::span<const Instance> instances) {
    if (auto read = append_items(instances); !read) return read;
    preamble.append(lines);
    return {};
  }

  // An empty list disappears from the text.
  void serialize(std::string_view heading, std::string& out) const {
    if (items.empty() && preamble.empty()) return;
    write_section_heading(out, heading);
    if (!preamble.empty()) out += '\n';
    for (const std::string_view line : preamble) write_line(out, line);
    for (const Named<T>& item : items) {
      write_item_heading(out, item.name);
      item.value.serialize(out);
    }
  }

  // The items already here keep their places and values; of the other list's items only
  // the first of each new name arrives.
  void merge_first_wins(SectionList&& other) {
    preamble.append(other.preamble);
    std::unordered_set<std::string> names;
    for (const Named<T>& item : items) names.insert(item.name);
    for (Named<T>& item : other.items) {
      if (names.insert(item.name).second) items.push_back(std::move(item));
    }
  }

  // For each item here whose name the other list also holds: name to "{alias}::{name}".
  RenameMap collisions(const SectionList& other, std::string_view alias) const {
    std::unordered_set<std::string_view> other_names;
    for (const Named<T>& item : other.items) other_names.insert(item.name);
    RenameMap renames;
    for (const Named<T>& item : items) {
      if (other_names.contains(item.name)) renames.emplace(item.name, concat({alias, "::", item.name}));
    }
    return renames;
  }

  // Renames the items named in the map and lets every item rename its references.
  void apply_renames(const RenameMap& renames) {
    if (renames.empty()) return;
    for (Named<T>& item : items) {
      if (const auto found = renames.find(item.name); found != renames.end()) item.name = found->second;
      rename_references(item.value, renames);
    }
  }

  // Items that came from nowhere yet get the path; others keep theirs.
  void set_origin(const std::filesystem::path& path) {
    for (Named<T>& item : items) {
      if (!item.origin) item.origin = path;
    }
  }

  const T* get(std::string_view name) const {
    const auto found = std::ranges::find(items, name, &Named<T>::name);
    return found == items.end() ? nullptr : &found->value;
  }

  friend bool operator==(const SectionList&, const SectionList&) = default;

 private:
  // Reads an item per instance onto the end of the list, each straight into its place;
  // on a failure the items read so far go again and the first error is returned.
  std::expected<void, ParseError> append_items(std::span<const Instance> instances) {
    const std::size_t kept = items.size();
    // Room for all of them at once, and at least twice the room there was, as a list
    // read from many sections of its kind grows by a section at a time.
    if (items.capacity() - kept < instances.size()) {
      items.reserve(std::max(kept + instances.size(), 2 * items.capacity()));
    }
    for (const Instance& instance : instances) {
      auto value = parse_nested<T>(instance);
      if (!value) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
        return std::unexpected(std::move(value.error()));
      }
      items.emplace_back(instance.title, std::move(*value), std::nullopt);
    }
    return {};
  }
};

}  // namespace quillet
