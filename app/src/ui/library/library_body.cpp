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
  return nullptr;
}

void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area) {
  const auto* library = std::get_if<panels::PanelKind::Library>(&kind.kind);
  if (library == nullptr) return;
  const TabSection draw = tab_section(library->tab);
  if (draw == nullptr) return;
  brevik::controls::panel_body(uikit::WidgetId::of("library-panel").with(static_cast<std::uint64_t>(library->tab)),
                               area, [&] { draw(app); });
}

}  // namespace tavrin::ui::library
