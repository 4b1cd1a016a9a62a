#pragma once
// Saving, saving under a new name, reloading, closing tabs and quitting, held back
// by the unsaved-changes confirmation whenever they would lose work.

#include <filesystem>

#include "brevik/confirm.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::io {

void save_current(App& app);
// Starts the save dialog; the answer goes to `save_as_path`.
void save_as_current(App& app);
// Saves the live document under the path; true when it was saved.
bool save_as_path(App& app, std::filesystem::path path);
void reload_current(App& app);
// Reads the live document's file again; on failure the status says why. The
// document must have a file.
bool reload_from_file(App& app);
// Saves every tab with unsaved work in turn; stops at a tab that needs a name.
void save_all_modified(App& app);

void request_reload(App& app);
void close_tab_at(App& app, std::size_t index);
void request_quit(App& app, uikit::Context& context);
// The window's close request: held back, and asked about, while work is unsaved.
void handle_close_request(App& app, uikit::Context& context);

// The question the pending confirmation asks.
std::string_view confirm_question(PendingConfirm::Kind kind);
// Carries out the user's answer to the pending confirmation.
void answer_confirm(App& app, uikit::Context& context, brevik::confirm::UnsavedChoice choice);
// Drops a confirmation whose tab has been closed meanwhile.
void drop_stale_confirm(App& app);

}  // namespace tavrin::io
