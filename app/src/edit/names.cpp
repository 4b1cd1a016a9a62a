#include "tavrin/edit/names.hpp"

#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::editing {

namespace {

// The components that name something: "." and the empty ones of repeated
// separators make no difference.
std::vector<std::filesystem::path> components(std::string_view text) {
  std::vector<std::filesystem::path> parts;
  for (const std::filesystem::path& part : std::filesystem::path(text)) {
    if (part.empty() || part == ".") continue;
    parts.push_back(part);
  }
  return parts;
}

// The last component when it is a normal one (not "..", not the root).
std::optional<std::filesystem::path> file_name(const std::vector<std::filesystem::path>& parts) {
  if (parts.empty() || parts.back() == ".." || parts.back().has_root_directory() || parts.back().has_root_name()) {
    return std::nullopt;
  }
  return parts.back();
}

}  // namespace

std::string numbered_name(std::string_view base, std::string_view separator, std::uint32_t first,
                          std::string_view fallback, const std::function<bool(const std::string&)>& taken) {
  for (std::uint32_t n = first; n < std::numeric_limits<std::uint32_t>::max(); ++n) {
    std::string candidate = std::string(base) + std::string(separator) + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
  return std::string(fallback);
}

std::string one_word_name(std::string_view base, const std::function<bool(const std::string&)>& taken) {
  std::string word;
  for (const std::string_view part : tamsel::split_white_space(base)) {
    if (!word.empty()) word += '_';
    word += part;
  }
  const bool ends_in_digit = !word.empty() && word.back() >= '0' && word.back() <= '9';
  return numbered_name(word, ends_in_digit ? "_" : "", 1, word, taken);
}

bool is_plain_name(std::string_view name) {
  const auto words = tamsel::split_white_space(name);
  return words.size() == 1 && words.front().size() == name.size();
}

bool text_reads_back(const edit_song::Song& model) {
  const std::string text = model.serialize();
  const auto again = edit_song::parse(text);
  return again && again->serialize() == text;
}

// Paths equal by components, or one ending with the other, end in the same
// component, so the file names alone decide.
bool same_source(std::string_view a, std::string_view b) {
  return file_name(components(a)) == file_name(components(b));
}

}  // namespace tavrin::editing
