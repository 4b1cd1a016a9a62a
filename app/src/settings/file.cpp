#include "tavrin/settings/file.hpp"

#include <cstdlib>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>

#include "morvane/read_file.hpp"
#include "morvane/write_atomic.hpp"

namespace tavrin::settings {
namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

std::optional<std::filesystem::path> config_folder() {
  const std::filesystem::path config_home(environment("XDG_CONFIG_HOME"));
  if (config_home.is_absolute()) return config_home;
  const std::string_view home = environment("HOME");
  if (home.empty()) return std::nullopt;
  return std::filesystem::path(home) / ".config";
}

// The file as far as it is read; a missing file reads as an empty one. A line cut
// off where reading stops is left out, whole or not it would read as another value.
std::expected<morvane::FileStart, std::error_code> read_start(const std::filesystem::path& path) {
  auto start = morvane::read_file_start(path, max_file_bytes);
  if (!start) {
    if (start.error() == std::errc::no_such_file_or_directory) return morvane::FileStart{};
    return start;
  }
  if (!start->whole) {
    const std::size_t last_feed = start->bytes.rfind('\n');
    start->bytes.resize(last_feed == std::string::npos ? 0 : last_feed + 1);
  }
  return start;
}

std::optional<std::string> notice(const morvane::FileStart& start, const SettingsText& read) {
  if (!start.whole) {
    return "The settings file is larger than " + std::to_string(max_file_bytes >> 20) +
           " MiB: only its start was read, and changed settings are not written to it";
  }
  if (read.unread_lines.empty()) return std::nullopt;
  const std::size_t count = read.unread_lines.size();
  return "The settings file has " + std::to_string(count) + (count == 1 ? " unreadable line" : " unreadable lines") +
         ", kept in it unchanged";
}

}  // namespace

std::optional<std::filesystem::path> config_path() {
  auto folder = config_folder();
  if (!folder) return std::nullopt;
  return *folder / "tavrin" / "settings";
}

Loaded load_with_notice() {
  const auto path = config_path();
  if (!path) return {};
  const auto start = read_start(*path);
  if (!start) return {};
  SettingsText read = read_text(start->bytes);
  return {std::move(read.settings), notice(*start, read)};
}

Settings load() { return load_with_notice().settings; }

void save(const Settings& settings) {
  const auto path = config_path();
  if (!path) return;
  // What the file holds beyond the settings is written back; a file that could not
  // be read whole has more than is known, and is left as it is.
  const auto start = read_start(*path);
  if (!start || !start->whole) return;
  std::string text = settings.serialize();
  for (const std::string& line : read_text(start->bytes).unread_lines) text.append(line).push_back('\n');
  std::error_code ignored;
  std::filesystem::create_directories(path->parent_path(), ignored);
  // Written beside the file and renamed over it, so a crash mid-write never
  // leaves half a settings file; a failed save stays quiet.
  (void)morvane::write_atomic(*path, text);
}

}  // namespace tavrin::settings
