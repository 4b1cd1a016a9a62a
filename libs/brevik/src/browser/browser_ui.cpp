/*
 * Draws the search field, the file tree and its row menu, and returns at most one request per
 * call. Browser::ui builds the items once per frame, and the tree, menu and clicks all use that
 * same tree because their node paths are positions in it. Changes reported by the tree are applied
 * only after drawing. With a single root and nothing to list, creation buttons stand in for the
 * row menu.
 */
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <system_error>

#include "arbolet/hierarchy.hpp"
#include "arbolet/row.hpp"
#include "brevik/browser/browser.hpp"
#include "brevik/labels.hpp"
#include "tamsel/unicode.hpp"

namespace brevik::browser {

namespace fs = std::filesystem;

namespace {

constexpr const char* menu_id = "brevik-browser-row-menu";

arbolet::hierarchy::Hierarchy tree_options(arbolet::selection::Selection& selection, uikit::WidgetId tree,
                                           bool searching) {
  arbolet::hierarchy::Hierarchy options;
  options.row_spacing = 1.0f;
  options.arm_timeout = 1.5;
  options.selection = &selection;
  options.id = tree;
  options.indent = 16.0f;
  options.default_open = false;
  options.all_collapsible = false;
  options.insert_buttons = false;
  options.renamable = true;
  options.type_ahead = false;
  options.multi_select = true;
  // Search hits are a flat list of files without folders to drop into, so dragging is off then.
  options.drag_mode = searching ? arbolet::hierarchy::DragMode::Off : arbolet::hierarchy::DragMode::IntoOnly;
  return options;
}

// The folder a new entry of the menu's row goes into.
std::optional<fs::path> creation_folder(const Item& item) {
  std::error_code error;
  // A file's row leads to the folder around it: for /a/b.txt that is /a. A folder that no longer
  // exists falls back to its parent in the same way.
  if (item.is_folder() && fs::is_directory(item.path, error)) return item.path;
  if (!item.path.has_parent_path()) return std::nullopt;
  return item.path.parent_path();
}

}  // namespace

void Browser::creation_ui() {
  if (roots.size() != 1) return;
  const labels::Labels texts = labels::labels();
  const std::string hint = "in " + label_of(roots.front());
  const auto button = [&](std::string_view label, bool as_folder) {
    if (ImGui::Button(std::string(label).c_str())) create(roots.front(), as_folder);
    // IsItemHovered asks about the last item, so it must directly follow the button.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hint.c_str());
  };
  button(texts.new_file, false);
  ImGui::SameLine();
  button(texts.new_folder, true);
  ImGui::Dummy(ImVec2(0.0f, 2.0f));
}

std::optional<Request> Browser::row_menu(const std::vector<Item>& items, uikit::WidgetId tree) {
  // Opening and beginning the popup must hash menu_id under the same ID, so both happen inside
  // this override, which does not depend on the surrounding ID stack.
  ImGui::PushOverrideID(tree.value);
  if (const std::optional<Path> clicked = right_clicked(tree, items)) {
    const Item* item = node_at(items, *clicked);
    if (item != nullptr && item->on_disk()) {
      // The click lasts one frame but the menu stays open for many, so the row is kept in a member
      // and looked up again in each frame's items.
      menu_row = *clicked;
      ImGui::OpenPopup(menu_id);
    }
  }
  std::optional<Request> request;
  const Item* item = menu_row ? node_at(items, *menu_row) : nullptr;
  if (item != nullptr && item->on_disk() && arbolet::row::row_response(tree, *menu_row) &&
      ImGui::BeginPopup(menu_id)) {
    const labels::Labels texts = labels::labels();
    const std::optional<fs::path> folder = creation_folder(*item);
    // Copied because create can end in refresh, which resets menu_row while this menu is still
    // being drawn.
    const Path row = *menu_row;
    const fs::path path = item->path;
    const bool folder_row = item->is_folder();
    const bool root = item->root;
    const auto create_row = [&](std::string_view label, bool as_folder) {
      if (!ImGui::MenuItem(std::string(label).c_str())) return;
      // Opened before creating, so that the new entry's row is part of the tree and can be found
      // for renaming.
      if (folder_row) expand(tree, row);
      if (folder) create(*folder, as_folder);
    };
    create_row(texts.new_file, false);
    create_row(texts.new_folder, true);
    // A configured folder is never renamed or removed from here.
    if (!root) {
      if (ImGui::MenuItem(std::string(texts.rename).c_str())) arbolet::row::focus_rename(tree, row);
      ImGui::Separator();
      if (ImGui::MenuItem(std::string(texts.delete_).c_str())) request = Request{Request::Delete{path}};
    }
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return request;
}

std::optional<Request> Browser::ui(uikit::WidgetId area, const GroupsFunction& groups_of) {
  const labels::Labels texts = labels::labels();
  // Runs before the field can edit the query. If the text changes in this frame, found compares
  // again and does not show the older hits.
  poll_search();
  ImGui::SetNextItemWidth(-1.0f);
  // The part after ## is not displayed and serves only as the widget's ID.
  ImGui::InputTextWithHint("##brevik-browser-search", std::string(texts.search_files).c_str(), &query);
  ImGui::Dummy(ImVec2(0.0f, 2.0f));
  if (roots.empty()) {
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::TextUnformatted(texts.no_folder.data(), texts.no_folder.data() + texts.no_folder.size());
    return std::nullopt;
  }
  const uikit::WidgetId tree = area.with("files");
  const bool is_searching = !tamsel::is_blank(query);
  std::vector<Item> items = is_searching ? found() : browse(tree, groups_of);

  // Tried again each frame until the new entry has a row. Selecting it then supplies the primary
  // selection that keeps the rename from being started over, and an existing selection is not
  // taken from the user.
  if (created && !selection.primary) {
    if (const std::optional<Path> node = locate(items, *created)) {
      arbolet::row::focus_rename(tree, *node);
      selection.select(*node);
    }
  }
  if (items.empty()) {
    if (!is_searching) creation_ui();
    // No verdict while the walk is still going.
    if (!(is_searching && searching())) {
      ImGui::TextDisabled("%.*s", static_cast<int>(texts.no_matching_files.size()), texts.no_matching_files.data());
    }
    return std::nullopt;
  }

  std::optional<Request> from_changes;
  std::optional<Request> from_menu;
  std::optional<Request> from_middle;
  std::optional<Request> from_click;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 6.0f));
  ImGui::BeginChild("brevik-browser-files", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  // BeginChild has already read the padding; popping it here keeps it from reaching popups and
  // children opened inside.
  ImGui::PopStyleVar();
  const std::vector<arbolet::Change> changes =
      tree_options(selection, tree, is_searching).show(std::span<const Item>(items));
  if (selection.activated || selection.clicked) {
    // Cleared as they are read, so one click gives one request even though the selection outlives
    // the frame.
    selection.activated = false;
    selection.clicked = false;
    if (std::optional<Opened> opened = opened_at(items, selection)) from_click = Request{Request::Open{*opened}};
  }
  from_menu = row_menu(items, tree);
  if (arbolet::row::clicked_this_frame(ImGuiMouseButton_Middle)) {
    if (std::optional<Opened> opened = row_under(tree, items, ImGui::GetIO().MousePos)) {
      from_middle = Request{Request::MiddleOpen{*opened}};
    }
  }
  ImGui::EndChild();
  // Applying can refresh the caches and clear the selection, but items is a local tree, so the
  // remaining changes still resolve against what was shown. If several give a request, the last
  // one wins.
  for (const arbolet::Change& change : changes) {
    if (std::optional<Request> request = apply(items, change)) from_changes = std::move(request);
  }
  // One request is returned: tree changes come before the menu, then the middle click, then the
  // plain click; the rest are dropped.
  if (from_changes) return from_changes;
  if (from_menu) return from_menu;
  if (from_middle) return from_middle;
  return from_click;
}

}  // namespace brevik::browser
