/*
 * Draws the row of library tabs, wrapping it at the panel's edge, and the side panel that holds
 * the library. A click on a tab changes app.library_tab, while its context menu asks for a
 * separate panel through app.pending_panel_focus.
 */
#include <imgui.h>

#include <optional>

#include "brevik/controls/wrap.hpp"
#include "brevik/panel.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/widgets/flow.hpp"

namespace tavrin::ui::library {

namespace {

constexpr float wrap_margin = 6.0f;

// A tab's label menu: its own panel in the dock, which only the docked layout has.
void own_panel_menu(App& app, const brevik::widgets::Response& label, LibraryTab tab) {
  if (!app.docked) return;
  if (label.secondary_clicked) ImGui::OpenPopup("own-panel");
  if (!ImGui::BeginPopup("own-panel")) return;
  const brevik::widgets::Response open = brevik::widgets::button("open-own-panel", "Open in own panel");
  brevik::widgets::hover_text(open, "Give this tab its own dockable panel");
  if (open.clicked) {
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Library{tab}};
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace

void tab_row(App& app) {
  std::optional<LibraryTab> clicked;
  widgets::Flow row(brevik::controls::row_end() - wrap_margin);
  for (const LibraryTab tab : panels::library_tabs) {
    // The button and popup names repeat for every tab; the pushed id keeps them apart, so the menu
    // opens for the tab that was clicked.
    ImGui::PushID(static_cast<int>(tab));
    const brevik::widgets::Response label = widgets::button(row, "tab", panels::library_tab_title(tab),
                                                            {.frame = false, .selected = tab == app.library_tab});
    if (label.clicked) clicked = tab;
    own_panel_menu(app, label, tab);
    ImGui::PopID();
  }
  // Set after the loop, so that every label in this pass is compared with the same selected tab.
  if (clicked) app.library_tab = *clicked;
}

brevik::Rect library_panel(App& app, const brevik::Rect& area) {
  ImGui::SetCursorScreenPos(area.min);
  // No fixed tab is passed, which makes library_content draw the tab row above the body.
  return brevik::panel::left(uikit::WidgetId::of("tavrin"), "library")
      .sized(180.0f, 150.0f, 250.0f)
      .show([&] { library_content(app, brevik::available_area(), std::nullopt); });
}

}  // namespace tavrin::ui::library
