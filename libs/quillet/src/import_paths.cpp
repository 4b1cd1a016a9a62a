/*
 * Turns the path written in an import into the location to load, and that location into a key
 * under which different spellings of one file meet.
 */
#include "quillet/import_paths.hpp"

#include "quillet/concat.hpp"
#include <string>
#include <system_error>

#include "tamsel/unicode.hpp"

namespace quillet::imports {

// Only the part before the first slash counts: "pkg:a/b" has a scheme, "a/b:c" has none.
bool has_scheme(std::string_view path) { return path.substr(0, path.find('/')).contains(':'); }

bool is_url(std::string_view text) { return text.contains("://"); }

std::filesystem::path resolve_import_path(const std::optional<std::filesystem::path>& base,
                                          std::string_view import_path) {
  const std::filesystem::path path(import_path);
  if (has_scheme(import_path) || path.is_absolute() || !base) return path;
  const std::string base_text = base->string();
  if (tamsel::is_valid_utf8(base_text) && is_url(base_text)) {
    // The base's closing slashes are cut, so the join adds just one.
    const std::string_view trimmed(base_text.data(), base_text.find_last_not_of('/') + 1);
    return std::filesystem::path(concat({trimmed, "/", import_path}));
  }
  return *base / path;
}

std::filesystem::path cache_key(const std::filesystem::path& resolved) {
  if (is_url(resolved.string())) return resolved;
  std::error_code error;
  auto canonical = std::filesystem::canonical(resolved, error);
  // A file that cannot be resolved, such as a missing one, is its own key.
  return error ? resolved : canonical;
}

}  // namespace quillet::imports
