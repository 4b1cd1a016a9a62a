#pragma once
// Why a document could not be saved.

#include <filesystem>
#include <string>
#include <system_error>

#include "morvane/write_atomic.hpp"

namespace morvane {

struct SaveError {
  enum class Kind {
    NoPath,  // the document has no file yet
    Write    // writing failed
  };

  Kind kind = Kind::Write;
  std::error_code error;       // the system's error of a failed write, or the write's refusal
  std::filesystem::path file;  // the file the write was for

  // The text shown to the user, with the reason for a failed write ("could not
  // write file: No space left on device", "could not write file: 'song.track' is
  // not a regular file").
  std::string message() const {
    if (kind == Kind::NoPath) return "document has no path";
    if (!error) return "could not write file";
    return "could not write file: " + write_failure_text(file, error);
  }
};

}  // namespace morvane
