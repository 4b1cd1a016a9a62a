/*
 * Draws the application's top bar and reports which of the host's commands was picked in this
 * frame, if any. Shortcuts are tested first, then the menus, the tools and the buttons of the bar,
 * and last the window with the list of controls; they pass their pick along through one shared
 * optional. A flag in the context's memory tells whether the bar is shown or only a thin strip to
 * bring it back. Commands are opaque refs handed back to the caller, while showing, hiding and the
 * controls list are handled here.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include "brevik/controls/rows.hpp"
#include "brevik/labels.hpp"
#include "brevik/panel.hpp"
#include "brevik/text.hpp"
#include "brevik/top_bar/draw.hpp"
#include "brevik/top_bar/menus.hpp"
#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace brevik::top_bar {

namespace {

constexpr float handle_height = 6.0f;
const ImVec2 bar_margin{4.0f, 3.0f};

// The bar's fixed shortcuts, in table order: a later one that fires wins.
std::optional<Ref> shortcut(const TopBar<Ref>& bar, const modifier::Modifier& command) {
  std::optional<Ref> picked;
  const auto test = [&](SDL_Keycode key, bool shift, Ref chosen) {
    // Each key that fires overwrites the pick, which is what makes the order of the calls below
    // matter.
    if (pressed(command, key, shift)) picked = chosen;
  };
  test(SDLK_o, false, bar.open);
  if (bar.save) {
    test(SDLK_s, false, bar.save->save);
    test(SDLK_s, true, bar.save->save_as);
    if (const auto& history = bar.save->history) {
      // Asked only when there is something to undo, so otherwise the key press is not consumed
      // here.
      if (history->can_undo) test(SDLK_z, false, history->undo);
      if (history->can_redo) test(SDLK_y, false, history->redo);
    }
  }
  if (bar.tabs) {
    test(SDLK_t, false, bar.tabs->new_tab);
    test(SDLK_w, false, bar.tabs->close_tab);
    test(SDLK_t, true, bar.tabs->reopen_tab);
  }
  if (const auto& search = bar.search) {
    test(SDLK_f, false, search->find);
    test(SDLK_h, false, search->replace);
    if (search->find_next) test(SDLK_g, false, *search->find_next);
    if (search->find_previous) test(SDLK_g, true, *search->find_previous);
    if (search->go_to_line) test(SDLK_i, false, *search->go_to_line);
  }
  return picked;
}

bool bar_shown(uikit::WidgetId shown) {
  const bool* flag = uikit::current().memory().get<bool>(shown);
  // Nothing stored yet counts as shown, so the bar is there from the start.
  return flag == nullptr || *flag;
}

// The strip a hidden bar leaves: a click on it shows the bar again.
void handle(uikit::WidgetId ui, uikit::WidgetId shown, std::string_view show_text) {
  panel::SidePanel strip = panel::top(ui, "brevik handle");
  // Default, minimum and maximum are equal, which fixes the strip's height.
  strip.default_size = handle_height;
  strip.min_size = handle_height;
  strip.max_size = handle_height;
  strip.separator = false;
  strip.show([&] {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const Rect rect{start, {start.x + ImGui::GetContentRegionAvail().x, start.y + handle_height}};
    const widgets::Response grip = widgets::interact(rect, strip.id.with("grip").value);
    const ImU32 fill = ImGui::GetColorU32(grip.hovered ? ImGuiCol_Header : ImGuiCol_TitleBg);
    ImGui::GetWindowDrawList()->AddRectFilled(rect.min, rect.max, fill);
    widgets::hover_text(grip, text::with_keys(show_text, modifier::modifier().shifted("B")));
    // The choice between bar and strip was already made for this frame, so the bar returns with
    // the next one.
    if (grip.clicked) uikit::current().memory().set(shown, true);
  });
}

// What the parts of the row share. The picked member refers to the optional in draw_erased, so a
// value set by a menu or button reaches the caller without being returned.
struct RowContext {
  const TopBar<Ref>& bar;
  accent::AccentSettings& accent;
  const ViewMenu* view;
  uikit::WidgetId row;
  uikit::WidgetId shown;
  uikit::WidgetId controls;
  std::optional<Ref>& picked;
};

void menus(RowContext& context, const labels::Labels& texts) {
  // A pick closes its menu, except a checkable row's, which stays for more ticks.
  const auto offer = [&](std::optional<Ref> chosen, const std::vector<Entry<Ref>>& host_rows) {
    if (!chosen) return MenuOutcome::Nothing;
    // An earlier pick, from a shortcut or a previous menu, is kept; the menu still closes or stays
    // open according to its own row.
    if (!context.picked) context.picked = chosen;
    return checkable(host_rows, *chosen) ? MenuOutcome::KeepOpen : MenuOutcome::Close;
  };
  const TopBar<Ref>& bar = context.bar;
  menu(context.row, "\U0001F5C0", texts.file, CloseRule::AnyClick, !context.picked,
       [&] { return offer(file_menu(bar), bar.entries); });
  if (bar.tabs) {
    ImGui::SameLine();
    menu(context.row, "\U0001F5D6", texts.tabs_and_windows, CloseRule::AnyClick, !context.picked,
         [&] { return offer(tab_menu(*bar.tabs), bar.tabs->extra); });
  }
  if (bar.search) {
    ImGui::SameLine();
    menu(context.row, "\U0001F50E", texts.search, CloseRule::AnyClick, !context.picked,
         [&] { return offer(search_menu(*bar.search), {}); });
  }
  if (context.view != nullptr) {
    ImGui::SameLine();
    menu(context.row, "\U0001F5D7", texts.view, CloseRule::AnyClick, true, [&] {
      (*context.view)();
      // The view menu's body belongs to the caller and yields no ref, so there is nothing to pick
      // here.
      return MenuOutcome::Nothing;
    });
  }
  ImGui::SameLine();
  menu(context.row, "\u26ED", texts.settings, CloseRule::ClickOutside, !context.picked,
       [&] { return offer(settings_menu(bar, context.accent, context.shown), bar.settings_entries); });
}

// The row across the bar: menus, tools, status, and at the right end the close and
// hide buttons.
void bar_row(RowContext& context, const labels::Labels& texts) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // The right end is measured before anything is drawn, since drawing moves the cursor. With a
  // start of 0, a width of 800 and a margin of 4 it is 796; buttons of 20 and a spacing of 8 then
  // put the hide button at 748 and the close button at 776.
  const float right = start.x + ImGui::GetContentRegionAvail().x - bar_margin.x;
  const float top = start.y + bar_margin.y;
  ImGui::SetCursorScreenPos({start.x + bar_margin.x, top});
  const float button = ImGui::GetFrameHeight();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right_buttons = button * 2.0f + spacing;
  menus(context, texts);
  ImGui::SameLine();
  widgets::vertical_separator();
  ImGui::SameLine();
  if (!context.picked) {
    if (const auto chosen = icons(context.bar, context.controls)) context.picked = chosen;
  }
  if (context.bar.status) {
    ImGui::SameLine();
    widgets::vertical_separator();
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The whole height of the bar, margins included: a glyph's descender (the
    // underscore of "sounds_pack") reaches below the line of a button's height.
    ImGui::PushClipRect({at.x, start.y}, {right - right_buttons - spacing, top + button + bar_margin.y}, true);
    // Text on this line is drawn lower by the buttons' text offset; centred without it.
    const float offset = ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
    ImGui::SetCursorScreenPos({at.x, top + (button - ImGui::GetTextLineHeight()) / 2.0f - offset});
    widgets::label(*context.bar.status, true);
    ImGui::PopClipRect();
  }
  ImGui::SetCursorScreenPos({right - button, top});
  const widgets::Response close = widgets::icon_button("brevik::close window", "\u2716", {.frame = false});
  widgets::hover_text(close, texts.close_window);
  // Set without looking at an earlier pick, so closing the window wins over a shortcut or menu
  // choice of the same frame.
  if (close.clicked) context.picked = context.bar.quit;
  ImGui::SetCursorScreenPos({right - right_buttons, top});
  const widgets::Response hide = widgets::icon_button("brevik::hide bar", "\u23F6", {.frame = false});
  widgets::hover_text(hide, text::with_keys(texts.hide_top_bar, modifier::modifier().shifted("B")));
  // Read again in the next frame; this one still finishes drawing the bar.
  if (hide.clicked) uikit::current().memory().set(context.shown, false);
  // Back to the left edge below the buttons, where the dummy adds the lower margin to the height
  // of the panel's content.
  ImGui::SetCursorScreenPos({start.x, top + button});
  ImGui::Dummy({0.0f, bar_margin.y});
}

}  // namespace

// True when the key was pressed with the command modifier held and shift exactly as asked, so that
// S and shift with S can stand for two commands. Without modifier keys no shortcut fires, or a
// plain letter would trigger one.
bool pressed(const modifier::Modifier& modifier, SDL_Keycode key, bool shift) {
  if (!modifier.keys) return false;
  const modifier::Keys keys = *modifier.keys;
  return uikit::current().input().consume(
      key, [&](const uikit::Modifiers& held) { return keys.held_in(held) && held.shift == shift; });
}

uikit::WidgetId controls_flag(uikit::WidgetId ui) { return ui.with("shortcut list"); }

// Derived from the caller's id, so two bars under different ids are hidden and shown separately.
uikit::WidgetId shown_flag(uikit::WidgetId ui) { return ui.with("top bar shown"); }

std::optional<Ref> draw_erased(const TopBar<Ref>& bar, uikit::WidgetId ui, accent::AccentSettings& accent,
                               const ViewMenu* view) {
  const modifier::Modifier command = modifier::modifier();
  // Tested whether or not the bar is shown, so the shortcuts work while it is hidden.
  std::optional<Ref> picked = shortcut(bar, command);
  const uikit::WidgetId controls = controls_flag(ui);
  const uikit::WidgetId shown = shown_flag(ui);
  auto& input = uikit::current().input();
  const modifier::Modifier help = modifier::help();
  // The shortcut table has already asked about H for replacing; this asks with the help modifier's
  // keys and leaves shift to them.
  if (help.keys && input.consume(SDLK_h, [&](const uikit::Modifiers& held) { return help.keys->held_in(held); })) {
    controls::toggle(controls);
  }
  // Comes before the bar is drawn, so the toggle takes effect in this frame. With no flag stored
  // the bar counts as shown, and the first press hides it.
  if (pressed(command, SDLK_b, true)) uikit::current().memory().set(shown, !bar_shown(shown));

  const labels::Labels texts = labels::labels();
  if (bar_shown(shown)) {
    const panel::SidePanel panel = panel::top(ui, "brevik bar");
    panel.show([&] {
      RowContext context{bar, accent, view, panel.id, shown, controls, picked};
      bar_row(context, texts);
    });
  } else {
    handle(ui, shown, texts.show_top_bar);
  }
  // Outside the branch above, so the list of controls can be open while the bar is hidden.
  const std::optional<Ref> chosen = controls::window(controls, bar);
  // A pick from the shortcuts or the bar goes before one from the controls window.
  return picked ? picked : chosen;
}

}  // namespace brevik::top_bar
