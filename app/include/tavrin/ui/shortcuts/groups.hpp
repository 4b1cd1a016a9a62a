#pragma once
// The editor's keyboard and mouse gestures described for the user: four titled groups
// of (action, keys) texts that the top bar lists in its Controls window, and a fifth
// that only the single-panel layout's own list shows. The texts only describe; the
// keys are bound by the shortcuts dispatcher, the sheet and the shell.

#include <vector>

#include "brevik/top_bar/model.hpp"

namespace tavrin::ui::shortcuts {

// "Playback", "Edit", "View" and "Mouse", each with its rows in order.
std::vector<brevik::top_bar::Shortcuts> groups();

// "File and history": the open, save, reload, tab, quit and undo keys and the list's
// own toggle, which the "Keyboard shortcuts" window of the single-panel layout shows
// after the four groups. Not one of `groups()`: the top bar lists those keys itself.
brevik::top_bar::Shortcuts file_and_history();

// The rest of the keys the window handles, under the titles of sections the Controls
// window already has ("File", "Playback"), so each merges into its section there.
std::vector<brevik::top_bar::Shortcuts> merged_groups();

}  // namespace tavrin::ui::shortcuts
