#pragma once
// The frame every inspector of a named library item (tuning, scale, wave) shares: the
// rename row, the item looked up by name (nothing more while it is gone), the notice
// of an imported item, the rows that edit a copy of it, "Delete …" and the commit
// of a change. An imported item is shown read-only, its name and "Delete …" too:
// its edits could not be saved.

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brevik/controls/disabled.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::library {

struct ItemKind {
  std::string_view rename_id;     // the rename field's id word: "tuning_rename"
  std::string_view scope_id;      // the rows' id word: "tuning-inspector"
  std::string_view delete_label;  // "Delete tuning"
};

// Where the model keeps the items of a kind, and their edits.
template <class Item>
struct ItemPlace {
  std::map<std::string, Item> edit_song::Song::* items;
  edit_song::Origins edit_song::Song::* origins;
  void (App::*rename)(const std::string&, const std::string&);
  void (App::*remove)(const std::string&);
};

// The rows edit the copy under the scope (the document and the item) and report
// whether the user changed it; with `read_only` they take no edit.
template <class Item>
using ItemRows = std::function<bool(uikit::WidgetId scope, Item& item, bool read_only)>;

// Removes the entry a row's "×" marked, once every row is drawn; true when one was.
template <class Entry>
bool erase_marked(std::vector<Entry>& entries, std::optional<std::size_t> marked) {
  if (!marked || *marked >= entries.size()) return false;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*marked));
  return true;
}

template <class Item>
void item_inspector(App& app, const std::string& name, const ItemKind& kind, const ItemPlace<Item>& place,
                    const ItemRows<Item>& rows) {
  const std::uint64_t document = app.active_document_id;
  const edit_song::Origins& origins = app.model().*place.origins;
  const auto origin = origins.find(name);
  const bool imported = origin != origins.end();
  {
    const brevik::controls::Disabled read_only(imported);
    if (const auto typed =
            widgets::rename_field("Name", uikit::WidgetId::of(kind.rename_id).with(document).with(name), name)) {
      (app.*place.rename)(name, *typed);
    }
  }
  ImGui::Separator();
  auto& items = app.model().*place.items;
  const auto found = items.find(name);
  if (found == items.end()) return;
  if (imported) inspector::imported_notice(origin->second);
  // A copy, written back once every row is drawn and only when the user changed it.
  Item item = found->second;
  const bool changed = rows(uikit::WidgetId::of(kind.scope_id).with(document).with(name), item, imported);
  ImGui::Separator();
  const brevik::controls::Disabled read_only(imported);
  if (brevik::widgets::button("delete-item", kind.delete_label).clicked) {
    (app.*place.remove)(name);
    return;
  }
  if (!changed || imported) return;
  found->second = std::move(item);
  app.reserialize();
}

}  // namespace tavrin::ui::library
