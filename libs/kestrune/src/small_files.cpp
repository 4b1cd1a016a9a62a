/*
 * Reads and writes small text files and parses the numbers kept in them. write puts the text into
 * a neighbouring temporary file and renames it over the target, so a failed write leaves the old
 * content in place. Failures come back as values.
 */
#include "kestrune/small_files.hpp"

#include "vexil/read_text_file.hpp"

#include <charconv>
#include <fstream>

namespace kestrune::small_files {

std::optional<std::string> read(const std::filesystem::path& path) {
  auto text = vexil::read_text_file(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::expected<void, FileError> write(const std::filesystem::path& path, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return std::unexpected(FileError{FileError::Kind::Io, error});
  std::filesystem::path temporary = path;
  // Appends to the file name, as in "options.conf.new". Staying in the same folder keeps the
  // rename within one directory.
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing brings out write errors before the check, and the enclosing block closes the stream
    // before the rename.
    out.flush();
    if (!out) {
      const std::error_code failed(errno != 0 ? errno : EIO, std::generic_category());
      out.close();
      std::filesystem::remove(temporary, error);
      return std::unexpected(FileError{FileError::Kind::Io, failed});
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    // A separate code keeps the cleanup from overwriting the rename's error.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return std::unexpected(FileError{FileError::Kind::Io, error});
  }
  return {};
}

std::optional<std::size_t> parse_unsigned(std::string_view text) {
  // One leading plus is allowed, so "+5" is 5 while "++5" and "-5" are refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x" fails, as does a number too large for size_t.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace kestrune::small_files
