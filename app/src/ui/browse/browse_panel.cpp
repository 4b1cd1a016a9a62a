/*
 * Draws the file browser panel and carries out what the user asks of it. One pass draws the folder
 * row, brings the browser's roots in line with the settings, draws the browser and turns the
 * request it returns into an import or a pending deletion. That deletion stays in the app across
 * frames until the dialog settles it. Apart from the panel, the catalogue poll swaps in the result
 * of a folder scan once it has ended.
 */
#include "tavrin/ui/browse/browse_panel.hpp"

#include <imgui.h>

#include <chrono>
#include <optional>
#include <string>

#include "brevik/browser/trash.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/overloaded.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/io/browse_folders.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/settings/catalog.hpp"

namespace tavrin::ui::browse {

namespace {

constexpr const char* folders_popup = "browse-folders";

// The folders, each with its removal button; the removal is applied after the list.
void folders_menu(App& app) {
  const std::string title = "Folders (" + std::to_string(app.settings.folders.size()) + ")";
  if (brevik::widgets::button(title).clicked) ImGui::OpenPopup(folders_popup);
  if (!ImGui::BeginPopup(folders_popup)) return;
  if (app.settings.folders.empty()) brevik::widgets::label("No folder to browse yet.");
  // Removing inside the loop would move the later folders up: with A, B and C, dropping index 0 at
  // once makes index 1 C, and B gets no row in that frame.
  std::optional<std::size_t> removed;
  for (std::size_t index = 0; index < app.settings.folders.size(); ++index) {
    const std::string path = tamsel::to_valid_utf8(app.settings.folders[index].native());
    // The removal buttons share the id "remove", so the index tells the rows apart.
    ImGui::PushID(static_cast<int>(index));
    const brevik::widgets::Response remove = brevik::widgets::button("remove", "\u00d7", {.frame = false});
    brevik::widgets::hover_text(remove, "Remove this folder from the browse list");
    if (remove.clicked) removed = index;
    ImGui::SameLine();
    brevik::widgets::label(path);
    ImGui::PopID();
  }
  // Dear ImGui wants this call only after BeginPopup has returned true, hence the early return
  // above.
  ImGui::EndPopup();
  if (removed) io::remove_browse_folder(app, *removed);
}

void folder_row(App& app) {
  if (brevik::widgets::button("+ Add folder").clicked) io::add_browse_folder_dialog(app);
  ImGui::SameLine();
  folders_menu(app);
}

// A file, or one item listed under it, is imported as the whole file; the browser
// also lists samples and other files, which a song cannot import.
void import_file(App& app, const std::filesystem::path& path) {
  // The comparison is exact, case included: "a.TRACK" and "a.track.bak" are both turned down with
  // a status message.
  if (path.extension() != ".track") {
    app.set_status(io::display_path(path) + " is not a .track file and is not imported");
    return;
  }
  io::add_import_path(app, path);
}

void take_request(App& app, const brevik::browser::Request& request) {
  std::visit(tamsel::Overloaded{
                 [&](const brevik::browser::Request::Open& open) { import_file(app, open.opened.path); },
                 [&](const brevik::browser::Request::MiddleOpen& open) { import_file(app, open.opened.path); },
                 [&](const brevik::browser::Request::Delete& deletion) {
                   // Nothing is deleted here: the path and its question wait for the dialog, and a
                   // newer request replaces one still waiting.
                   app.pending_deletion.emplace(deletion.path, brevik::browser::DeleteQuestion(deletion.path));
                 },
             },
             request.kind);
}

}  // namespace

void browse_content(App& app) {
  folder_row(app);
  ImGui::Separator();
  // Compared after the folder row, so a change made there reaches the browser before it is drawn,
  // and set_roots is not called while the lists agree.
  if (app.browser.roots != app.settings.folders) app.browser.set_roots(app.settings.folders);
  if (const auto request = app.browser.ui(uikit::WidgetId::of("browse-panel"), settings::catalog_groups)) {
    take_request(app, *request);
  }
  // Drawn after the request is taken, so a question raised in this frame also appears in it.
  delete_dialog(app);
}

// Clicks are only noted while the window is drawn and acted on after End, because the question is
// a reference into pending_deletion and would dangle if that were reset earlier.
void delete_dialog(App& app) {
  if (!app.pending_deletion) return;
  bool open = true;
  bool remove = false;
  bool keep = false;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Centred only when it appears, so the user can still move the window afterwards.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (ImGui::Begin("Delete file", &open, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    brevik::browser::DeleteQuestion& question = app.pending_deletion->question;
    brevik::widgets::label(question.text());
    // What goes with a folder is asked before it goes.
    remove = brevik::widgets::button("Delete", {.enabled = question.known()}).clicked;
    ImGui::SameLine();
    keep = brevik::widgets::button("Keep").clicked;
  }
  // End must follow Begin even when Begin returns false for a collapsed or hidden window.
  ImGui::End();
  if (remove) {
    io::delete_pending_file(app);
  } else if (keep || !open) {
    app.pending_deletion.reset();
  }
}

// Until a scan delivers its result the previous catalogue stays in use; then it is replaced whole,
// not merged.
void poll_catalog(App& app) {
  if (!app.catalog_scan.pending()) return;
  std::optional<std::vector<settings::CatalogEntry>> catalog = app.catalog_scan.poll();
  if (!catalog) return;
  app.catalog = std::move(*catalog);
  for (const settings::CatalogEntry& entry : app.catalog) {
    brevik::fonts::sight(entry.name);
    brevik::fonts::sight(entry.path.string());
  }
}

}  // namespace tavrin::ui::browse
