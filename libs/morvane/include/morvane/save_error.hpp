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

  // A fixed text; the system's error is not part of it.
  std::string message() const {
    return kind == Kind::NoPath ? "document has no path" : "could not write file";
  }
};

}  // namespace morvane
