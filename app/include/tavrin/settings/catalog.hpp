#pragma once
// The `.track` files under the configured folders, each with a one-line summary of
// what it defines, and what a single file defines, grouped by kind for the browser.

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "brevik/browser/group.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin::settings {

struct CatalogEntry {
  std::filesystem::path path;
  std::string name;     // the file's stem; "track" when it has none or it is not UTF-8
  std::string summary;  // "2 sounds · 1 motifs", "re-exports imports", "empty"...
  // What the file itself defines; its imports are not read.
  std::size_t sounds = 0;
  std::size_t waves = 0;
  std::size_t motifs = 0;
  std::size_t tunings = 0;
  bool has_notes = false;  // the current song holds a note or a motif instance
  bool reexports = false;  // it has imports and defines, and plays, nothing itself

  bool operator==(const CatalogEntry&) const = default;
};

// Every `.track` file that reads and parses under the folders, searched recursively
// in folder order (symbolic links to folders are not followed and each folder is
// read once, by device and inode, so no link cycle or bind mount can trap the walk),
// sorted by name, each file once even when several folders reach it. Unreadable
// folders and files, and files that do not parse, are left out. A stop request ends
// the walk early with what it found so far. Slow on large trees: `CatalogScan`
// (catalog_scan.hpp) runs it off the frame.
std::vector<CatalogEntry> scan_catalog(const Settings& settings, std::stop_token stop = {});

// For a `.track` file, its non-empty groups "Sounds", "Waves", "Motifs", "Tunings"
// (names in name order) and "Songs" (in file order); none for any other path or a
// file that cannot be read or parsed.
std::vector<brevik::browser::Group> catalog_groups(const std::filesystem::path& path);

}  // namespace tavrin::settings
