/*
 * Turns the root folders into a tree of items, runs file searches on a worker and carries out
 * moves, renames and creations on disk. Folder listings and file groups are cached, and a
 * successful disk change calls refresh to drop them. Paths in changes are positions in an item
 * tree, so apply must get the same items that were shown. Deleting and opening are not done here
 * but returned as requests.
 */
#include "brevik/browser/browser.hpp"

#include <system_error>

#include "brevik/browser/disk.hpp"
#include "brevik/labels.hpp"
#include "tamsel/unicode.hpp"

namespace brevik::browser {

namespace fs = std::filesystem;

void Browser::set_roots(std::vector<fs::path> new_roots) {
  roots = std::move(new_roots);
  refresh();
}

// Besides the caches this drops the selection and the menu's row, since positions may mean other
// entries once folders are read again. The roots, the query and created stay.
void Browser::refresh() {
  listings.clear();
  groups.clear();
  search.reset();
  worker_.stop();
  selection.clear();
  menu_row.reset();
}

// Reads a folder on first demand only; an empty listing is cached too, so new entries show up
// after the next refresh.
const std::vector<Listed>& Browser::entries(const fs::path& folder) {
  if (const auto found = listings.find(folder); found != listings.end()) return found->second;
  return listings.emplace(folder, list_folder(folder)).first->second;
}

std::vector<Item> Browser::object_items(const fs::path& file, const GroupsFunction& groups_of) {
  auto cached = groups.find(file);
  // An empty function counts as no groups, and that result is cached as well.
  if (cached == groups.end()) cached = groups.emplace(file, groups_of ? groups_of(file) : std::vector<Group>{}).first;
  std::vector<Item> items;
  for (const Group& group : cached->second) {
    // Groups and their objects carry the path of the file they belong to; the subject tells them
    // apart from the file itself.
    Item group_item{.label = group.name, .path = file, .children = {}, .subject = {Subject::Group{}}};
    for (const std::string& name : group.items) {
      group_item.children.push_back(
          {.label = name, .path = file, .children = {}, .subject = {Object{group.name, name}}});
    }
    items.push_back(std::move(group_item));
  }
  return items;
}

Item Browser::item(uikit::WidgetId tree, const fs::path& path, const Path& node, const GroupsFunction& groups_of) {
  std::error_code error;
  // A path that cannot be examined counts as no folder and becomes a file item.
  if (!fs::is_directory(path, error)) {
    return {.label = label_of(path), .path = path, .children = object_items(path, groups_of), .subject = {Subject::File{}}};
  }
  Item folder{.label = label_of(path), .path = path, .children = {}, .subject = {Subject::Folder{}}};
  // Copied: building a child may read another folder into the cache.
  const std::vector<Listed> listing = entries(path);
  const bool open = is_open(tree, node);
  for (std::size_t index = 0; index < listing.size(); ++index) {
    // Only open folders are descended into. A closed one gets one stub per entry, so its child
    // count is right without reading anything deeper. The child index must equal the listing
    // index, as node paths are built from it.
    folder.children.push_back(open ? item(tree, listing[index].path, arbolet::child_of(node, index), groups_of)
                                   : Item::stub(listing[index].path));
  }
  return folder;
}

std::vector<Item> Browser::browse(uikit::WidgetId tree, const GroupsFunction& groups_of) {
  std::vector<Item> items;
  // A single root gets no row of its own; its entries form the top level.
  if (roots.size() == 1) {
    const std::vector<Listed> listing = entries(roots.front());
    for (const Listed& entry : listing) {
      if (entry.folder && is_ignored(entry.path)) continue;
      // Numbered by the items kept, not the entries seen: if the first of three entries is
      // ignored, the others are nodes 0 and 1, matching their places in the result.
      items.push_back(item(tree, entry.path, {items.size()}, groups_of));
    }
    return items;
  }
  for (std::size_t index = 0; index < roots.size(); ++index) {
    items.push_back(item(tree, roots[index], {index}, groups_of));
    items.back().root = true;
  }
  return items;
}

void Browser::poll_search() {
  std::optional<SearchResult> result = worker_.poll();
  // The query may have changed while the worker ran; a result for older text is dropped.
  if (!result || result->query != query) return;
  search = Cache{std::move(result->query), std::move(result->hits), result->truncated};
}

bool Browser::searching() const { return !(search && search->query == query) && worker_.query() == query; }

std::vector<Item> Browser::found() {
  if (!(search && search->query == query)) {
    // Called anew for each display, so the worker is started only when it is not already on this
    // query; otherwise the search would keep restarting.
    if (worker_.query() != query) worker_.start(roots, query);
    return {};
  }
  std::vector<Item> items;
  items.reserve(search->hits.size());
  for (const fs::path& hit : search->hits) {
    items.push_back({.label = search_label(roots, hit), .path = hit, .children = {}, .subject = {Subject::File{}}});
  }
  return items;
}

void Browser::create(const fs::path& folder, bool as_folder) {
  const labels::Labels texts = labels::labels();
  const std::optional<fs::path> made = create_free(folder, as_folder ? texts.new_folder : texts.new_file, as_folder);
  if (!made) return;
  refresh();
  // Remembered so that the new row can be found and its name edited once the folder is listed
  // again.
  created = *made;
}

std::optional<Request> Browser::move_item(const std::vector<Item>& items, const arbolet::Change::Move& move) {
  const Item* source = node_at(items, move.from);
  if (source == nullptr || !source->on_disk() || source->root) return std::nullopt;
  std::optional<fs::path> folder;
  std::error_code error;
  // An empty target means the top level, which is a real folder only when there is a single root.
  // With several roots the folder stays unset and the move is dropped.
  if (move.into.empty()) {
    if (roots.size() == 1) folder = roots.front();
  } else if (const Item* target = node_at(items, move.into); target != nullptr && target->on_disk() &&
                                                             fs::is_directory(target->path, error)) {
    folder = target->path;
  }
  if (!folder || !source->path.has_filename()) return std::nullopt;
  // The entry keeps its name. relocate refuses a taken target, and then the caches stay as they
  // are.
  if (relocate(source->path, *folder / source->path.filename())) refresh();
  return std::nullopt;
}

std::optional<Request> Browser::rename_item(const Item& item, const std::string& typed) {
  const std::string name(tamsel::trim(typed));
  // The explicit length of 3 makes the NUL character part of the set; without it the view would
  // end before it. Separators are refused because they would turn a rename into a move.
  const bool refused = name.empty() || name == "." || name == ".." ||
                       name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
  if (refused || item.root || !item.path.has_parent_path()) return std::nullopt;
  const fs::path destination = item.path.parent_path() / name;
  if (!relocate(item.path, destination)) return std::nullopt;
  // Compared before created is reset. A file that was just made is opened once it has its name;
  // symlink_status does not follow links, so a link or a folder is not.
  const bool was_created = created && *created == item.path;
  created.reset();
  refresh();
  std::error_code error;
  if (was_created && fs::is_regular_file(fs::symlink_status(destination, error))) {
    return Request{Request::Open{{destination, std::nullopt}}};
  }
  return std::nullopt;
}

std::optional<Request> Browser::apply(const std::vector<Item>& items, const arbolet::Change& change) {
  if (const auto* move = std::get_if<arbolet::Change::Move>(&change.kind)) return move_item(items, *move);
  if (const auto* remove = std::get_if<arbolet::Change::Remove>(&change.kind)) {
    const Item* item = node_at(items, remove->path);
    if (item == nullptr || !item->on_disk() || item->root) return std::nullopt;
    return Request{Request::Delete{item->path}};
  }
  if (const auto* rename = std::get_if<arbolet::Change::Rename>(&change.kind)) {
    const Item* item = node_at(items, rename->path);
    if (item == nullptr || !item->on_disk()) return std::nullopt;
    return rename_item(*item, rename->name);
  }
  return std::nullopt;
}

}  // namespace brevik::browser
