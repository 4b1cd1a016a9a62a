/*
 * Adds imports to the open song and follows written imports to their tabs. A file is written
 * relative to the document's folder where that is possible, and a link is handed to import_url.
 * activate_import goes the other way: it resolves the written path against the same folder, then
 * switches to the tab that shows the file or starts opening it.
 */
#include "tavrin/io/imports.hpp"

#include "quillet/import_paths.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/targets.hpp"
#include "tavrin/io/url_open.hpp"

namespace tavrin::io {

void add_import_dialog(App& app) {
  if (skipped_as_headless(app)) return;
  start_file_task(app, {DialogRequest::Kind::Open, dialog_start_folder(app), "", "Track", "track", {}},
                  ImportTrackTask{});
}

void add_import_path(App& app, const std::filesystem::path& file) {
  std::filesystem::path written = file;
  // Without a document folder, or when no relative form is found, the path stays as it was given.
  if (const auto folder = document_folder(app)) {
    if (auto relative = pathdiff_relative(file, *folder)) written = std::move(*relative);
  }
  app.add_import(tamsel::to_valid_utf8(written.make_preferred().native()));
}

// Both paths are made canonical first, so links and dot parts are gone before the comparison:
// /a/lib/x.track seen from /a/songs gives ../lib/x.track. The result is nullopt when either path
// does not exist or when both are the same.
std::optional<std::filesystem::path> pathdiff_relative(const std::filesystem::path& target,
                                                       const std::filesystem::path& base) {
  std::error_code error;
  const std::filesystem::path to = std::filesystem::canonical(target, error);
  if (error) return std::nullopt;
  const std::filesystem::path from = std::filesystem::canonical(base, error);
  if (error) return std::nullopt;
  std::filesystem::path relative = to.lexically_relative(from);
  if (relative.empty() || relative == ".") return std::nullopt;
  return relative;
}

void add_import_link(App& app, std::string_view link) { import_url(app, std::string(link)); }

void new_song_importing(App& app, std::string_view link) {
  // A one-line document is parsed before any tab is opened, so a bad link changes nothing but the
  // status.
  auto model = edit_song::parse_resolved("@import " + std::string(link) + "\n", std::nullopt);
  if (!model) {
    app.set_status("Import failed: " + model.error().message());
    return;
  }
  app.open_document(DocumentState::from_song(std::move(*model)));
  app.clear_history();
  app.fit_request = true;
  // The link was read only to check that it holds a track document: an import of a
  // link is kept in the text but never fetched, so nothing of it reaches the song.
  app.set_status("New song importing " + std::string(link) + std::string(link_import_notice));
}

void activate_import(App& app, std::string_view import_path) {
  if (quillet::imports::is_url(import_path)) return;
  std::filesystem::path file = quillet::imports::resolve_import_path(document_folder(app), import_path);
  std::error_code error;
  // A file that cannot be made canonical keeps its resolved path, and start_open then reports why
  // it does not open.
  if (auto canonical = std::filesystem::canonical(file, error); !error) file = std::move(canonical);
  if (app.doc.document.path && same_file(*app.doc.document.path, file)) return;
  for (std::size_t index = 0; index < app.documents.size(); ++index) {
    // The active document was compared through app.doc above.
    if (index == app.active_document) continue;
    const auto path = app.document_path(index);
    if (path && same_file(*path, file)) {
      app.activate_document(index);
      return;
    }
  }
  start_open(app, file);
}

}  // namespace tavrin::io
