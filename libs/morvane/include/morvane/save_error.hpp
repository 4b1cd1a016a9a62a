#pragma once
// Why a document could not be saved.

#include <string>
#include <system_error>

namespace morvane {

struct SaveError {
  enum class Kind {
    NoPath,  // the document has no file yet
    Write    // writing failed
  };

  Kind kind = Kind::Write;
  std::error_code error;  // the system's error of a failed write

  // The text shown to the user, with the system's reason for a failed write
  // ("could not write file: No space left on device").
  std::string message() const {
    if (kind == Kind::NoPath) return "document has no path";
    if (!error) return "could not write file";
    return "could not write file: " + error.message();
  }
};

}  // namespace morvane
