#include "tavrin/io/open.hpp"

#include <fstream>

#include "morvane/read_file.hpp"
#include "morvane/write_atomic.hpp"
#include "quillet/import_paths.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/opened_from_reading.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/upgrade_check.hpp"
#include "tavrin/io/dialogs.hpp"
#include "tavrin/io/files_state.hpp"

namespace tavrin::io {

namespace {

std::filesystem::path canonical_or_given(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical;
}

LibraryTab library_tab_for(const edit_song::Song& model) {
  if (!model.layers.empty()) return LibraryTab::Sounds;
  if (!model.other_layers.empty()) return LibraryTab::Layers;
  if (!model.motifs.empty()) return LibraryTab::Motifs;
  return LibraryTab::Sounds;
}

// The tab state of a file read as text, through the document store.
std::expected<DocumentState, std::string> open_state(App& app, const std::filesystem::path& path,
                                                     std::string text) {
  auto state = DocumentState::opened(app.store.open(path, std::move(text)));
  if (!state) return std::unexpected(state.error().message());
  return std::move(*state);
}

// The same, for a text the older-format check has read already.
std::expected<DocumentState, std::string> open_read_state(App& app, const std::filesystem::path& path,
                                                          const std::string& text, edit_song::TrackDocument read) {
  auto state = opened_from_reading(app.store.open(path, text), text, std::move(read));
  if (!state) return std::unexpected(state.error().message());
  return std::move(*state);
}

}  // namespace

std::string display_path(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  if (!name.empty() && tamsel::is_valid_utf8(name)) return name;
  return tamsel::to_valid_utf8(path.native());
}

std::expected<std::string, std::string> read_document_text(const std::filesystem::path& path) {
  auto bytes = morvane::read_file(path);
  if (!bytes) return std::unexpected(bytes.error().message());
  // A Standard MIDI File starts with its header chunk, whatever the file is called.
  if (bytes->starts_with("MThd")) return std::unexpected("a MIDI file \u2014 import it with File, Import MIDI\u2026");
  if (const auto invalid = format::check_utf8(*bytes)) return std::unexpected("not valid UTF-8: " + invalid->message());
  return std::move(*bytes);
}

std::optional<std::string> open_path(App& app, const std::filesystem::path& given) {
  const std::filesystem::path path = canonical_or_given(given);
  const std::string name = display_path(path);
  if (const auto open = app.find_document(path)) {
    app.activate_document(*open);
    app.remember_recent(path);
    app.set_status("Switched to " + name);
    return std::nullopt;
  }
  auto text = read_document_text(path);
  if (!text) return name + ": " + text.error();
  auto checked = edit_song::check_upgrade(*text, edit_song::upgrade_song_name(path));
  if (!checked) return name + ": " + checked.error().message();
  if (checked->upgraded) {
    app.set_status(name + " is from before 0.20 \u2014 convert it to open it");
    app.pending_upgrade.emplace(path, std::move(*checked->upgraded));
    return std::nullopt;
  }
  auto state = open_read_state(app, path, *text, std::move(checked->current));
  if (!state) return name + ": " + state.error();
  app.open_document(std::move(*state));
  app.clear_history();
  app.fit_request = true;
  app.library_tab = library_tab_for(app.model());
  app.remember_recent(path);
  app.set_status(app.load_status(name));
  std::set<std::filesystem::path> visited;
  open_imports_of(app, app.active_document, visited);
  return std::nullopt;
}

void load_path(App& app, const std::filesystem::path& path) {
  if (const auto failure = open_path(app, path)) report_open_failures(app, std::span(&*failure, 1));
}

void load_paths(App& app, std::span<const std::string> paths) {
  std::vector<std::string> failures;
  for (const std::string& path : paths) {
    if (auto failure = open_path(app, path)) failures.push_back(std::move(*failure));
  }
  report_open_failures(app, failures);
}

void report_open_failures(App& app, std::span<const std::string> failures) {
  if (failures.empty()) return;
  std::string status = "Open failed: ";
  for (std::size_t i = 0; i < failures.size(); ++i) status += (i == 0 ? "" : "; ") + failures[i];
  app.set_status(std::move(status));
  // The status line fades after a while; a failure the user did not see would
  // leave them working in the tab they think they left.
  app.files->open_failures.assign(failures.begin(), failures.end());
}

void open_imports_of(App& app, std::size_t index, std::set<std::filesystem::path>& visited) {
  if (index >= app.documents.size()) return;
  const bool live = index == app.active_document;
  const auto& shared = live ? app.doc : app.documents[index].doc;
  const std::optional<std::filesystem::path> document_path = shared.document.path;
  std::vector<std::string> imports;
  for (const auto& import : shared.document.content.imports) imports.push_back(import.path);
  std::optional<std::filesystem::path> base;
  if (document_path && document_path->has_parent_path()) base = document_path->parent_path();

  for (const std::string& import : imports) {
    if (quillet::imports::is_url(import)) continue;
    const std::filesystem::path resolved = canonical_or_given(quillet::imports::resolve_import_path(base, import));
    if (!visited.insert(resolved).second) continue;
    if (const auto open = app.find_document(resolved)) {
      open_imports_of(app, *open, visited);
      continue;
    }
    auto text = read_document_text(resolved);
    if (!text) continue;
    auto state = open_state(app, resolved, std::move(*text));
    if (!state) continue;
    state->is_import = true;
    const std::size_t remembered = app.active_document;
    app.open_document(std::move(*state));
    const std::size_t opened = app.active_document;
    app.activate_document(remembered);
    open_imports_of(app, opened, visited);
  }
}

void new_song(App& app) {
  app.open_document(DocumentState{});
  app.clear_history();
  app.set_status("New song");
}

std::filesystem::path dialog_start_folder(const App& app) {
  const auto& path = app.doc.document.path;
  if (path && path->has_parent_path()) return path->parent_path();
  if (app.dialog_dir) return *app.dialog_dir;
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : current;
}

void open_dialog(App& app) {
  start_dialog(app, {DialogRequest::Kind::Open, dialog_start_folder(app), "", "Track", "track", {}}, OpenDialog::Purpose::Open);
}

std::filesystem::path upgrade_target(const std::filesystem::path& old_file) {
  return old_file.parent_path() / (edit_song::upgrade_song_name(old_file) + "_upgraded.track");
}

void accept_upgrade(App& app) {
  if (!app.pending_upgrade) return;
  const auto [path, text] = std::move(*app.pending_upgrade);
  app.pending_upgrade.reset();
  const std::filesystem::path target = upgrade_target(path);
  std::error_code error;
  if (std::filesystem::exists(target, error) || std::filesystem::is_symlink(target, error)) {
    app.set_status(display_path(target) + " exists already \u2014 move it away first");
    return;
  }
  if (auto written = morvane::write_atomic(target, text); !written) {
    app.set_status("Conversion failed: " + written.error().message());
    return;
  }
  load_path(app, target);
}

void leave_upgrade(App& app) {
  if (!app.pending_upgrade) return;
  app.set_status(display_path(app.pending_upgrade->first) + " was left as it is");
  app.pending_upgrade.reset();
}

}  // namespace tavrin::io
