/*
 * Loads and saves the wrap and tab-width settings as lines of a key and a value in the user's
 * config folder. load begins with the defaults and overrides what it can read, so a missing folder
 * or file or a bad number is no error. save writes what to_text gives, in the form load reads.
 */
#include "kestrune/options.hpp"

#include "kestrune/lines.hpp"
#include "kestrune/small_files.hpp"
#include "kestrune/user_folders.hpp"

#include "tamsel/unicode.hpp"

#include <algorithm>

namespace kestrune::options {

std::optional<std::filesystem::path> Options::path() {
  const auto config = user_folders::config_folder();
  if (!config) return std::nullopt;
  return *config / "kestrune" / "options.conf";
}

Options Options::load() {
  Options options;
  const auto file = path();
  if (!file) return options;
  const auto text = small_files::read(*file);
  if (!text) return options;
  for (std::string_view line : lines::split(*text)) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto words = tamsel::split_white_space(line);
    if (words.size() < 2) continue;
    // Any value other than "true" turns wrapping off. If a key is repeated, the last usable line
    // wins.
    if (words[0] == "wrap") options.wrap = words[1] == "true";
    if (words[0] == "tab-width") {
      if (const auto width = small_files::parse_unsigned(words[1])) {
        // Out-of-range widths are pulled in, not rejected: 0 becomes 1 and 40 becomes 16.
        options.tab_width = std::clamp<std::size_t>(*width, 1, 16);
      }
    }
  }
  return options;
}

std::expected<void, FileError> Options::save(const Options& options) {
  const auto file = path();
  if (!file) return std::unexpected(FileError{FileError::Kind::NoConfigFolder, {}});
  return small_files::write(*file, options.to_text());
}

std::string Options::indent(const Options& options) { return std::string(options.tab_width, ' '); }

std::string Options::to_text() const {
  return std::string("wrap ") + (wrap ? "true" : "false") + "\ntab-width " + std::to_string(tab_width) + "\n";
}

std::ostream& operator<<(std::ostream& out, const Options& options) { return out << options.to_text(); }

}  // namespace kestrune::options
