#pragma once
// Which names each import of a document brings in, and which of them the current
// song uses: the rows of the imports view.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::imports {

// One named library item. Names order by kind in this order, then by name.
struct Name {
  enum class Kind { Sound, Motif, Tuning, Scale, Wave };
  Kind kind = Kind::Sound;
  std::string name;

  auto operator<=>(const Name&) const = default;
};

using Names = std::set<Name>;

// A name an import defines that an earlier import already provides: the first
// import of a name wins.
struct Shadowed {
  Name name;
  std::string by;  // the path of the import that wins, as written

  bool operator==(const Shadowed&) const = default;
};

// One row per import, in the order of the import list.
struct ImportUsage {
  std::string path;                // as written
  std::vector<Name> provides;      // what reaches the document through this import
  std::vector<Name> used;          // those of them the current song uses
  std::vector<Shadowed> shadowed;  // what it defines in vain

  bool operator==(const ImportUsage&) const = default;
};

// The items the model holds from imported files.
Names provided_names(const edit_song::Song& model);

// The file each of them came from, as the model keeps it.
std::map<Name, std::string> name_origins(const edit_song::Song& model);

// What the current song names: its layers' tunings and scales, its notes' sounds,
// its motif and subtrack placements' items, and every sound's waves.
Names used_names(const edit_song::Song& model);

// The text without its import line of that index (lines that start, after white
// space, with "@import "); none when the text has fewer import lines.
std::optional<std::string> without_import_line(std::string_view text, std::size_t index);

// The rows of the model's imports, for its source text resolved against the folder.
std::vector<ImportUsage> import_usage(const edit_song::Song& model, std::string_view source,
                                      const std::optional<std::filesystem::path>& base);

// The rows of a document's text worked out from the text alone, which reads the
// imported files: the text read with its imports, then without each of them in turn.
// None when the text does not read.
std::optional<std::vector<ImportUsage>> text_import_usage(std::string_view source,
                                                          const std::optional<std::filesystem::path>& base);

// One reading of a document's usage rows, for the text it was worked out from.
struct UsageReading {
  std::uint64_t document = 0;  // the tab whose text it is
  std::string text;
  std::optional<std::vector<ImportUsage>> rows;  // none: the text does not read
};

}  // namespace tavrin::imports
