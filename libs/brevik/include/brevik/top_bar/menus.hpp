#pragma once
// What the bar row shows: menu buttons with their pop-ups (at most one open), the rows
// of the File, "Tabs and windows", "Search" and "Settings" menus, and the tool icons.
// Each returns the command the user picked in this frame, if any. A row is picked by
// a click, or by releasing a pointer button over it after pressing on the menu button.

#include "brevik/accent/theme.hpp"
#include "brevik/top_bar/command_rows.hpp"
#include "brevik/top_bar/model.hpp"
#include "brevik/widgets.hpp"
#include "uikit/widget_id.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace brevik::top_bar {

enum class CloseRule {
  AnyClick,      // a click anywhere closes the pop-up
  ClickOutside,  // only a click outside it (so its controls can be used)
};

// What the content of a pop-up did this frame.
enum class MenuOutcome {
  Nothing,   // the close rule decides
  Close,     // a row was picked
  KeepOpen,  // a checkable row was picked: the menu stays for more
};

// One menu button of the row `row` and its pop-up; `content` draws the rows. With
// `draw_content` off (a command was already picked this frame) the pop-up is left out
// for the frame.
void menu(uikit::WidgetId row, std::string_view glyph, std::string_view hover, CloseRule rule, bool draw_content,
          const std::function<MenuOutcome()>& content);

// The id of a menu's pop-up window, for tests and hosts that place things beside it.
std::string popup_name(uikit::WidgetId row, std::string_view glyph);

std::optional<Ref> file_menu(const TopBar<Ref>& bar);
std::optional<Ref> tab_menu(const TabCommands<Ref>& tabs);
std::optional<Ref> search_menu(const SearchCommands<Ref>& search);
// The base radios, the "Top bar" row (hides the bar), the vividness slider and the
// host's settings rows; a change of base or vividness is written back and the theme
// installed in the same frame.
std::optional<Ref> settings_menu(const TopBar<Ref>& bar, accent::AccentSettings& accent, uikit::WidgetId shown);
// The tool icons; the "?" icon toggles the Controls window's flag.
std::optional<Ref> icons(const TopBar<Ref>& bar, uikit::WidgetId controls);

std::optional<Ref> entries(const std::vector<CommandRow>& rows);
// Whether the command is that of a checkable row among the host rows.
bool checkable(const std::vector<Entry<Ref>>& rows, Ref command);
std::optional<Ref> added(const std::vector<Entry<Ref>>& rows);
// A checkbox row with the label and, when given, the shortcut text; the box shows the
// tick and a click changes nothing by itself.
widgets::Response ticked(std::string_view id, std::string_view label, std::string_view shortcut, bool tick);
// A tool button: the icon, inactive when disabled, hover text "{label} ({keys})".
bool tool(std::string_view icon, std::string_view label, std::string_view keys, bool enabled);

// Whether a row was picked: clicked, or a pointer button released over it.
bool picked(const widgets::Response& response);
// Released over it without a click.
bool released_on(const widgets::Response& response);

}  // namespace brevik::top_bar
