#pragma once
// What a file format gives the document library: its content loaded from a file's
// bytes, stored back as bytes, and merged from three versions of those bytes.

#include <concepts>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// `load` and `merge` take the path of the file (none for an untitled document), for
// formats whose content refers to files beside it. `merge` gives none when base,
// ours and theirs cannot be combined.
template <typename F>
concept FileFormat =
    std::copyable<typename F::Content> &&
    requires(std::string_view bytes, const std::optional<std::filesystem::path>& path,
             const typename F::Content& content, const typename F::Error& error) {
      { F::load(bytes, path) } -> std::same_as<std::expected<typename F::Content, typename F::Error>>;
      { F::store(content) } -> std::same_as<std::string>;
      { F::merge(bytes, bytes, bytes, path) } -> std::same_as<std::optional<typename F::Content>>;
      { error.message() } -> std::convertible_to<std::string>;
    };

}  // namespace morvane
