#pragma once
// The keys of the program's docks: `PanelKind` for the panels of the active song and
// `SongTab` for the songs of the active document. Keys compare by kind and payload.

#include "tavrin/panels/payloads.hpp"

#include <string>
#include <variant>

namespace tavrin::panels {

struct PanelKind {
  struct Library {
    LibraryTab tab = LibraryTab::Sounds;
    bool operator==(const Library&) const = default;
  };
  struct Sheet {
    SheetSubject subject;
    bool operator==(const Sheet&) const = default;
  };
  struct Mixer {
    bool operator==(const Mixer&) const = default;
  };
  struct Live {
    bool operator==(const Live&) const = default;
  };
  struct Inspector {
    bool operator==(const Inspector&) const = default;
  };
  struct Info {
    bool operator==(const Info&) const = default;
  };
  struct Jumps {
    bool operator==(const Jumps&) const = default;
  };
  struct Browse {
    bool operator==(const Browse&) const = default;
  };
  struct Source {
    bool operator==(const Source&) const = default;
  };

  std::variant<Library, Sheet, Mixer, Live, Inspector, Info, Jumps, Browse, Source> kind;

  bool operator==(const PanelKind&) const = default;
};

struct SongTab {
  // A song the active document defines itself.
  struct Own {
    std::string name;
    bool operator==(const Own&) const = default;
  };
  // A song one of its imports defines.
  struct Imported {
    std::string name;
    bool operator==(const Imported&) const = default;
  };

  std::variant<Own, Imported> song;

  const std::string& name() const;
  bool operator==(const SongTab&) const = default;
};

// "Sounds" … "Imports".
std::string library_tab_title(LibraryTab tab);
// The tab title of a panel: the library tab's name, "Sheet", "Motif «name»",
// "Instance", "Mixer", "Live", "Inspector", "Info", "Jumps", "Browse" or "Source".
std::string panel_title(const PanelKind& kind);

}  // namespace tavrin::panels
