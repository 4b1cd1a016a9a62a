#pragma once
// The whole content of a document file as bytes. Only regular files are read, up to
// a size no song document comes near, so a device, a FIFO or a huge file named as a
// document gives an error at once instead of a hang or an exhausted memory.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace morvane {

inline constexpr std::size_t max_document_bytes = std::size_t{64} << 20;

// The refusals of `read_file` that are not the system's own errors.
enum class ReadRefusal { NotRegularFile = 1, TooLarge };

const std::error_category& read_refusal_category();
std::error_code make_error_code(ReadRefusal refusal);

// The system's error when the file cannot be opened or read (missing, no rights), a
// `ReadRefusal` for anything but a regular file and for a file over the limit.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& file,
                                                      std::size_t limit = max_document_bytes);

// The first bytes of a regular file, at most `limit` of them, and whether they are
// the whole file: small files the program keeps (its settings, the recent list) are
// read as far as they can be used, however large they have grown. Refuses what
// `read_file` refuses, but for the size.
struct FileStart {
  std::string bytes;
  bool whole = true;
};
std::expected<FileStart, std::error_code> read_file_start(const std::filesystem::path& file, std::size_t limit);

}  // namespace morvane

template <>
struct std::is_error_code_enum<morvane::ReadRefusal> : std::true_type {};
