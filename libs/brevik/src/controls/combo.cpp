#include "brevik/controls/combo.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "brevik/controls/popup_place.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "typed.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

namespace {

// The rows a list shows before it scrolls.
constexpr std::size_t shown_rows = 12;

// The closed box: the text from the left, cut at the arrow, and the arrow.
widgets::Response closed_box(uikit::WidgetId id, std::string_view closed_text, float width, bool open) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  ImGui::ItemSize({width, height}, style.FramePadding.y);
  const widgets::Response response = widgets::interact({start, {start.x + width, start.y + height}}, id.value);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const bool lit = response.hovered || open;
  list.AddRectFilled(response.rect.min, response.rect.max, ImGui::GetColorU32(lit ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg),
                     style.FrameRounding);
  const float arrow_left = response.rect.max.x - height;
  list.AddRectFilled({arrow_left, start.y}, response.rect.max,
                     ImGui::GetColorU32(lit ? ImGuiCol_ButtonHovered : ImGuiCol_Button), style.FrameRounding,
                     ImDrawFlags_RoundCornersRight);
  ImGui::RenderArrow(&list, {arrow_left + style.FramePadding.y, start.y + style.FramePadding.y},
                     ImGui::GetColorU32(ImGuiCol_Text), ImGuiDir_Down, 1.0f);
  const std::string shown_text = text::displayable(closed_text);
  ImGui::PushClipRect(start, {arrow_left, response.rect.max.y}, true);
  list.AddText({start.x + style.FramePadding.x, start.y + style.FramePadding.y}, ImGui::GetColorU32(ImGuiCol_Text),
               shown_text.c_str());
  ImGui::PopClipRect();
  return response;
}

bool take_list_key(SDL_Keycode key) { return uikit::current().input().consume(key, nullptr); }

// The entry the arrow keys have reached in an open list, starting from the chosen
// one (none before the first key when none is chosen); Enter picks it.
struct Keyed {
  std::optional<std::size_t> entry;
  bool moved = false;
  bool picked = false;
};

Keyed keyed_entry(uikit::WidgetId slot, std::size_t count, std::optional<std::size_t> selected) {
  auto& memory = uikit::current().memory();
  const std::size_t* stored = memory.get<std::size_t>(slot);
  Keyed keyed{.entry = stored != nullptr ? std::optional(*stored) : selected};
  if (count == 0) return keyed;
  if (take_list_key(SDLK_DOWN)) keyed = {keyed.entry ? std::min(*keyed.entry + 1, count - 1) : 0, true};
  if (take_list_key(SDLK_UP)) keyed = {keyed.entry && *keyed.entry > 0 ? *keyed.entry - 1 : 0, true};
  keyed.picked = keyed.entry && (take_list_key(SDLK_RETURN) || take_list_key(SDLK_KP_ENTER));
  if (keyed.entry) memory.set(slot, std::min(*keyed.entry, count - 1));
  return keyed;
}

std::optional<std::size_t> entry_list(std::span<const std::string> entries, const Keyed& keyed) {
  std::optional<std::size_t> picked;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const widgets::Response row = widgets::button(
        "entry " + std::to_string(index), entries[index],
        {.frame = false, .selected = keyed.entry == index, .fill_width = true});
    if (keyed.moved && keyed.entry == index) ImGui::SetScrollHereY();
    if (row.clicked) picked = index;
  }
  if (keyed.picked) picked = std::min(*keyed.entry, entries.size() - 1);
  return picked;
}

}  // namespace

float fitting_width(std::span<const std::string> entries, float at_least) {
  float widest = 0.0f;
  for (const std::string& entry : entries) {
    const std::string shown = text::displayable(entry);
    widest = std::max(widest, ImGui::CalcTextSize(shown.c_str()).x);
  }
  return std::max(widest + ImGui::GetStyle().FramePadding.x * 2.0f + ImGui::GetFrameHeight(), at_least);
}

std::optional<std::size_t> combo(uikit::WidgetId id, std::string_view closed_text, std::span<const std::string> entries,
                                 const ComboOptions& options) {
  const float width = detail::item_width(options.width);
  const ImGuiID popup = id.with("list").value;
  const bool open = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
  const widgets::Response box = closed_box(id, closed_text, width, open);
  if (box.clicked && !open) ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
  const uikit::WidgetId key_slot = id.with("keyed entry");
  if (!ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None)) {
    uikit::current().memory().remove<std::size_t>(key_slot);
    return std::nullopt;
  }
  const float rows = static_cast<float>(std::min<std::size_t>(entries.size(), shown_rows));
  const float list_height = rows * ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().WindowPadding.y * 2.0f;
  const PopupPlace place = popup_place(box.rect, {fitting_width(entries, width), list_height});
  ImGui::SetNextWindowPos(place.position);
  ImGui::SetNextWindowSizeConstraints({width, 0.0f}, {FLT_MAX, std::min(list_height, place.max_height)});
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupEx(popup, flags)) return std::nullopt;
  const std::optional<std::size_t> picked = entry_list(entries, keyed_entry(key_slot, entries.size(), options.selected));
  if (picked) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return picked;
}

}  // namespace brevik::controls
