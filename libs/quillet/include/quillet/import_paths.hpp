#pragma once
// Turning an import's text into a full path or URL, and the key it is loaded under.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillet::imports {

// True when the text before the first `/` holds a `:` (a bank name, a URL, a drive letter).
bool has_scheme(std::string_view path);

// True when the text holds "://" anywhere.
bool is_url(std::string_view text);

// The import path as is when it has a scheme, is absolute or has no base; appended to a
// URL base after one `/`; else joined to the base folder.
std::filesystem::path resolve_import_path(const std::optional<std::filesystem::path>& base,
                                          std::string_view import_path);

// A URL as is; else the canonical path when the file system gives one, else the path itself.
std::filesystem::path cache_key(const std::filesystem::path& resolved);

}  // namespace quillet::imports
