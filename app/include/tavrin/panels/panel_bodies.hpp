#pragma once
// The body each panel kind draws. Panels draw in the user-interface library, which
// builds on this one, so that library fills this table once when the editor's frame
// first runs (`ui::install_panel_bodies`); a kind without a body keeps its frame and
// title.

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

#include "brevik/rect.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin {
class App;
}

namespace tavrin::panels {

using PanelBody = void (*)(App& app, const PanelKind& kind, const brevik::Rect& area);
// The row a song pane starts with, above its panels; returns the area left below it.
using SongHeader = brevik::Rect (*)(App& app, const brevik::Rect& area);

class PanelBodies {
 public:
  template <typename Kind>
  void set(PanelBody body) {
    bodies_[index_of<Kind>(static_cast<Kinds*>(nullptr))] = body;
  }
  PanelBody of(const PanelKind& kind) const { return bodies_[kind.kind.index()]; }
  void set_song_header(SongHeader header) { song_header_ = header; }
  SongHeader song_header() const { return song_header_; }

 private:
  using Kinds = decltype(PanelKind::kind);

  template <typename Kind, typename... Alternatives>
  static constexpr std::size_t index_of(std::variant<Alternatives...>*) {
    static_assert((std::is_same_v<Kind, Alternatives> || ...), "not a panel kind");
    std::size_t index = 0;
    ((std::is_same_v<Kind, Alternatives> ? false : (++index, true)) && ...);
    return index;
  }

  std::array<PanelBody, std::variant_size_v<Kinds>> bodies_{};
  SongHeader song_header_ = nullptr;
};

// The program's one table.
PanelBodies& panel_bodies();

}  // namespace tavrin::panels
