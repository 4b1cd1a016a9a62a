#pragma once
// Why a document could not be read back from its file.

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace morvane {

template <typename FormatError>
struct OpenError {
  // Reading the file failed.
  struct Io {
    std::error_code error;
  };
  // The bytes were read but the format refused them.
  struct Format {
    FormatError error;
  };

  std::variant<Io, Format> kind;

  // The system's or the format's own text.
  std::string message() const {
    if (const auto* io = std::get_if<Io>(&kind)) {
      return io->error.message();
    }
    return std::get<Format>(kind).error.message();
  }
};

}  // namespace morvane
