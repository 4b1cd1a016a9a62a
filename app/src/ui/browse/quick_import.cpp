/*
 * Builds the quick import menu from the scanned catalogue and the browse folders. Each catalogue
 * entry is run through the category tests and given a label that sets it apart from its namesakes.
 * The drawing functions then hand a clicked path back up through their return values, and the
 * import starts only after the whole menu is drawn. The category list is rebuilt at each drawing,
 * so it needs no updating when the catalogue changes.
 */
#include "tavrin/ui/browse/quick_import.hpp"

#include <imgui.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

#include "brevik/browser/search.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/io/imports.hpp"

namespace tavrin::ui::browse {

namespace {

namespace fs = std::filesystem;
using settings::CatalogEntry;

// The test is a plain function pointer, so a rule's lambda cannot capture anything.
struct CategoryRule {
  std::string_view label;
  bool (*lists)(const CatalogEntry& entry);
};

// The order here is the menu's order. The tests do not exclude each other: a file with 3 sounds, 1
// wave and notes is listed under Sounds, Waves and Songs. The array size must match the rows,
// since a spare element would hold a null test that is then called.
constexpr std::array<CategoryRule, 6> categories = {{
    {"Sounds", [](const CatalogEntry& entry) { return entry.sounds > 0; }},
    {"Waves", [](const CatalogEntry& entry) { return entry.waves > 0; }},
    {"Motifs", [](const CatalogEntry& entry) { return entry.motifs > 0; }},
    {"Tunings", [](const CatalogEntry& entry) { return entry.tunings > 0; }},
    {"Songs", [](const CatalogEntry& entry) { return entry.has_notes; }},
    {"Packs", [](const CatalogEntry& entry) { return entry.reexports; }},
}};

template <typename Key>
std::map<Key, std::size_t> counted(const std::vector<Key>& keys) {
  // A key's first use creates its count at zero, so the keys A, B, A give A 2 and B 1.
  std::map<Key, std::size_t> counts;
  for (const Key& key : keys) ++counts[key];
  return counts;
}

// Each file's menu label: its display name while no other file of the catalogue
// has it, else the name with the file's place among the folders, else with its path.
std::map<fs::path, std::string> labels_of(const std::vector<CatalogEntry>& catalog, const std::vector<fs::path>& folders) {
  std::vector<std::string> names;
  for (const CatalogEntry& entry : catalog) names.push_back(entry.name);
  const auto name_counts = counted(names);
  // Kept in step with the catalogue, so one index reaches both an entry and its placed name.
  std::vector<std::string> placed;
  for (const CatalogEntry& entry : catalog) {
    placed.push_back(entry.name + " (" + brevik::browser::search_label(folders, entry.path) + ")");
  }
  const auto placed_counts = counted(placed);
  std::map<fs::path, std::string> labels;
  for (std::size_t index = 0; index < catalog.size(); ++index) {
    const CatalogEntry& entry = catalog[index];
    // With one "Bass" and two "Drums", "Bass" counts 1 and stays bare, while each "Drums" counts 2
    // and moves on to the placed name, which must be unique in its turn.
    if (name_counts.at(entry.name) == 1) {
      labels[entry.path] = entry.name;
    } else if (placed_counts.at(placed[index]) == 1) {
      labels[entry.path] = placed[index];
    } else {
      // The last resort, for entries that agree in both name and place. The native path may hold
      // bytes that are not valid UTF-8, so it is converted before it is shown.
      labels[entry.path] = entry.name + " (" + tamsel::to_valid_utf8(entry.path.native()) + ")";
    }
  }
  return labels;
}

// A full-width button of a menu; a click closes the menu around it.
bool menu_row(std::string_view id, std::string_view label) {
  const brevik::widgets::Response row =
      brevik::widgets::button(id, label, {.frame = false, .fill_width = true, .hover_look_while_held = true});
  if (row.clicked) ImGui::CloseCurrentPopup();
  return row.clicked;
}

// The label doubles as the button's id. A click only leaves a request for the Browse panel to get
// the focus.
void browse_button(App& app, std::string_view label) {
  if (menu_row(label, label)) app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Browse{}};
}

// Returns the path clicked in this frame, or nothing. The loop runs on after a click, so the
// remaining rows are still drawn.
std::optional<fs::path> entry_rows(const QuickImportCategory& category) {
  std::optional<fs::path> chosen;
  for (const QuickImportEntry& entry : category.entries) {
    // The path serves as the id because a label can change: a second file of the same name turns
    // "Drums" into a longer label, but the row stays the same row.
    const std::string id = tamsel::to_valid_utf8(entry.path.native());
    const brevik::widgets::Response row =
        brevik::widgets::button(id, entry.label, {.frame = false, .fill_width = true});
    brevik::widgets::hover_text(row, entry.summary);
    if (row.clicked) {
      chosen = entry.path;
      ImGui::CloseCurrentPopup();
    }
  }
  return chosen;
}

// The category as a submenu inside a menu, else as a button with its own popup.
std::optional<fs::path> category_menu(const QuickImportCategory& category, bool in_menu) {
  const std::string title = std::string(category.label) + " (" + std::to_string(category.entries.size()) + ")";
  std::optional<fs::path> chosen;
  if (in_menu) {
    if (ImGui::BeginMenu(title.c_str())) {
      chosen = entry_rows(category);
      ImGui::EndMenu();
    }
    return chosen;
  }
  // Named without the count, so a popup that is open stays open when a new catalogue changes the
  // number in the title.
  const std::string popup = "quick-import-" + std::string(category.label);
  if (brevik::widgets::button(title, {.fill_width = true}).clicked) ImGui::OpenPopup(popup.c_str());
  if (ImGui::BeginPopup(popup.c_str())) {
    chosen = entry_rows(category);
    ImGui::EndPopup();
  }
  // The menu around the button closes with the choice too.
  if (chosen) ImGui::CloseCurrentPopup();
  return chosen;
}

}  // namespace

// Categories that no file falls under are left out, so an empty catalogue gives an empty list.
std::vector<QuickImportCategory> quick_import_categories(const std::vector<CatalogEntry>& catalog,
                                                         const std::vector<fs::path>& folders) {
  const std::map<fs::path, std::string> labels = labels_of(catalog, folders);
  std::vector<QuickImportCategory> listed;
  for (const CategoryRule& rule : categories) {
    QuickImportCategory category{rule.label, {}};
    for (const CatalogEntry& entry : catalog) {
      // The lookup cannot fail, since labels_of has stored a label for the path of each entry in
      // this same catalogue.
      if (rule.lists(entry)) category.entries.push_back({entry.path, labels.at(entry.path), entry.summary});
    }
    if (!category.entries.empty()) listed.push_back(std::move(category));
  }
  return listed;
}

// Without folders there is nothing to scan, so the set-up button is the whole menu. With folders
// but no entries, a line of text stands in for the categories and the browse button is still
// offered.
void quick_import_menu(App& app, bool in_menu) {
  if (app.settings.folders.empty()) {
    browse_button(app, "Set up import folders\u2026");
    return;
  }
  if (app.catalog.empty()) {
    // Before the first scan has ended there is nothing to tell yet.
    brevik::widgets::label(app.catalog_scan.pending() ? "Scanning the folders\u2026"
                                                      : "No .track files found in the folders",
                           app.catalog_scan.pending());
  }
  // Holds its own path, because the category list lives only as long as the loop that draws it.
  std::optional<fs::path> chosen;
  for (const QuickImportCategory& category : quick_import_categories(app.catalog, app.settings.folders)) {
    if (std::optional<fs::path> picked = category_menu(category, in_menu)) chosen = std::move(picked);
  }
  ImGui::Separator();
  browse_button(app, "Browse folders\u2026");
  if (chosen) io::add_import_path(app, *chosen);
}

}  // namespace tavrin::ui::browse
