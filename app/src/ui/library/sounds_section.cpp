/*
 * Lists the song's sounds and the bundled instrument banks, and lets the user choose one sound
 * from either. Both routes end in choose_sound, which sets the chosen sound and the selection
 * together; a bank sound has its bank imported first. The drawing helpers return what was clicked,
 * and sounds_section acts on it once their loops are over.
 */
#include "tavrin/ui/library/sounds.hpp"

#include <algorithm>
#include <utility>

#include "brevik/controls/section.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/sheet/colours.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::sounds {

namespace {

// A sound of a bank picked in this frame: imported after every section is drawn.
struct BankPick {
  // Owned copies, so the pick doesn't depend on the bank table or the name list it was read from.
  std::string bank;
  std::string sound;
};

// Must run inside the row's ID scope: the popup is opened and begun under the same ID there, so
// the menu belongs to the row that was right-clicked.
void sound_menu(App& app, const brevik::widgets::Response& row, const std::string& name) {
  if (row.secondary_clicked) ImGui::OpenPopup("sound-menu");
  // EndPopup may be called only when BeginPopup returned true, hence the early return.
  if (!ImGui::BeginPopup("sound-menu")) return;
  if (brevik::widgets::button("select-notes", "Select notes using this sound").clicked) {
    app.select_notes_by_sound(name);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// One row per sound; the name clicked in this frame.
std::optional<std::string> sound_rows(App& app) {
  std::optional<std::string> clicked;
  for (const auto& [name, sound] : app.model().sounds) {
    // Every row's button is called "sound", so the name itself tells the rows apart.
    ImGui::PushID(name.data(), name.data() + name.size());
    const bool chosen = app.chosen_sound == name;
    ImGui::PushStyleColor(ImGuiCol_Text, brevik::widgets::readable_text(sound_colour(app, name)));
    const brevik::widgets::Response row = brevik::widgets::button("sound", name, {.frame = chosen});
    ImGui::PopStyleColor();
    if (row.clicked) clicked = name;
    sound_menu(app, row, name);
    ImGui::PopID();
  }
  return clicked;
}

// Keeps the two fields in step: one marks the framed row in the list, the other is the app-wide
// selection.
void choose_sound(App& app, const std::string& name) {
  app.chosen_sound = name;
  app.selection.value = Selection::Sound{name};
}

std::optional<BankPick> bank_sections(App& app) {
  widgets::styled_label("Instrument banks", brevik::fonts::TextStyle::Small);
  widgets::last_item_hover("Instruments bundled with the format \u2014 picking one adds the @import line for its bank");
  std::optional<BankPick> pick;
  for (const Bank& bank : instrument_banks) {
    const uikit::WidgetId id = uikit::WidgetId::of("bank").with(bank.path);
    // A section that reports false is skipped before bank_browser runs, so its names aren't
    // requested.
    if (!brevik::controls::section(id, bank_header(app, bank), false)) continue;
    ImGui::PushID(static_cast<int>(id.value));
    ImGui::Indent();
    // Only remembered here, so the headers of the remaining banks still describe the import list
    // as it was when the section began.
    if (std::optional<std::string> sound = bank_browser(app, bank)) pick = BankPick{std::string(bank.path), *sound};
    ImGui::Unindent();
    ImGui::PopID();
  }
  return pick;
}

}  // namespace

// The colour depends on the focused track as well as the name, so the same sound can look
// different after the focus moves.
ImU32 sound_colour(const App& app, std::string_view name) {
  const sheet::draw::Rgba colour = sheet::draw::note_color(app.focused_track, name);
  return IM_COL32(colour.r, colour.g, colour.b, colour.a);
}

std::string bank_header(const App& app, const Bank& bank) {
  const auto& imports = app.model().imports;
  // A bank counts as imported when an import has exactly its path.
  const bool imported = std::ranges::any_of(imports, [&](const auto& entry) { return entry.path == bank.path; });
  return imported ? std::string(bank.label) + " \u2014 imported" : std::string(bank.label);
}

std::optional<std::string> bank_browser(App& app, const Bank& bank) {
  std::optional<std::string> picked;
  const std::vector<std::string>& names = app.bank_names.of(std::string(bank.path));
  for (std::size_t index = 0; index < names.size(); ++index) {
    // The index is the ID, as all buttons here share one name.
    ImGui::PushID(static_cast<int>(index));
    const brevik::widgets::Response button = brevik::widgets::button("bank-sound", names[index]);
    brevik::widgets::hover_text(button, "Import this bank and compose with this instrument");
    if (button.clicked) picked = names[index];
    ImGui::PopID();
  }
  return picked;
}

void sounds_section(App& app) {
  if (app.model().sounds.empty()) {
    brevik::widgets::label("No sounds yet \u2014 add one, then pick it for new notes", true);
  }
  // Applied after the rows are drawn, so the frame shows the old choice throughout and the next
  // one the new.
  if (const std::optional<std::string> clicked = sound_rows(app)) choose_sound(app, *clicked);
  ImGui::Separator();
  if (brevik::widgets::button("add-sound", "+ Sound").clicked) app.add_sound();
  ImGui::Separator();
  if (const std::optional<BankPick> pick = bank_sections(app)) {
    // The pick is chosen whatever the import says: a bank imported already keeps its
    // sounds, and the refusal is in the status line.
    app.add_import(pick->bank);
    choose_sound(app, pick->sound);
  }
}

}  // namespace tavrin::ui::sounds
