#include <algorithm>

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin {

// Imports decide which items exist: after the commit the text is read again with
// its imports resolved, so the model holds exactly the items of the new list.
void App::reparse_imports() {
  reserialize();
  parse_source(false);
}

void App::add_import(const std::string& path) {
  if (path.empty()) return;
  // The import line is split at white space: a path holding some would make a text
  // that no longer reads.
  if (!editing::is_plain_name(path)) {
    set_status("Import failed: " + path + " holds a space, which an import line cannot hold");
    return;
  }
  if (std::ranges::find(model().imports, path, &edit_song::Import::path) != model().imports.end()) {
    set_status(path + " is already imported");
    return;
  }
  model().imports.push_back({path, std::nullopt, false});
  reparse_imports();
  set_status("Imported " + path);
}

void App::remove_import(std::size_t index) {
  auto& list = model().imports;
  if (index >= list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  reparse_imports();
}

void App::set_import_alias(std::size_t index, const std::optional<std::string>& alias) {
  // The import line is read trimmed: spaces around the alias would not come back.
  std::optional<std::string> kept;
  if (alias && !tamsel::is_blank(*alias)) kept = std::string(tamsel::trim(*alias));
  auto& list = model().imports;
  if (index >= list.size() || list[index].alias == kept) return;
  if (kept && !editing::is_plain_name(*kept)) {
    set_status("An alias is one word");
    return;
  }
  list[index].alias = kept;
  reparse_imports();
}

namespace {

// The text the usage rows are of: the typed text while there is one.
const std::string& usage_text(App& app) { return app.source_draft ? *app.source_draft : app.published_text(); }

}  // namespace

const imports::UsageReading& App::import_usage() {
  poll_import_usage();
  const std::string& text = usage_text(*this);
  const bool asked = import_usage_asked && import_usage_asked->first == active_document_id &&
                     import_usage_asked->second == text;
  // A reading under way finishes first; the text of then is asked for after it.
  if (!asked && !import_usage_job.busy()) {
    import_usage_asked.emplace(active_document_id, text);
    import_usage_job.start([document = active_document_id, text, base = io::document_folder(*this)] {
      return imports::UsageReading{document, text, imports::text_import_usage(text, base)};
    });
  }
  return import_usage_rows;
}

bool App::import_usage_is_current() {
  return import_usage_rows.document == active_document_id && import_usage_rows.text == usage_text(*this);
}

bool App::poll_import_usage() {
  if (std::optional<imports::UsageReading> done = import_usage_job.poll()) import_usage_rows = std::move(*done);
  return import_usage_job.busy();
}

std::vector<std::string> App::import_songs_with_subtitles(std::string_view path) const {
  std::vector<std::string> songs;
  for (const auto& [song, defined_in] : model().imported_song_origins) {
    if (!editing::same_source(defined_in, path)) continue;
    const auto found = model().imported_songs.find(song);
    if (found != model().imported_songs.end() && !found->second.subtitles.empty()) songs.push_back(song);
  }
  return songs;
}

}  // namespace tavrin
