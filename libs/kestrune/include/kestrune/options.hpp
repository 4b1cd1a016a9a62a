#pragma once
// The editor's options file: soft wrap and tab width, in kestrune/options.conf of
// the user's configuration folder.

#include "kestrune/file_error.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace kestrune::options {

class Options {
 public:
  std::size_t tab_width = 4;  // 1 to 16
  bool wrap = true;

  static std::optional<std::filesystem::path> path();
  // The file's options over the defaults; the defaults when it cannot be read.
  static Options load();
  static std::expected<void, FileError> save(const Options& options);
  static std::string indent(const Options& options);

  // The file's text: "wrap {}\ntab-width {}\n".
  std::string to_text() const;
  bool operator==(const Options&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Options& options);

}  // namespace kestrune::options
