#pragma once
// The "Keyboard shortcuts" window of the single-panel layout: the four groups of the
// Controls window and "File and history", each a heading over a striped grid of
// actions and their keys. The docked window never shows it; its top bar lists the
// keys in the Controls window instead.

#include "tavrin/app/app.hpp"

namespace tavrin::ui::shortcuts {

// While `app.shortcuts_shown` is set, the window (440 wide at first); its close button
// clears the flag.
void shortcuts_window(App& app);

}  // namespace tavrin::ui::shortcuts
