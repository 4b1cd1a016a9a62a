#pragma once
// Drawing the top bar once a frame: its fixed shortcuts, the bar row (menus, tool
// icons, status, the close and hide buttons) or the handle of a hidden bar, and the
// Controls window. At most one command leaves a frame: a shortcut's, else a menu's or
// a tool's (the close button replaces any of them), else the Controls window's.

#include "brevik/accent/theme.hpp"
#include "brevik/controls/rows.hpp"
#include "brevik/modifier.hpp"
#include "brevik/top_bar/model.hpp"
#include "uikit/widget_id.hpp"

#include <SDL_keycode.h>

#include <functional>
#include <optional>

namespace brevik::top_bar {

// The View menu's content, drawn while that menu is open.
using ViewMenu = std::function<void()>;

// True when `key` was pressed with the modifier held and Shift held exactly as wanted;
// the press is taken out of the frame's input. A modifier without keys never fires.
bool pressed(const modifier::Modifier& modifier, SDL_Keycode key, bool shift);

// The id of the Controls window's flag and of the bar-shown flag for a bar drawn in
// the area `ui`.
uikit::WidgetId controls_flag(uikit::WidgetId ui);
uikit::WidgetId shown_flag(uikit::WidgetId ui);

// The drawing, on a bar whose commands are table positions.
std::optional<Ref> draw_erased(const TopBar<Ref>& bar, uikit::WidgetId ui, accent::AccentSettings& accent,
                               const ViewMenu* view);

// `ui` is the id of the window-level area the bar is drawn in; `accent` is changed in
// place by the Settings menu; `view`, when given, is the View menu's content.
template <typename C>
std::optional<C> draw(const TopBar<C>& bar, uikit::WidgetId ui, accent::AccentSettings& accent,
                      const ViewMenu* view = nullptr) {
  const Erased<C> erased = erase(bar);
  const std::optional<Ref> picked = draw_erased(erased.bar, ui, accent, view);
  if (!picked) return std::nullopt;
  return erased.commands[*picked];
}

// The Controls window's sections for the bar, with the host's commands.
template <typename C>
std::vector<controls::Section<C>> sections(const TopBar<C>& bar) {
  const Erased<C> erased = erase(bar);
  std::vector<controls::Section<C>> mapped;
  for (const controls::Section<Ref>& section : controls::sections(erased.bar)) {
    controls::Section<C> own{{}, section.title};
    for (const controls::Row<Ref>& row : section.rows) {
      own.rows.push_back({row.keys, row.command ? std::optional<C>(erased.commands[*row.command]) : std::nullopt,
                          row.label, row.tip});
    }
    mapped.push_back(std::move(own));
  }
  return mapped;
}

}  // namespace brevik::top_bar
