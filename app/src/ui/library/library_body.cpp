/*
 * Draws the library, either one fixed tab in a panel of its own or a row of tabs with the chosen
 * one beneath. tab_section maps a tab to its drawing function, and tab_body runs that function
 * inside a panel body; both ways of showing the library end there.
 */
#include <imgui.h>

#include "brevik/controls/scroll.hpp"
#include "tavrin/ui/library/imports.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/library/sounds.hpp"
#include "tavrin/ui/library/subtitles.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/library/waves.hpp"

namespace tavrin::ui::library {

TabSection tab_section(LibraryTab tab) {
  switch (tab) {
    case LibraryTab::Sounds: return &sounds::sounds_section;
    case LibraryTab::Layers: return &layers::layers_section;
    case LibraryTab::Motifs: return &motifs::motifs_section;
    case LibraryTab::Subs: return &subtitles::subtitles_section;
    case LibraryTab::Tunings: return &tunings::tunings_section;
    case LibraryTab::Scales: return &tunings::scales_section;
    case LibraryTab::Waves: return &waves::waves_section;
    case LibraryTab::Imports: return &imports::imports_section;
  }
  // Reached only by a value outside the enumerators; tab_body then draws nothing.
  return nullptr;
}

namespace {

constexpr float row_margin = 6.0f;

void tab_body(App& app, const brevik::Rect& area, LibraryTab tab) {
  const TabSection draw = tab_section(tab);
  if (draw == nullptr) return;
  // The tabs' texts (a hint of an empty list, a notice) go on in the next line at the
  // panel's edge: a narrow panel shows them whole instead of cutting them off.
  brevik::controls::panel_body(uikit::WidgetId::of("library-panel").with(static_cast<std::uint64_t>(tab)), area, [&] {
    ImGui::PushTextWrapPos(0.0f);
    draw(app);
    ImGui::PopTextWrapPos();
  });
}

}  // namespace

void library_content(App& app, const brevik::Rect& area, std::optional<LibraryTab> tab) {
  if (tab) {
    tab_body(app, area, *tab);
    return;
  }
  ImGui::SetCursorScreenPos({area.min.x + row_margin, area.min.y + row_margin});
  // Grouped so that the item rectangle read below spans the whole tab row, even when it wraps onto
  // several lines.
  ImGui::BeginGroup();
  tab_row(app);
  ImGui::EndGroup();
  const float below = ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y;
  ImGui::GetWindowDrawList()->AddLine({area.min.x, below}, {area.max.x, below},
                                      ImGui::GetColorU32(ImGuiCol_Separator));
  // Read after tab_row has run, so a click on a tab already shows its body in the same frame.
  tab_body(app, {{area.min.x, below}, area.max}, app.library_tab);
}

void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area) {
  const auto* library = std::get_if<panels::PanelKind::Library>(&kind.kind);
  // Panel kinds other than the library draw nothing here.
  if (library != nullptr) library_content(app, area, library->tab);
}

}  // namespace tavrin::ui::library
