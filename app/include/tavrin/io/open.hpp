#pragma once
// Opening documents: the one way a `.track` file becomes a tab, its local imports
// as background tabs, files older than format 0.20 held back for conversion, new
// untitled documents, and the open dialog.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <set>
#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// The file name as status messages show it: its last component when that is
// UTF-8, else the whole path made readable.
std::string display_path(const std::filesystem::path& path);

// The whole file as UTF-8 text; the reason as the status line gives it otherwise.
std::expected<std::string, std::string> read_document_text(const std::filesystem::path& path);

// Opens the file as the live tab, or switches to its tab, and reports that in the
// status line; a failure comes back as "{file name}: {reason}" and sets no status.
std::optional<std::string> open_path(App& app, const std::filesystem::path& path);

// Opens the file as the live tab, or switches to its tab; reports in the status line,
// a failure as "Open failed: {file name}: {reason}".
void load_path(App& app, const std::filesystem::path& path);

// Opens each file in turn; every failure is reported, together in one status line.
void load_paths(App& app, std::span<const std::string> paths);

// Opens the file as `load_path` does, its reading away from the window's thread:
// the status says the file is being opened until `poll_opens` shows its tab.
void start_open(App& app, const std::filesystem::path& path);
// Starts opening each file in turn; once the last is shown, every failure is
// reported together, the first tab opened is made live, and the word is said after.
void start_opening(App& app, std::span<const std::string> paths, std::optional<std::string> word_after);
// Shows the files whose reading has ended, in the order they were asked for; called
// once a frame.
void poll_opens(App& app);
// Whether any file is being read for its tab.
bool opening(const App& app);

// Sets the status line to "Open failed: {failure}; {failure}…" when there are any.
void report_open_failures(App& app, std::span<const std::string> failures);

// Opens the local files the document at the index imports as background tabs
// marked as imports, following their imports once each.
void open_imports_of(App& app, std::size_t index, std::set<std::filesystem::path>& visited);

// A new empty untitled tab.
void new_song(App& app);

// The folder every file dialog starts in.
std::filesystem::path dialog_start_folder(const App& app);

// Starts the open dialog; its answer is opened when the frame polls it.
void open_dialog(App& app);

// "{stem}_upgraded.track" beside the old file.
std::filesystem::path upgrade_target(const std::filesystem::path& old_file);
// Writes the pending conversion beside the old file and opens it.
void accept_upgrade(App& app);
// Drops the pending conversion, leaving the old file as it is.
void leave_upgrade(App& app);

}  // namespace tavrin::io
