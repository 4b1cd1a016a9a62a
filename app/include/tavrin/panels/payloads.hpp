#pragma once
// What the panel keys carry: the library tab a library pane shows and the subject a
// sheet pane edits. The application state uses the same two types, so a sheet panel's
// subject is the one the sheet edits; they stand apart from the state so the panel
// layout can be built and tested without it.

#include <compare>
#include <cstddef>
#include <string>
#include <variant>

namespace tavrin::panels {

// The eight library tabs, in their order (codes 0 to 7).
enum class LibraryTab { Sounds, Layers, Motifs, Subs, Tunings, Scales, Waves, Imports };

inline constexpr LibraryTab library_tabs[] = {LibraryTab::Sounds, LibraryTab::Layers,  LibraryTab::Motifs,
                                              LibraryTab::Subs,   LibraryTab::Tunings, LibraryTab::Scales,
                                              LibraryTab::Waves,  LibraryTab::Imports};

// What a sheet edits: the current song, a motif by name, or one placement.
struct SheetSubject {
  struct Song {
    auto operator<=>(const Song&) const = default;
  };
  struct Motif {
    std::string name;
    auto operator<=>(const Motif&) const = default;
  };
  struct Instance {
    std::size_t layer = 0;
    std::size_t instance = 0;
    auto operator<=>(const Instance&) const = default;
  };

  std::variant<Song, Motif, Instance> value;

  auto operator<=>(const SheetSubject&) const = default;
};

}  // namespace tavrin::panels
