#pragma once
// The import loader of a song program built from in-memory texts.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ostrel::track::multisong {

// Source texts by name.
using SourceTexts = std::map<std::string, std::string, std::less<>>;

// Gives a `std:` bank its built-in text and any other import the text of the source
// named as the last component of its path; nothing else is read. Each source is given
// once: an import that comes back to the entry or to a source already merged, by any
// path, is skipped, so a source that imports itself through a longer path ends at once.
class SongSourceLoader {
 public:
  SongSourceLoader(const SourceTexts& texts, std::string_view entry) : texts_(texts), given_{std::string(entry)} {}

  std::optional<std::string> operator()(const std::filesystem::path& resolved, bool refresh);

 private:
  const SourceTexts& texts_;
  std::set<std::string, std::less<>> given_;
};

}  // namespace ostrel::track::multisong
