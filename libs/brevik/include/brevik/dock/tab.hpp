#pragma once
// The dock's tabs: their measurements before a frame's pass, widths, colours and
// drawing. Shared by every dock whatever its key type.

#include "brevik/dock/tab_width.hpp"
#include "brevik/rect.hpp"
#include "brevik/tiles/behavior.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevik::dock {

using tiles::TileId;

// For each child of each tab container: the width its bar offers its tabs (none
// before the bar was laid out) and how many tabs share it.
struct Measured {
  TileId tile = 0;
  std::optional<float> available;
  std::size_t count = 1;
};

std::vector<Measured> measure(const tiles::Layout& layout);

// Each side of a title keeps this margin; a closable tab adds room for its close box.
inline constexpr float tab_margin = 8.0f;
inline constexpr float close_room = 16.0f;

// The width the rule gives the tab from its bar's measurement (a tab missing from the
// measurements is alone in its bar, with no available width); none for natural tabs.
std::optional<float> rule_width(const TabWidth& rule, const std::vector<Measured>& measured, TileId tile);

// A tab's width: the rule's width when it gives one, else the title's width and margins.
float tab_width(std::string_view title, bool closable, const TabWidth& rule, const std::vector<Measured>& measured,
                TileId tile);

struct TabColours {
  ImU32 background = 0;
  ImU32 text = 0;
};

// Panes: the domain's tinted background and accent text when active; no background
// and the accent faded toward the panel fill otherwise. Containers and unknown tiles:
// the panel fill and the weak text colour.
TabColours tab_colours(bool is_pane, int domain, bool active);

struct TabOutcome {
  bool clicked = false;
  bool dragged = false;
  bool close = false;  // the close box, or a middle click on a closable tab
};

// Draws one tab (nothing when it is being dragged, so it leaves a gap) and its close box.
TabOutcome draw_tab(std::string_view title, const Rect& rect, unsigned int interaction_id, const tiles::TabState& state,
                    const TabColours& colours, std::optional<float> fixed_width);

// The title of a container kind, or "MISSING TILE" for an id the layout does not hold.
std::string container_title(const tiles::Layout& layout, TileId tile);

// The drag preview: the selection colour, the fill faded to 0.3 of it.
tiles::Stroke preview_stroke();
ImU32 preview_fill();

}  // namespace brevik::dock
