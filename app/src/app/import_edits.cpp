#include <algorithm>

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/io/imports.hpp"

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

const std::vector<imports::ImportUsage>& App::import_usage() {
  std::string text = source_text();
  if (!import_usage_cache || import_usage_cache->first != text) {
    std::vector<imports::ImportUsage> rows = io::compute_import_usage(*this);
    import_usage_cache.emplace(std::move(text), std::move(rows));
  }
  return import_usage_cache->second;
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
