/*
 * Turns an import path into the text of a document. A path that begins with "std:" is answered
 * from the built-in banks and never reaches the disk; a URL is refused; anything else is read as a
 * text file. Failures come back as a ParseError that names the path.
 */
#include "ostrel/track/format/source.hpp"

#include <algorithm>
#include <system_error>

#include "quillet/import_paths.hpp"
#include "tamsel/unicode.hpp"
#include "ostrel/track/format/source/text_file.hpp"

namespace ostrel::track::format::source {

std::optional<std::string_view> std_source(std::string_view name) {
  const auto banks = std_banks();
  const auto found = std::ranges::find(banks, name, &Bank::name);
  if (found == banks.end()) return std::nullopt;
  return found->text;
}

// A malformed UTF-8 name is not a std path even with the prefix, so read_source goes on to treat
// it as a file.
bool is_std_path(const std::filesystem::path& path) {
  const std::string& text = path.native();
  return text.starts_with("std:") && tamsel::is_valid_utf8(text);
}

std::optional<std::string> std_import(const std::filesystem::path& path) {
  if (!is_std_path(path)) return std::nullopt;
  const auto text = std_source(path.native());
  if (!text) return std::nullopt;
  return std::string(*text);
}

std::expected<std::string, ParseError> read_source(const std::filesystem::path& path) {
  if (is_std_path(path)) {
    if (auto bank = std_import(path)) return std::move(*bank);
    return std::unexpected(ParseError::ImportRead{
        path.native(), IoError{std::make_error_code(std::errc::no_such_file_or_directory),
                               "unknown std import (enable the 'std-instruments' feature)"}});
  }
  // This repaired copy serves the URL test and the error messages; the file is opened by the
  // original path bytes.
  std::string text = tamsel::to_valid_utf8(path.native());
  // Imports are never downloaded.
  if (quillet::imports::is_url(text)) {
    return std::unexpected(ParseError::ImportDownload{std::move(text), "the 'online' feature is disabled"});
  }
  auto read = read_text_file(path);
  if (!read) return std::unexpected(ParseError::ImportRead{std::move(text), std::move(read.error())});
  return std::move(*read);
}

}  // namespace ostrel::track::format::source
