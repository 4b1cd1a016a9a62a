#pragma once
// A small file format for the tests: the content is the file's text itself, and
// a text that begins with "broken" does not load.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/file_format.hpp"
#include "morvane/merge_text.hpp"

namespace morvane::testing {

struct Text {
  std::string lines;
  // The path `load` was given, to show that callers pass it on.
  std::optional<std::filesystem::path> loaded_from;

  bool operator==(const Text&) const = default;
};

struct TextError {
  std::string reason;
  std::string message() const { return "refused: " + reason; }
};

struct TextFormat {
  using Content = Text;
  using Error = TextError;

  static std::expected<Text, TextError> load(std::string_view bytes,
                                             const std::optional<std::filesystem::path>& path) {
    if (bytes.starts_with("broken")) {
      return std::unexpected(TextError{"broken text"});
    }
    return Text{std::string(bytes), path};
  }
  static std::string store(const Text& content) { return content.lines; }
  static std::optional<Text> merge(std::string_view base, std::string_view ours,
                                   std::string_view theirs,
                                   const std::optional<std::filesystem::path>& path) {
    std::optional<std::string> merged = merge_text(base, ours, theirs);
    if (!merged) {
      return std::nullopt;
    }
    auto loaded = load(*merged, path);
    return loaded ? std::optional<Text>(std::move(*loaded)) : std::nullopt;
  }
};

static_assert(FileFormat<TextFormat>);

}  // namespace morvane::testing
