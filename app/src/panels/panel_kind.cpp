/*
 * Turns panel and tab values into the names shown for them. The visitors have no catch-all case,
 * so a new panel kind or sheet subject does not compile until it has a title here.
 */
#include "tavrin/panels/panel_kind.hpp"

#include <array>

#include "tamsel/overloaded.hpp"

namespace tavrin::panels {

const std::string& SongTab::name() const {
  // The explicit reference return type matters: without it the lambda would return a copy, and
  // name would hand out a dangling reference. The result lives as long as the tab's own string.
  return std::visit([](const auto& tab) -> const std::string& { return tab.name; }, song);
}

std::string library_tab_title(LibraryTab tab) {
  // Indexed by the enum's value, so 1 gives "Layers". The order must follow LibraryTab, and a new
  // tab needs its title here, as the lookup has no range check.
  static constexpr std::array<const char*, 8> titles = {"Sounds", "Layers", "Motifs", "Subs",
                                                        "Tunings", "Scales", "Waves", "Imports"};
  return titles[static_cast<std::size_t>(tab)];
}

std::string panel_title(const PanelKind& kind) {
  return std::visit(
      tamsel::Overloaded{
          [](const PanelKind::Library& library) { return library_tab_title(library.tab); },
          [](const PanelKind::Sheet& sheet) {
            return std::visit(tamsel::Overloaded{
                                  [](const SheetSubject::Song&) { return std::string("Sheet"); },
                                  [](const SheetSubject::Motif& motif) { return "Motif \u00AB" + motif.name + "\u00BB"; },
                                  [](const SheetSubject::Instance&) { return std::string("Instance"); },
                              },
                              sheet.subject.value);
          },
          [](const PanelKind::Mixer&) { return std::string("Mixer"); },
          [](const PanelKind::Live&) { return std::string("Live"); },
          [](const PanelKind::Inspector&) { return std::string("Inspector"); },
          [](const PanelKind::Info&) { return std::string("Info"); },
          [](const PanelKind::Jumps&) { return std::string("Jumps"); },
          [](const PanelKind::Browse&) { return std::string("Browse"); },
          [](const PanelKind::Source&) { return std::string("Source"); },
      },
      kind.kind);
}

}  // namespace tavrin::panels
