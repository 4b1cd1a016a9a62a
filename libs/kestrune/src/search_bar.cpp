/*
 * Draws the find and replace bar and carries out what the user asks of it. draw takes its keys
 * from the input before building the window, merges them with the button clicks into one Requests,
 * and acts on these after the window has ended. It may edit the text in place; the selection,
 * extra carets and changed flag go back to the caller in the SearchOutcome. The bar's open state,
 * query and mode live in Search from frame to frame.
 */
#include "kestrune/search.hpp"

#include "kestrune/chars.hpp"

#include "uikit/context.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace kestrune::search {

// What was asked for in one frame, by key or button. Several flags can be set together, and draw
// handles them in a fixed order.
struct Search::Requests {
  bool next = false;
  bool previous = false;
  bool replace = false;
  bool replace_all = false;
  bool caret_on_each = false;
  bool find = false;
  bool close = false;
};

namespace {

using uikit::Modifiers;

bool take(SDL_Keycode key, const Modifiers& exactly) { return uikit::current().input().consume_exact(key, exactly); }

bool take_shift_tab() {
  // Takes Tab with Shift, but leaves it alone when Ctrl or Command is also held.
  return uikit::current().input().consume(SDLK_TAB, [](const Modifiers& m) { return m.shift && !m.ctrl && !m.command; });
}

bool take_ctrl_enter() {
  return uikit::current().input().consume(SDLK_RETURN, [](const Modifiers& m) { return m.ctrl; });
}

}  // namespace

bool action(const char* label) { return ImGui::Button(label); }

bool Search::fields() {
  const char* mode_label = replace_mode ? "\xE2\x8F\xB7##mode" : "\xE2\x8F\xB5##mode";  // ⏷ ⏵
  if (ImGui::SmallButton(mode_label)) replace_mode = !replace_mode;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", replace_mode ? "Find only (Ctrl+F)" : "Replace as well (Ctrl+H)");
  ImGui::SameLine();
  // The focus call applies to the next widget, so it must stay directly before the find field. The
  // flag is cleared so that the focus is taken once, not in every frame.
  if (focus_request) {
    ImGui::SetKeyboardFocusHere();
    focus_request = false;
  }
  ImGui::SetNextItemWidth(240.0f);
  return ImGui::InputText("##find", &query);
}

SearchOutcome Search::draw(std::string& text, std::size_t caret, std::size_t anchor, std::uint64_t id_salt) {
  SearchOutcome outcome;
  if (!is_open) return outcome;

  Requests requests;
  // Escape is handled first and ends the call, so the other keys are not consumed in the frame
  // that closes the bar.
  if (take(SDLK_ESCAPE, {})) {
    is_open = false;
    return outcome;
  }
  requests.previous = take_shift_tab();
  requests.next = take(SDLK_TAB, {});
  const bool enter = take(SDLK_RETURN, {});
  // The same key means "replace all" in replace mode and "a caret on each match" otherwise, like
  // the buttons below.
  if (take_ctrl_enter()) (replace_mode ? requests.replace_all : requests.caret_on_each) = true;

  char name[64];
  // ImGui takes the window's identity from the part starting at "###", so the salt gives each id
  // its own window under the same visible title.
  std::snprintf(name, sizeof name, "Find###kestrune-search-%016llx", static_cast<unsigned long long>(id_salt));
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of 0.5 centres the bar on the viewport. The position is set every frame because the
  // automatic width can change.
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x / 2.0f, viewport->Pos.y + 40.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.0f));
  // Without keyboard navigation Tab stays with the bar's own keys instead of moving
  // the focus between its fields.
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoNavInputs;
  const bool visible = ImGui::Begin(name, nullptr, flags);
  // GetID depends on the current window, so this has to come after Begin to match the id of the
  // replace field.
  const bool replace_field_active = ImGui::GetActiveID() == ImGui::GetID("##replace");
  bool query_edited = false;
  if (visible) {
    query_edited = fields();
    if (replace_mode) {
      ImGui::SetNextItemWidth(240.0f);
      ImGui::InputText("##replace", &replacement);
    }
    if (!query.empty()) ImGui::Text("%zu match(es)", find_matches(text, query).size());
    // The |= always evaluates its right side, so the button is drawn even if the key has already
    // set the flag.
    requests.next |= action("Next (Tab)");
    ImGui::SameLine();
    requests.previous |= action("Previous (Shift+Tab)");
    ImGui::SameLine();
    if (replace_mode) {
      requests.replace |= action("Replace (Enter)");
      ImGui::SameLine();
      requests.replace_all |= action("Replace all (Ctrl+Enter)");
    } else {
      requests.caret_on_each |= action("A caret on each (Ctrl+Enter)");
    }
    ImGui::SameLine();
    requests.close |= action("Close (Esc)");
  }
  // End must be called even if Begin returned false.
  ImGui::End();

  // Typing only changes the active term; the caret does not jump until a match is asked for.
  if (query_edited) active_term = query;
  // Enter replaces only while the replace field has the focus; elsewhere it finds.
  if (enter) (replace_field_active ? requests.replace : requests.find) = true;

  if (requests.next || requests.previous) {
    active_term = query;
    // If both directions were requested, forward wins.
    outcome.selection = jump_to_match(text, caret, anchor, requests.next);
  }
  if (requests.replace && !query.empty()) run_replace(text, caret, anchor, outcome);
  if (requests.replace_all && !query.empty()) {
    auto [replaced, count] = replace_all(text, query, replacement);
    if (count >= 1) {
      text = std::move(replaced);
      // The new text may be shorter: a caret at 9 in a text cut down to 6 characters moves to 6.
      const std::size_t c = std::min(caret, chars::count(text));
      outcome.selection = Selection{c, c};
      outcome.changed = true;
    }
    is_open = false;
  }
  if (requests.caret_on_each && !query.empty()) {
    active_term = query;
    const std::size_t length = chars::count(query);
    // Each caret goes to the end of its match.
    for (const std::size_t match : find_matches(text, query)) outcome.carets.push_back(match + length);
    // Without a match the bar stays open, so the query can be corrected.
    if (!outcome.carets.empty()) is_open = false;
  }
  if (requests.find) {
    active_term = query;
    outcome.selection = jump_to_match(text, caret, anchor, true);
    // Finding closes the bar in find mode but keeps it open in replace mode, where a replacement
    // may follow.
    is_open = replace_mode;
  }
  if (requests.close) is_open = false;
  return outcome;
}

}  // namespace kestrune::search
