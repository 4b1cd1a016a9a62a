#pragma once
// The editor's keyboard and mouse gestures described for the user: four titled groups
// of (action, keys) texts that the top bar lists in its Controls window. The texts
// only describe; the keys are bound by the shortcuts dispatcher, the sheet and the
// shell.

#include <vector>

#include "brevik/top_bar/model.hpp"

namespace tavrin::ui::shortcuts {

// "Playback", "Edit", "View" and "Mouse", each with its rows in order.
std::vector<brevik::top_bar::Shortcuts> groups();

// The rest of the keys the window handles, under the titles of sections the Controls
// window already has ("File", "Playback"), so each merges into its section there.
std::vector<brevik::top_bar::Shortcuts> merged_groups();

}  // namespace tavrin::ui::shortcuts
