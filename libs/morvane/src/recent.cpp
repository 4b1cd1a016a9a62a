#include "morvane/recent.hpp"

#include <algorithm>
#include <climits>
#include <string>
#include <system_error>

#include "morvane/local_data_folder.hpp"
#include "morvane/normalised_absolute.hpp"
#include "morvane/read_file.hpp"
#include "morvane/write_atomic.hpp"
#include "tamsel/unicode.hpp"

namespace morvane::recent {

namespace {

// A name that stays one folder below the data folder.
bool is_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A path that reads back as the same one line.
bool is_writable_entry(const std::filesystem::path& path) {
  const std::string& text = path.native();
  return tamsel::is_valid_utf8(text) && text.find_first_of("\r\n") == std::string::npos;
}

// Enough bytes for as many entries as are kept, each as long as a path may be: a list
// that has grown far longer is read only as far as its kept entries go.
constexpr std::size_t list_bytes = max_entries * (PATH_MAX + 2);

// The first kept entries; a line cut off by the end of a partly read file is none.
std::vector<std::filesystem::path> absolute_lines(FileStart file) {
  if (!file.whole) {
    file.bytes.resize(file.bytes.rfind('\n') == std::string::npos ? 0 : file.bytes.rfind('\n'));
  }
  std::string_view text = file.bytes;
  std::vector<std::filesystem::path> paths;
  while (!text.empty() && paths.size() < max_entries) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    std::filesystem::path path(line);
    if (path.is_absolute() && tamsel::is_valid_utf8(line)) {
      paths.push_back(std::move(path));
    }
  }
  return paths;
}

}  // namespace

std::optional<std::filesystem::path> list_file(std::string_view application) {
  const std::optional<std::filesystem::path> data = local_data_folder();
  if (!data || !data->is_absolute() || !is_folder_name(application)) {
    return std::nullopt;
  }
  return *data / application / "recent";
}

std::vector<std::filesystem::path> stored(std::string_view application) {
  const std::optional<std::filesystem::path> file = list_file(application);
  if (!file) {
    return {};
  }
  std::expected<FileStart, std::error_code> start = read_file_start(*file, list_bytes);
  return start ? absolute_lines(std::move(*start)) : std::vector<std::filesystem::path>();
}

std::vector<std::filesystem::path> recent(std::string_view application) {
  std::vector<std::filesystem::path> paths = stored(application);
  std::erase_if(paths, [](const std::filesystem::path& path) {
    std::error_code error;
    return !std::filesystem::exists(path, error);
  });
  return paths;
}

void remember(std::string_view application, const std::filesystem::path& path) {
  const std::filesystem::path entry = normalised_absolute(path);
  if (!entry.is_absolute()) {
    return;
  }
  std::vector<std::filesystem::path> paths = stored(application);
  std::erase(paths, entry);
  paths.insert(paths.begin(), entry);
  if (paths.size() > max_entries) {
    paths.resize(max_entries);
  }
  store(application, paths);
}

void store(std::string_view application, std::span<const std::filesystem::path> paths) {
  const std::optional<std::filesystem::path> file = list_file(application);
  if (!file) {
    return;
  }
  std::string text;
  bool first = true;
  for (const std::filesystem::path& path : paths) {
    if (!is_writable_entry(path)) {
      continue;
    }
    text += first ? "" : "\n";
    text += path.native();
    first = false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(file->parent_path(), ignored);
  (void)write_atomic(*file, text);
}

}  // namespace morvane::recent
