#pragma once
// The panel dock's first arrangement: the library tabs and Browse on the left, the
// sheet with the source text above the mixer in the middle, the inspector with Info,
// Jumps and Live on the right; and the panels the View menu offers.

#include "brevik/dock/dock.hpp"
#include "tavrin/panels/panel_kind.hpp"

#include <vector>

namespace tavrin::panels {

// Columns share the width 1.6 : 5 : 1.4 and the middle column's rows 4 : 1; the first
// tab of every bar is active. The dock keeps a copy for "Reset layout".
brevik::dock::Dock<PanelKind> default_dock_layout();

// The fifteen panels of the View menu, in menu order (no Scales tab, no motif or
// placement sheets).
std::vector<PanelKind> all_panels();

}  // namespace tavrin::panels
