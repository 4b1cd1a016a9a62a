/*
 * Keeps the list of folders the browser shows, which lives in the app's settings, and moves files
 * from it to the trash. Adding, removing and deleting all end in `browse_folders_changed`, which
 * saves the settings, restarts the catalog scan and refreshes the browser, so that the three stay
 * in step.
 */
#include "tavrin/io/browse_folders.hpp"

#include <algorithm>

#include "brevik/browser/trash.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/settings/file.hpp"

namespace tavrin::io {

namespace {

// The normalised spelling is compared first, so "a/./b" equals "a/b" without asking `same_file`.
bool same_folder(const std::filesystem::path& first, const std::filesystem::path& second) {
  return first.lexically_normal() == second.lexically_normal() || same_file(first, second);
}

}  // namespace

void add_browse_folder_dialog(App& app) {
  if (skipped_as_headless(app)) return;
  start_file_task(app, {DialogRequest::Kind::Folder, dialog_start_folder(app), "", "", "", {}}, AddBrowseFolderTask{});
}

// False means the folder is already listed under some spelling; nothing is saved or scanned again
// then.
bool add_browse_folder(App& app, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path>& folders = app.settings.folders;
  if (std::ranges::any_of(folders, [&](const auto& listed) { return same_folder(listed, folder); })) return false;
  folders.push_back(folder);
  browse_folders_changed(app);
  return true;
}

void remove_browse_folder(App& app, std::size_t index) {
  std::vector<std::filesystem::path>& folders = app.settings.folders;
  // An index past the end, as from a list that has shrunk since, changes nothing.
  if (index >= folders.size()) return;
  folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(index));
  browse_folders_changed(app);
}

void browse_folders_changed(App& app) {
  settings::save(app.settings);
  app.catalog_scan.start(app.settings);
  app.browser.refresh();
}

std::vector<std::filesystem::path> open_document_paths(const App& app) {
  std::vector<std::filesystem::path> paths;
  for (std::size_t index = 0; index < app.documents.size(); ++index) {
    // Documents without a path have no file to protect and are left out, so positions here do not
    // match tab indices.
    if (auto path = app.document_path(index)) paths.push_back(std::move(*path));
  }
  return paths;
}

void delete_pending_file(App& app) {
  // The request is taken out before anything is tried, so a failed deletion is reported once and
  // not tried again on the next call.
  const std::optional<App::PendingDeletion> pending = std::exchange(app.pending_deletion, std::nullopt);
  if (!pending) return;
  const std::filesystem::path& path = pending->path;
  // The trash refuses a document open in a tab, which would be left without its
  // file and saved back there, and a folder holding one.
  const auto moved = brevik::browser::move_to_trash(path, app.settings.folders, open_document_paths(app));
  if (!moved) {
    app.set_status("Could not delete: " + moved.error().message());
    return;
  }
  app.set_status("Moved " + display_path(path) + " to the trash");
  browse_folders_changed(app);
}

}  // namespace tavrin::io
