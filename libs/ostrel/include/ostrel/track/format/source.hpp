#pragma once
// Where the text of an import comes from: a built-in instrument bank for a `std:`
// name, never the network for a URL, else a file read as UTF-8 text.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format::source {

// One built-in bank: its `std:` name and its whole document text.
struct Bank {
  std::string_view name;
  std::string_view text;
};

// The six banks: five sound banks, then `std:instruments`, which imports the five.
std::span<const Bank> std_banks();

// The text of the bank of exactly that name (bytes, letter case included).
std::optional<std::string_view> std_source(std::string_view name);

// True when the path is valid UTF-8 that begins with "std:".
bool is_std_path(const std::filesystem::path& path);

// A copy of the bank text when the path is a `std:` path naming a bank.
std::optional<std::string> std_import(const std::filesystem::path& path);

// A bank for a `std:` path; an `ImportDownload` refusal for any path whose text holds
// "://"; else the file read as UTF-8 text, or `ImportRead`. Only ever reads: nothing in
// the path can make it write, run or fetch anything.
std::expected<std::string, ParseError> read_source(const std::filesystem::path& path);

}  // namespace ostrel::track::format::source
