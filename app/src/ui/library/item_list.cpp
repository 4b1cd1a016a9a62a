/*
 * Draws a list of names with an optional apply button before each and an add button below, and
 * reports what was clicked instead of acting on it. The caller gets everything in one
 * ItemListAnswer, whose fields stay unset when nothing was clicked.
 */
#include "tavrin/ui/library/item_list.hpp"

#include <imgui.h>

#include "brevik/widgets.hpp"
#include "tavrin/ui/widgets/visible_rows.hpp"

namespace tavrin::ui::library {

ItemListAnswer item_list(uikit::WidgetId scope, const std::vector<std::string>& names,
                         const std::optional<std::string>& chosen, const ItemListLook& look) {
  ItemListAnswer answer;
  if (names.empty()) brevik::widgets::label(look.empty_hint, true);
  widgets::visible_rows(names.size(), [&](std::size_t index) {
    const std::string& name = names[index];
    // The id comes from the name, not the index, so a row keeps its identity when names before it
    // come or go.
    ImGui::PushID(static_cast<int>(scope.with(name).value));
    if (look.apply_button) {
      const brevik::widgets::Response apply = brevik::widgets::button("apply", "\u00bb");
      brevik::widgets::hover_text(apply, "Apply to the current layer");
      if (apply.clicked) answer.applied = name;
      ImGui::SameLine();
    }
    // When nothing is chosen, the empty optional equals no name and no row is marked.
    const brevik::widgets::ButtonOptions row{.frame = false, .selected = chosen == name, .fill_width = true};
    if (brevik::widgets::button("name", name, row).clicked) answer.selected = name;
    ImGui::PopID();
  });
  ImGui::Separator();
  answer.add = brevik::widgets::button("add", look.add_label).clicked;
  return answer;
}

}  // namespace tavrin::ui::library
