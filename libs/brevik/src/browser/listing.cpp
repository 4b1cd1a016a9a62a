#include "brevik/browser/listing.hpp"

#include <algorithm>
#include <system_error>

#include "tamsel/unicode.hpp"

namespace brevik::browser {

namespace fs = std::filesystem;

namespace {

bool is_hidden_name(const std::string& name) {
  return !name.empty() && name.front() == '.' && tamsel::is_valid_utf8(name);
}

}  // namespace

bool is_ignored(const fs::path& path) {
  const std::string name = path.filename().native();
  return name == "target" || is_hidden_name(name);
}

std::string label_of(const fs::path& path) {
  const std::string name = path.filename().native();
  return tamsel::to_valid_utf8(name.empty() ? path.native() : name);
}

std::vector<Listed> list_folder(const fs::path& folder) {
  struct Read {
    Listed listed;
    bool folder_type = false;  // the entry's own type, a link not followed
    std::string name;
  };
  std::vector<Read> read;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::string name = entry->path().filename().native();
    if (is_hidden_name(name)) continue;
    std::error_code type_error;
    const fs::file_status own = entry->symlink_status(type_error);
    if (type_error) continue;
    const bool own_folder = fs::is_directory(own);
    const bool leads_to_folder = own_folder || (fs::is_symlink(own) && fs::is_directory(entry->path(), type_error));
    read.push_back({{entry->path(), leads_to_folder}, own_folder, std::move(name)});
  }
  // Byte order of UTF-8 is code-point order, and a prefix sorts first.
  std::ranges::stable_sort(read, [](const Read& a, const Read& b) {
    if (a.folder_type != b.folder_type) return a.folder_type;
    return a.name < b.name;
  });
  std::vector<Listed> listing;
  listing.reserve(read.size());
  for (Read& entry_read : read) listing.push_back(std::move(entry_read.listed));
  return listing;
}

}  // namespace brevik::browser
