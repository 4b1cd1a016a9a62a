#pragma once
// Why one of the editor library's small per-user files could not be written.

#include <string>
#include <system_error>

namespace kestrune {

struct FileError {
  enum class Kind { NoConfigFolder, NoStateFolder, Io };
  Kind kind = Kind::Io;
  std::error_code code;

  std::string message() const;
};

}  // namespace kestrune
