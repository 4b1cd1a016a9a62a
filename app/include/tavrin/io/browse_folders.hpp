#pragma once
// The folders the user browses and imports from, and what changes them: adding one
// picked in the folder dialog, removing one, and deleting a file the browser was
// asked to delete. Each change saves the settings, starts a new catalogue scan off
// the frame and refreshes the browser.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "tavrin/app/app.hpp"

namespace tavrin::io {

// Asks for a folder in the platform's folder dialog; its answer goes to
// `add_browse_folder`.
void add_browse_folder_dialog(App& app);

// Appends the folder to the folder list; a folder listed already, under this
// spelling or another that reaches the same folder, is ignored. True when added.
bool add_browse_folder(App& app, const std::filesystem::path& folder);

// Removes the folder at that place of the list; nothing for a place out of range.
void remove_browse_folder(App& app, std::size_t index);

// The settings saved, a new catalogue scan started and the browser refreshed.
void browse_folders_changed(App& app);

// Every file open in a tab, the live one included.
std::vector<std::filesystem::path> open_document_paths(const App& app);

// The "Delete" answer of the "Delete file" window: the pending deletion moved to the
// user's trash, never a browsed folder or a file open in a tab; the outcome in the
// status line. The pending deletion is cleared either way.
void delete_pending_file(App& app);

}  // namespace tavrin::io
