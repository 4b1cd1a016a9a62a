#pragma once
// The quick import menu: every `.track` file of the catalogue, grouped by what it
// defines, imported into the live document with one click. The transport strip
// shows it inside its own menu; the Browse panel's folder list feeds it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin/app/app.hpp"
#include "tavrin/settings/catalog.hpp"

namespace tavrin::ui::browse {

struct QuickImportEntry {
  std::filesystem::path path;
  std::string label;  // the display name; with the file's place when another file shares it
  std::string summary;
};

struct QuickImportCategory {
  std::string_view label;  // "Sounds", "Waves", "Motifs", "Tunings", "Songs", "Packs"
  std::vector<QuickImportEntry> entries;  // catalogue order
};

// The categories that have entries, in the menu's order. A file is listed under
// every category it passes. Files of the same display name (two `drums.track` in
// different folders) are told apart by their place among the folders, or by their
// whole path when even that is shared.
std::vector<QuickImportCategory> quick_import_categories(const std::vector<settings::CatalogEntry>& catalog,
                                                         const std::vector<std::filesystem::path>& folders);

// Draws the menu's entries into the menu or popup the caller opened. `in_menu`: the
// caller's popup is a menu, so the categories are submenus; else each is a button
// that opens its own popup. A chosen file is imported into the live document.
void quick_import_menu(App& app, bool in_menu);

}  // namespace tavrin::ui::browse
