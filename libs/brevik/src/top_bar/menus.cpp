/*
 * Draws the top bar's menus and icons and returns the picked command as a `Ref`, which the caller
 * has to run. `menu` handles a button and its pop-up in one call per frame; the open menu is
 * remembered in widget memory, in one slot per row of buttons, so opening a menu replaces its
 * neighbour. The content functions draw their rows through `entries` and `added`, which report the
 * pick. Settings differ: a change of accent or the hiding of the bar is applied on the spot.
 */
#include "brevik/top_bar/menus.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "brevik/controls/popup_place.hpp"
#include "brevik/controls/rows.hpp"
#include "brevik/labels.hpp"
#include "brevik/modifier.hpp"
#include "brevik/text.hpp"
#include "brevik/top_bar/draw.hpp"
#include "uikit/context.hpp"

namespace brevik::top_bar {

namespace {

// `hover_look_while_held` lets a row light up while a press that began on the menu's button is
// dragged over it.
constexpr widgets::ButtonOptions row_look{.frame = false, .fill_width = true, .hover_look_while_held = true};

bool any_button(const bool (&buttons)[5]) {
  for (const bool down : buttons) {
    if (down) return true;
  }
  return false;
}

// Shows the pop-up below the button, inside the program's window at the size it was
// last drawn, cut to the room there when taller; returns whether a row was picked and
// the pop-up's rectangle.
std::pair<MenuOutcome, Rect> popup(const std::string& name, const Rect& anchor, const std::function<MenuOutcome()>& content) {
  // This frame's size is known only after the content is laid out, so the last one serves for
  // placing. On the first showing there is none and zero is used.
  const ImGuiWindow* last = ImGui::FindWindowByName(name.c_str());
  const controls::PopupPlace place = controls::popup_place(anchor, last != nullptr ? last->Size : ImVec2{0.0f, 0.0f});
  ImGui::SetNextWindowPos(place.position);
  // Only the height is limited; the width follows the content.
  ImGui::SetNextWindowSizeConstraints({0.0f, 0.0f}, {FLT_MAX, place.max_height});
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoCollapse;
  ImGui::Begin(name.c_str(), nullptr, flags);
  // The window does not take focus when it appears, so it is raised by hand each frame to stay
  // above the others.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const MenuOutcome outcome = content();
  // Position and size refer to the current window, so they must be read before `End`.
  const ImVec2 position = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  ImGui::End();
  return {outcome, Rect{position, {position.x + size.x, position.y + size.y}}};
}

}  // namespace

// A release counts wherever its press began, so one can press the menu's button, slide to a row
// and let go. `clicked` is still needed for the keyboard, which releases no mouse button.
bool picked(const widgets::Response& response) { return response.clicked || response.released_over; }

// True only for a release that was not a click, such as one whose press began on another item.
bool released_on(const widgets::Response& response) { return !response.clicked && response.released_over; }

// The name must stay the same from frame to frame, or the last size could not be looked up. With
// eight hex digits it takes 14 + 8 + 1 = 23 of the 40 bytes.
std::string popup_name(uikit::WidgetId row, std::string_view glyph) {
  char name[40];
  std::snprintf(name, sizeof name, "##brevik-menu-%08x", row.with(glyph).value);
  return name;
}

// The slot holds the id of the open menu's button. Say menu A is open and B is pressed: B writes
// its own id, and A, finding a foreign id on its next call, counts as closed. With `draw_content`
// false the pop-up is skipped, but the open state is kept.
void menu(uikit::WidgetId row, std::string_view glyph, std::string_view hover, CloseRule rule, bool draw_content,
          const std::function<MenuOutcome()>& content) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId slot = row.with("open menu");
  const uikit::WidgetId button_id = row.with(glyph);
  const uikit::WidgetId* stored = memory.get<uikit::WidgetId>(slot);
  const bool was_stored = stored != nullptr && *stored == button_id;
  bool open = was_stored;
  const widgets::Response button =
      widgets::icon_button(std::to_string(button_id.value), glyph, {.frame = false, .selected = open});
  // A menu's hover text would cover its first rows, or those of the menu open beside it.
  if (stored == nullptr) widgets::hover_text(button, hover);
  const ImGuiIO& io = ImGui::GetIO();
  bool released = false;
  if (button.pointer_over) {
    // The press toggles, not the click, so the menu is already open while the button is held and
    // the pointer can slide to a row.
    if (button.pressed_over) open = !open;
    released = any_button(io.MouseReleased);
  }
  // Escape is asked for only while the menu is open; a closed one leaves the key to others.
  if (open && uikit::current().input().consume(SDLK_ESCAPE, nullptr)) open = false;
  const bool open_after_press = open;
  if (open && draw_content) {
    const auto [outcome, rect] = popup(popup_name(row, glyph), button.rect, content);
    const bool clicked_elsewhere = any_button(io.MouseReleased) && !button.pointer_over;
    const bool pressed_outside = any_button(io.MouseClicked) && !button.pointer_over && !rect.contains(io.MousePos);
    // `AnyClick` closes on a release anywhere off the button, even inside the pop-up; the other
    // rule needs a press outside both. An outcome other than `Close` or `Nothing` overrules either
    // and keeps the menu open.
    const bool by_rule = rule == CloseRule::AnyClick ? clicked_elsewhere : pressed_outside;
    if (outcome == MenuOutcome::Close || (outcome == MenuOutcome::Nothing && by_rule)) open = false;
  }
  // A release over the button keeps an open menu open even if the content asked to close, as when
  // the pop-up overlaps the button and the opening press is let go there.
  if (open || (released && open_after_press)) {
    memory.set(slot, button_id);
  } else if (was_stored) {
    // Only the menu that held the slot may clear it, or a closed menu would wipe the id of the
    // open one beside it.
    memory.remove<uikit::WidgetId>(slot);
  }
}

// Asks whether the command has a tick box, not whether it is ticked: `ticked` holding false counts
// too.
bool checkable(const std::vector<Entry<Ref>>& rows, Ref command) {
  return std::ranges::any_of(rows, [&](const Entry<Ref>& entry) { return entry.ticked && entry.command == command; });
}

// Drawing goes on after a pick, so the list keeps its full height in that frame. The label is also
// the id, so labels must differ within one window.
std::optional<Ref> entries(const std::vector<CommandRow>& rows) {
  std::optional<Ref> result;
  for (const CommandRow& row : rows) {
    widgets::ButtonOptions look = row_look;
    look.shortcut = row.keys;
    if (picked(widgets::button(row.label, row.label, look))) result = row.command;
  }
  return result;
}

// The response is that of the box and its label alone; the shortcut beside them takes no click.
// The tick is drawn as given, and changing it is up to the command.
widgets::Response ticked(std::string_view id, std::string_view label, std::string_view shortcut, bool tick) {
  if (shortcut.empty()) return widgets::checkbox(id, label, tick, {.hover_look_while_held = true});
  ImGui::BeginGroup();
  const widgets::Response box = widgets::checkbox(id, label, tick, {.hover_look_while_held = true});
  ImGui::SameLine();
  widgets::label(shortcut, true);
  ImGui::EndGroup();
  return box;
}

std::optional<Ref> added(const std::vector<Entry<Ref>>& rows) {
  std::optional<Ref> result;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const Entry<Ref>& entry = rows[index];
    // Ids come from the position, so two entries may share a label.
    const std::string id = "added-" + std::to_string(index);
    widgets::Response response;
    if (entry.ticked) {
      response = ticked(id, entry.label, entry.shortcut, *entry.ticked);
    } else {
      widgets::ButtonOptions look = row_look;
      look.enabled = entry.enabled;
      look.shortcut = entry.shortcut;
      response = widgets::button(id, entry.label, look);
    }
    // `hover_text` reads Dear ImGui's last item, so it must directly follow the row it belongs to.
    if (entry.hover) widgets::hover_text(response, *entry.hover);
    if (entry.enabled && picked(response)) result = entry.command;
  }
  return result;
}

// All groups are drawn before anything is returned, so a pick never cuts the menu short. Without
// save commands the second group is just the reload row.
std::optional<Ref> file_menu(const TopBar<Ref>& bar) {
  const labels::Labels texts = labels::labels();
  const modifier::Modifier command = modifier::modifier();
  const std::optional<Ref> open = entries({{command.plain("O"), std::string(texts.open), bar.open}});
  std::vector<CommandRow> saving;
  if (bar.save) saving = save_rows(*bar.save, texts, command);
  saving.push_back({"", std::string(texts.reload), bar.reload});
  const std::optional<Ref> saved = entries(saving);
  const std::optional<Ref> host = added(bar.entries);
  // The recent files come last: their number changes, and rows after them would move
  // away from where the hand has learnt to find them.
  std::optional<Ref> recent;
  if (!bar.recent.empty()) {
    ImGui::Separator();
    for (std::size_t index = 0; index < bar.recent.size(); ++index) {
      const Recent<Ref>& row = bar.recent[index];
      const widgets::Response response = widgets::button("recent-" + std::to_string(index), row.label, row_look);
      widgets::hover_text(response, row.path);
      if (picked(response)) recent = row.command;
    }
  }
  if (open) return open;
  if (recent) return recent;
  return saved ? saved : host;
}

std::optional<Ref> tab_menu(const TabCommands<Ref>& tabs) {
  const labels::Labels texts = labels::labels();
  std::vector<CommandRow> rows = tab_rows(tabs, texts, modifier::modifier());
  rows.push_back({"", std::string(texts.one_row), tabs.one_row});
  if (const auto chosen = entries(rows)) return chosen;
  return added(tabs.extra);
}

std::optional<Ref> search_menu(const SearchCommands<Ref>& search) {
  const labels::Labels texts = labels::labels();
  const modifier::Modifier command = modifier::modifier();
  std::vector<CommandRow> rows = find_rows(search, texts, command);
  for (CommandRow& row : stepping(search, texts, command)) rows.push_back(std::move(row));
  return entries(rows);
}

// Edits a copy and compares it with `accent` at the end, so the look is applied again only in a
// frame that changed it. The base and vividness go straight into `accent`; the returned command
// can come only from the host's entries.
std::optional<Ref> settings_menu(const TopBar<Ref>& bar, accent::AccentSettings& accent, uikit::WidgetId shown) {
  const labels::Labels texts = labels::labels();
  accent::AccentSettings working = accent;
  for (const auto& [base, name] : {std::pair{accent::Base::Dark, texts.dark}, std::pair{accent::Base::Light, texts.light}}) {
    const widgets::Response response =
        widgets::radio(name, name, working.base == base, {.hover_look_while_held = true});
    if (response.clicked || released_on(response)) working.base = base;
  }
  const std::string top_bar_row = text::with_keys(texts.top_bar, modifier::modifier().shifted("B"));
  // The box is drawn ticked whatever is stored, and picking it only ever stores false under
  // `shown`.
  if (picked(widgets::checkbox("top bar", top_bar_row, true, {.hover_look_while_held = true}))) {
    uikit::current().memory().set(shown, false);
  }
  const std::string slider = std::string(texts.vividness);
  ImGui::SliderFloat(slider.c_str(), &working.vividness, 0.0f, 1.0f);
  if (working.base != accent.base || std::fabs(working.vividness - accent.vividness) > FLT_EPSILON) {
    accent = working;
    accent::set_base(working.base);
    accent::dress(working.vividness);
  }
  // Returning here avoids a separator with nothing below it.
  if (bar.settings_entries.empty()) return std::nullopt;
  ImGui::Separator();
  return added(bar.settings_entries);
}

// Only a click counts, unlike in the menus: a press begun elsewhere and released here does
// nothing.
bool tool(std::string_view icon, std::string_view label, std::string_view keys, bool enabled) {
  const widgets::Response response =
      widgets::icon_button(std::string("tool ") + std::string(label), icon, {.frame = false, .enabled = enabled});
  widgets::hover_text(response, text::with_keys(label, keys));
  return response.clicked;
}

// Each item is followed by `next`, which keeps the following one on the same line; the help button
// comes last and has none. It toggles the controls itself instead of returning a command.
std::optional<Ref> icons(const TopBar<Ref>& bar, uikit::WidgetId controls) {
  const labels::Labels texts = labels::labels();
  const modifier::Modifier command = modifier::modifier();
  std::optional<Ref> result;
  const auto next = [] { ImGui::SameLine(); };
  if (bar.save) {
    if (tool("\U0001F4BE", texts.save, command.plain("S"), true)) result = bar.save->save;
    next();
    // History belongs to the save commands, so without those there is no undo or redo either.
    if (const auto& history = bar.save->history) {
      if (tool("\u27F2", texts.undo, command.plain("Z"), history->can_undo)) result = history->undo;
      next();
      if (tool("\u27F3", texts.redo, command.plain("Y"), history->can_redo)) result = history->redo;
      next();
    }
  }
  if (tool("\U0001F4C2", texts.open, command.plain("O"), true)) result = bar.open;
  next();
  if (!bar.tools.empty()) {
    widgets::vertical_separator();
    next();
    for (const Tool<Ref>& host : bar.tools) {
      if (tool(host.icon, host.label, host.shortcut, host.enabled) && host.enabled) result = host.command;
      next();
    }
    widgets::vertical_separator();
    next();
  }
  if (tool("?", texts.controls, modifier::help().plain("H"), true)) controls::toggle(controls);
  return result;
}

}  // namespace brevik::top_bar
