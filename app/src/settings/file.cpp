#include "tavrin/settings/file.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "morvane/write_atomic.hpp"
#include "ostrel/track/format/source/text_file.hpp"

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

}  // namespace

std::optional<std::filesystem::path> config_path() {
  auto folder = config_folder();
  if (!folder) return std::nullopt;
  return *folder / "tavrin" / "settings";
}

Settings load() {
  const auto path = config_path();
  if (!path) return {};
  const auto text = ostrel::track::format::source::read_text_file(*path);
  if (!text) return {};
  return Settings::parse(*text);
}

void save(const Settings& settings) {
  const auto path = config_path();
  if (!path) return;
  std::error_code ignored;
  std::filesystem::create_directories(path->parent_path(), ignored);
  // Written beside the file and renamed over it, so a crash mid-write never
  // leaves half a settings file; a failed save stays quiet.
  (void)morvane::write_atomic(*path, settings.serialize());
}

}  // namespace tavrin::settings
