#include "tavrin/settings/catalog.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "ostrel/track/format/source/text_file.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::settings {
namespace {

namespace fs = std::filesystem;

bool is_track_file(const fs::path& path) { return path.extension() == ".track"; }

// The file's own items: its imports are listed but not read.
std::optional<edit_song::Song> read_track(const fs::path& path) {
  if (!is_track_file(path)) return std::nullopt;
  const auto text = ostrel::track::format::source::read_text_file(path);
  if (!text) return std::nullopt;
  auto model = edit_song::parse(*text);
  if (!model) return std::nullopt;
  return std::move(*model);
}

// The entries of one folder by name, so that a scan comes out the same on every
// file system; an unreadable folder has none, one that fails part-way keeps what it
// gave until then.
std::vector<fs::directory_entry> listing(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) entries.push_back(*entry);
  std::ranges::sort(entries, {}, [](const fs::directory_entry& e) { return e.path().filename().native(); });
  return entries;
}

bool is_real_folder(const fs::directory_entry& entry) {
  std::error_code error;
  return !entry.is_symlink(error) && entry.is_directory(error);
}

// A folder by its device and inode: two spellings of one folder, a bind mount or
// overlapping configured folders meet the same folder once.
using FolderKey = std::pair<dev_t, ino_t>;

std::optional<FolderKey> folder_key(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderKey{info.st_dev, info.st_ino};
}

// The `.track` files under the folder: those of each folder before those of its
// subfolders, walked without recursion so that deep trees cannot exhaust the stack.
// A folder already visited is passed over; a stop request ends the walk early.
void collect_track_files(const fs::path& root, std::set<FolderKey>& visited, std::vector<fs::path>& files,
                         const std::stop_token& stop) {
  std::vector<fs::path> pending{root};
  while (!pending.empty() && !stop.stop_requested()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    const std::optional<FolderKey> key = folder_key(folder);
    if (!key || !visited.insert(*key).second) continue;
    std::vector<fs::path> subfolders;
    for (const fs::directory_entry& entry : listing(folder)) {
      if (is_real_folder(entry)) {
        subfolders.push_back(entry.path());
      } else if (is_track_file(entry.path())) {
        files.push_back(entry.path());
      }
    }
    pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
  }
}

std::string display_name(const fs::path& path) {
  const std::string stem = path.stem().native();
  if (stem.empty() || !tamsel::is_valid_utf8(stem)) return "track";
  return stem;
}

bool plays_anything(const edit_song::Song& model) {
  return std::ranges::any_of(model.layers, [](const ostrel::track::multisong::Layer& layer) {
    return !layer.notes.empty() || !layer.motifs.empty();
  });
}

std::string summary_of(const CatalogEntry& entry) {
  std::string summary;
  const auto add = [&summary](std::string part) {
    if (!summary.empty()) summary += " · ";
    summary += part;
  };
  const std::pair<std::size_t, std::string_view> counts[] = {
      {entry.sounds, "sounds"}, {entry.waves, "waves"}, {entry.motifs, "motifs"}, {entry.tunings, "tunings"}};
  for (const auto& [count, kind] : counts) {
    if (count != 0) add(std::to_string(count) + " " + std::string(kind));
  }
  if (entry.reexports) add("re-exports imports");
  return summary.empty() ? "empty" : summary;
}

CatalogEntry entry_of(const fs::path& path, const edit_song::Song& model) {
  CatalogEntry entry{.path = path,
                     .name = display_name(path),
                     .summary = {},
                     .sounds = model.sounds.size(),
                     .waves = model.waves.size(),
                     .motifs = model.motifs.size(),
                     .tunings = model.tunings.size(),
                     .has_notes = plays_anything(model),
                     .reexports = false};
  const bool defines_nothing = entry.sounds == 0 && entry.waves == 0 && entry.motifs == 0 && entry.tunings == 0;
  entry.reexports = !model.imports.empty() && defines_nothing && !entry.has_notes;
  entry.summary = summary_of(entry);
  return entry;
}

// Keeps the first sight of each file when folders overlap. Done before sorting, not
// by comparing neighbours after it: another file of the same name can sort between
// two sights of one file when the folders overlap in the other order.
void drop_repeated_files(std::vector<fs::path>& files) {
  std::set<fs::path> seen;
  std::erase_if(files, [&seen](const fs::path& file) { return !seen.insert(file.lexically_normal()).second; });
}

template <class Map>
std::vector<std::string> names_of(const Map& items) {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const auto& item : items) names.push_back(item.first);
  return names;
}

void add_group(std::vector<brevik::browser::Group>& groups, std::string name, std::vector<std::string> items) {
  if (!items.empty()) groups.push_back({std::move(name), std::move(items)});
}

}  // namespace

std::vector<CatalogEntry> scan_catalog(const Settings& settings, std::stop_token stop) {
  std::vector<fs::path> files;
  std::set<FolderKey> visited;
  for (const fs::path& folder : settings.folders) collect_track_files(folder, visited, files, stop);
  drop_repeated_files(files);
  std::vector<CatalogEntry> entries;
  for (const fs::path& file : files) {
    if (stop.stop_requested()) break;
    if (const auto model = read_track(file)) entries.push_back(entry_of(file, *model));
  }
  std::ranges::stable_sort(entries, {}, &CatalogEntry::name);
  return entries;
}

std::vector<brevik::browser::Group> catalog_groups(const fs::path& path) {
  const auto model = read_track(path);
  if (!model) return {};
  std::vector<brevik::browser::Group> groups;
  add_group(groups, "Sounds", names_of(model->sounds));
  add_group(groups, "Waves", names_of(model->waves));
  add_group(groups, "Motifs", names_of(model->motifs));
  add_group(groups, "Tunings", names_of(model->tunings));
  add_group(groups, "Songs", model->song_order);
  return groups;
}

}  // namespace tavrin::settings
