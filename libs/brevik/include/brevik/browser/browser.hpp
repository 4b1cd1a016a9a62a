#pragma once
// The folder browser: the configured folders as a tree of folders, files and the
// objects each `.track` file defines, with a search of file names. It creates,
// renames and moves files and folders itself, never overwriting anything, and hands
// back what the user opens and what the user asks to delete; the host confirms a
// deletion and carries it out with `move_to_trash` (trash.hpp).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "arbolet/change.hpp"
#include "arbolet/path.hpp"
#include "arbolet/selection.hpp"
#include "brevik/browser/group.hpp"
#include "brevik/browser/item.hpp"
#include "brevik/browser/listing.hpp"
#include "brevik/browser/search.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::browser {

using arbolet::Path;

// The object groups to show under a file; empty for files that define none.
using GroupsFunction = std::function<std::vector<Group>(const std::filesystem::path&)>;

// The hits of the last search and the query, exactly as typed, they were made for.
struct Cache {
  std::string query;
  std::vector<std::filesystem::path> hits;
  bool truncated = false;
};

class Browser {
 public:
  std::vector<std::filesystem::path> roots;
  std::string query;
  arbolet::selection::Selection selection;
  std::optional<Cache> search;
  std::optional<std::filesystem::path> created;  // made by `create`, waiting to be named
  std::optional<Path> menu_row;
  std::map<std::filesystem::path, std::vector<Group>> groups;
  std::map<std::filesystem::path, std::vector<Listed>> listings;

  // Replaces the roots and refreshes.
  void set_roots(std::vector<std::filesystem::path> new_roots);
  // Forgets every listing, group, search hit, the selection and the menu row.
  void refresh();

  // The folder's listing, read once until the next refresh.
  const std::vector<Listed>& entries(const std::filesystem::path& folder);
  // The item of a path at a node path, its children by the tree's open states.
  Item item(uikit::WidgetId tree, const std::filesystem::path& path, const Path& node, const GroupsFunction& groups_of);
  // The top-level items while browsing.
  std::vector<Item> browse(uikit::WidgetId tree, const GroupsFunction& groups_of);
  // The hits of the current query as items; empty while the search runs (it is
  // started here when the query changed).
  std::vector<Item> found();
  // True while a search for the current query runs.
  bool searching() const;
  // Takes the result of a finished search.
  void poll_search();

  // Makes a new file or folder in the folder and remembers it as `created`.
  void create(const std::filesystem::path& folder, bool as_folder);
  // Carries out one change of the tree against the items drawn this frame.
  std::optional<Request> apply(const std::vector<Item>& items, const arbolet::Change& change);

  // The frame: search field, tree, context menu; `area` names the drawing area.
  std::optional<Request> ui(uikit::WidgetId area, const GroupsFunction& groups_of);
  // The context menu of the row right-clicked last.
  std::optional<Request> row_menu(const std::vector<Item>& items, uikit::WidgetId tree);
  // "New file" and "New folder" in the only root.
  void creation_ui();

 private:
  std::vector<Item> object_items(const std::filesystem::path& file, const GroupsFunction& groups_of);
  std::optional<Request> rename_item(const Item& item, const std::string& name);
  std::optional<Request> move_item(const std::vector<Item>& items, const arbolet::Change::Move& move);

  SearchWorker worker_;
};

// The item at a node path; none when any index is out of range.
const Item* node_at(const std::vector<Item>& items, const Path& node);
// The node path of the first folder or file item, depth first, with this path.
std::optional<Path> locate(const std::vector<Item>& items, const std::filesystem::path& path);
// What the selection's primary row opens.
std::optional<Opened> opened_at(const std::vector<Item>& items, const arbolet::selection::Selection& selection);
// The first row, depth first, whose last response saw a secondary click.
std::optional<Path> right_clicked(uikit::WidgetId tree, const std::vector<Item>& items, const Path& prefix = {});
// What the row under the point opens, by the rows' last rectangles.
std::optional<Opened> row_under(uikit::WidgetId tree, const std::vector<Item>& items, ImVec2 point,
                                const Path& prefix = {});
// The node's stored open state; closed when never stored.
bool is_open(uikit::WidgetId tree, const Path& node);
// Stores the node as open.
void expand(uikit::WidgetId tree, const Path& node);

}  // namespace brevik::browser
