/*
 * Remembers the caret's line and column for one file at a time. remember replaces the stored
 * record, and recall returns it only if it was made for the same path. Both bring the path into
 * canonical form first, so different spellings of one existing file agree.
 */
#include "kestrune/positions.hpp"

#include "kestrune/small_files.hpp"
#include "kestrune/user_folders.hpp"

#include "tamsel/unicode.hpp"

#include <string>

namespace kestrune::positions {

namespace {

// canonical fails for a file that does not exist; the path is then used just as it was given.
std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(std::filesystem::absolute(path, error), error);
  return error ? path : canonical;
}

}  // namespace

std::optional<std::filesystem::path> file() {
  const auto state = user_folders::state_folder();
  if (!state) return std::nullopt;
  return *state / "kestrune" / "position";
}

std::expected<void, FileError> remember(const std::filesystem::path& path, std::size_t line, std::size_t column) {
  const auto target = file();
  if (!target) return std::unexpected(FileError{FileError::Kind::NoStateFolder, {}});
  // The path goes last, so that spaces in it need no quoting.
  const std::string text =
      std::to_string(line) + " " + std::to_string(column) + " " + canonical_or_same(path).string() + "\n";
  return small_files::write(*target, text);
}

std::optional<std::pair<std::size_t, std::size_t>> recall(const std::filesystem::path& path) {
  const auto source = file();
  if (!source) return std::nullopt;
  const auto text = small_files::read(*source);
  if (!text) return std::nullopt;
  const std::string_view content = tamsel::trim_end(*text);
  const std::size_t first = content.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // Only the first two spaces separate fields. In "12 4 /tmp/a b.txt" they are at 2 and 4, which
  // leaves "4" as the column and "/tmp/a b.txt" as the path.
  const std::size_t second = content.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto line = small_files::parse_unsigned(content.substr(0, first));
  const auto column = small_files::parse_unsigned(content.substr(first + 1, second - first - 1));
  const std::string_view rest = content.substr(second + 1);
  // A damaged record counts as no record.
  if (!line || !column || rest.empty()) return std::nullopt;
  if (canonical_or_same(path) != std::filesystem::path(rest)) return std::nullopt;
  return std::pair{*line, *column};
}

}  // namespace kestrune::positions
