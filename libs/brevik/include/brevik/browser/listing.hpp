#pragma once
// Reading one folder for the browser: its entries sorted folders first, then by name,
// hidden names left out.

#include <filesystem>
#include <string>
#include <vector>

namespace brevik::browser {

// An entry of a listing with whether it leads to a folder (links followed), so that
// drawing the row needs no further look at the disk.
struct Listed {
  std::filesystem::path path;
  bool folder = false;

  bool operator==(const Listed&) const = default;
};

// True when the last component is "target" or is text starting with '.'.
bool is_ignored(const std::filesystem::path& path);

// The last component as text (invalid bytes replaced), or the whole path when it has
// no last component.
std::string label_of(const std::filesystem::path& path);

// The entries of a folder: those that are folders by their own type first (a link to
// a folder sorts among the files), then by name in code-point order; names starting
// with '.' are left out, and so are entries that cannot be read. A folder that cannot
// be read lists empty.
std::vector<Listed> list_folder(const std::filesystem::path& folder);

}  // namespace brevik::browser
