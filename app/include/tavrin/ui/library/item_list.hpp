#pragma once
// The list of a library tab of named items (tunings, scales, waves): a weak hint while
// there are none, one row per name in the order given, a separator and the tab's add
// button. Drawing changes nothing; the caller acts on the answer once every row is
// drawn, so no list changes while it is being drawn.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/inspector/lists.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::library {

struct ItemListLook {
  std::string_view empty_hint;
  std::string_view add_label;  // "+ Tuning"
  bool apply_button = false;   // a "»" before each name that applies the item to the current layer
};

// What the user asked for in this frame; at most one of each.
struct ItemListAnswer {
  std::optional<std::string> selected;  // the name clicked
  std::optional<std::string> applied;   // the name whose "»" was clicked
  bool add = false;
};

// `chosen` is the name the selection holds when it is an item of this list's kind.
ItemListAnswer item_list(uikit::WidgetId scope, const std::vector<std::string>& names,
                         const std::optional<std::string>& chosen, const ItemListLook& look);

// The name the selection holds when it is an item of the kind `Chosen`.
template <class Chosen>
std::optional<std::string> chosen_item(const Selection& selection) {
  if (const auto* chosen = std::get_if<Chosen>(&selection.value)) return chosen->name;
  return std::nullopt;
}

// The list of a tab under its id word (and the document), the row of the item the
// selection holds lit; a click on a name selects that item.
template <class Chosen, class Item>
ItemListAnswer item_tab(App& app, std::string_view tab, const std::map<std::string, Item>& items,
                        const ItemListLook& look) {
  ItemListAnswer answer = item_list(uikit::WidgetId::of(tab).with(app.active_document_id),
                                    inspector::names_of(items), chosen_item<Chosen>(app.selection), look);
  if (answer.selected) app.selection.value = Chosen{*answer.selected};
  return answer;
}

}  // namespace tavrin::ui::library
