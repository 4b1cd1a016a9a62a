#include "brevik/widgets.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "brevik/accent/accent.hpp"
#include "brevik/button_width.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/icons.hpp"
#include "brevik/text.hpp"
#include "tamsel/saturate.hpp"
#include "uikit/context.hpp"
#include "uikit/long_touch.hpp"

namespace brevik::widgets {

namespace {

// A click moves the pointer less than this between press and release.
constexpr float drag_threshold = 6.0f;

ImGuiID id_of(std::string_view id) { return ImGui::GetID(id.data(), id.data() + id.size()); }

ImVec2 text_size(std::string_view shown) { return ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()); }

void draw_text(ImVec2 position, ImU32 colour, std::string_view shown) {
  ImGui::GetWindowDrawList()->AddText(position, colour, shown.data(), shown.data() + shown.size());
}

float row_height(const ButtonOptions& options) {
  return options.min_height >= 0.0f ? std::max(options.min_height, ImGui::GetTextLineHeight())
                                    : ImGui::GetFrameHeight();
}

// Lays out an item of `size` at the cursor and runs its interaction.
Response place(ImVec2 size, ImGuiID id, bool enabled) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const Rect rect{start, {start.x + size.x, start.y + size.y}};
  ImGui::ItemSize(size, ImGui::GetStyle().FramePadding.y);
  ImGui::BeginDisabled(!enabled);
  Response response = interact(rect, id);
  ImGui::EndDisabled();
  if (!enabled) response.clicked = response.middle_clicked = response.pressed_over = response.released_over = false;
  return response;
}

ImU32 background(const Response& response, const ButtonOptions& options) {
  const bool hover_look = response.hovered || (options.hover_look_while_held && response.pointer_over &&
                                                ImGui::IsAnyMouseDown());
  if (response.held && response.hovered) return ImGui::GetColorU32(options.frame ? ImGuiCol_ButtonActive : ImGuiCol_HeaderActive);
  if (hover_look) return ImGui::GetColorU32(options.frame ? ImGuiCol_ButtonHovered : ImGuiCol_HeaderHovered);
  if (options.selected) return ImGui::GetColorU32(ImGuiCol_Header);
  return options.frame ? ImGui::GetColorU32(ImGuiCol_Button) : 0;
}

void paint_background(const Response& response, const ButtonOptions& options, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const ImU32 fill = background(response, options);
  if (fill != 0) {
    ImGui::GetWindowDrawList()->AddRectFilled(response.rect.min, response.rect.max, fill, ImGui::GetStyle().FrameRounding);
  }
  if (options.frame && ImGui::GetStyle().FrameBorderSize > 0.0f) {
    ImGui::GetWindowDrawList()->AddRect(response.rect.min, response.rect.max, ImGui::GetColorU32(ImGuiCol_Border),
                                        ImGui::GetStyle().FrameRounding, 0, ImGui::GetStyle().FrameBorderSize);
  }
  ImGui::EndDisabled();
}

ImU32 text_colour(bool weak, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const ImU32 colour = ImGui::GetColorU32(weak ? ImGuiCol_TextDisabled : ImGuiCol_Text);
  ImGui::EndDisabled();
  return colour;
}

// A box or circle of the interactive height followed by the label.
Response marked_row(std::string_view id, std::string_view label_text, const ButtonOptions& options,
                    void (*paint_mark)(ImDrawList&, const Rect&, ImU32)) {
  const std::string shown = text::displayable(label_text);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float box = ImGui::GetFrameHeight();
  const ImVec2 label_size = text_size(shown);
  const float width = box + (shown.empty() ? 0.0f : style.ItemInnerSpacing.x + label_size.x);
  Response response = place({width, box}, id_of(id), options.enabled);
  const Rect mark{response.rect.min, {response.rect.min.x + box, response.rect.min.y + box}};
  ImGui::BeginDisabled(!options.enabled);
  const bool hover_look =
      response.hovered || (options.hover_look_while_held && response.pointer_over && ImGui::IsAnyMouseDown());
  const ImU32 fill = ImGui::GetColorU32(response.held && response.hovered ? ImGuiCol_FrameBgActive
                                        : hover_look                      ? ImGuiCol_FrameBgHovered
                                                                          : ImGuiCol_FrameBg);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(mark.min, mark.max, fill, style.FrameRounding);
  if (paint_mark != nullptr) paint_mark(list, mark, ImGui::GetColorU32(ImGuiCol_CheckMark));
  ImGui::EndDisabled();
  const float text_y = response.rect.min.y + (box - label_size.y) / 2.0f;
  draw_text({mark.max.x + style.ItemInnerSpacing.x, text_y}, text_colour(false, options.enabled), shown);
  return response;
}

void paint_tick(ImDrawList& list, const Rect& box, ImU32 colour) {
  const float pad = std::max(1.0f, box.width() / 6.0f);
  ImGui::RenderCheckMark(&list, {box.min.x + pad, box.min.y + pad}, colour, box.width() - pad * 2.0f);
}

void paint_dot(ImDrawList& list, const Rect& box, ImU32 colour) {
  list.AddCircleFilled(box.centre(), box.width() / 4.0f, colour, 12);
}

uikit::PrimaryHold primary_hold() {
  const ImGuiIO& io = ImGui::GetIO();
  const int primary = ImGuiMouseButton_Left;
  return {.touch = uikit::current().input().pointer_is_touch(),
          .held_before = io.MouseDownDurationPrev[primary],
          .held_now = io.MouseDownDuration[primary],
          .stayed = io.MouseDragMaxDistanceSqr[primary] < drag_threshold * drag_threshold};
}

// The secondary button does not hold the item (a context menu opens on its release),
// so its click is read from the pointer alone: pressed and released over the item,
// never past the drag threshold; a long touch holds the item it stands on. A double
// click counts on its second press.
void secondary_and_double(Response& response, const ImRect& bounds) {
  const ImGuiIO& io = ImGui::GetIO();
  const int secondary = ImGuiMouseButton_Right;
  const bool long_touch = response.held && uikit::long_touch_began(primary_hold());
  response.secondary_clicked = long_touch || (response.hovered && io.MouseReleased[secondary] &&
                                              bounds.Contains(io.MouseClickedPos[secondary]) &&
                                              io.MouseDragMaxDistanceSqr[secondary] < drag_threshold * drag_threshold);
  response.double_clicked = response.hovered && io.MouseDoubleClicked[ImGuiMouseButton_Left];
  const int held_button = io.MouseDown[ImGuiMouseButton_Middle] || io.MouseReleased[ImGuiMouseButton_Middle]
                              ? ImGuiMouseButton_Middle
                              : ImGuiMouseButton_Left;
  if (response.held || response.clicked || response.middle_clicked) response.press_origin = io.MouseClickedPos[held_button];
}

// A drag starts on the first frame past the threshold and stops on the first frame
// without it, whether the button was released or the item lost its press. The frame
// it was last seen dragging is kept in the widget memory while it drags; an item not
// drawn for a frame starts afresh.
void drag_edges(Response& response, unsigned int imgui_id) {
  uikit::Context& context = uikit::current();
  const uikit::WidgetId slot = uikit::WidgetId{imgui_id}.with("brevik::dragging");
  const std::uint64_t* seen = context.memory().get<std::uint64_t>(slot);
  const bool was_dragging = seen != nullptr && *seen + 1 >= context.frame_number();
  response.drag_started = response.dragged && !was_dragging;
  response.drag_stopped = !response.dragged && was_dragging;
  if (response.dragged) {
    context.memory().set(slot, context.frame_number());
  } else if (seen != nullptr) {
    context.memory().remove<std::uint64_t>(slot);
  }
}

// Dear ImGui reports no hover over a disabled item unless asked, so the hover text
// that tells why a control is disabled asks for it.
bool hovered_while_disabled() {
  const bool item_disabled = (ImGui::GetCurrentContext()->LastItemData.InFlags & ImGuiItemFlags_Disabled) != 0;
  return item_disabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
}

}  // namespace

Response interact(const Rect& rect, unsigned int imgui_id, bool allow_overlap) {
  Response response;
  response.rect = rect;
  const ImRect bounds(rect.min, rect.max);
  const ImGuiIO& io = ImGui::GetIO();
  response.pointer_over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                          ImGui::IsMouseHoveringRect(rect.min, rect.max);
  if (response.pointer_over && !controls::disabled()) {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) {
      response.pressed_over = response.pressed_over || io.MouseClicked[button];
      response.released_over = response.released_over || io.MouseReleased[button];
    }
  }
  // An id that did not come from Dear ImGui's id stack (the program's own widget ids)
  // must be kept alive by hand, or a press held past a frame is dropped.
  ImGui::KeepAliveID(imgui_id);
  if (!ImGui::ItemAdd(bounds, imgui_id)) return response;
  ImGuiButtonFlags flags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle |
                           ImGuiButtonFlags_PressedOnClickRelease;
  if (allow_overlap) flags |= ImGuiButtonFlags_AllowItemOverlap;
  const bool pressed = ImGui::ButtonBehavior(bounds, imgui_id, &response.hovered, &response.held, flags);
  if (allow_overlap) ImGui::SetItemAllowOverlap();
  if (pressed) {
    const int button = io.MouseReleased[ImGuiMouseButton_Middle] ? ImGuiMouseButton_Middle : ImGuiMouseButton_Left;
    const bool stayed = io.MouseDragMaxDistanceSqr[button] < drag_threshold * drag_threshold;
    if (button == ImGuiMouseButton_Middle) {
      response.middle_clicked = stayed;
    } else {
      // Without a release the press came from the keyboard.
      response.clicked = !io.MouseReleased[ImGuiMouseButton_Left] || (stayed && !uikit::long_touch_lifted(primary_hold()));
    }
  }
  response.dragged = response.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left, drag_threshold);
  secondary_and_double(response, bounds);
  drag_edges(response, imgui_id);
  return response;
}

ImVec2 secondary_press_position() {
  const bool touch = uikit::current().input().pointer_is_touch();
  return ImGui::GetIO().MouseClickedPos[touch ? ImGuiMouseButton_Left : ImGuiMouseButton_Right];
}

namespace {

// A label that starts with a symbol the font lacks shows that symbol as an icon.
struct ButtonLabel {
  std::optional<icons::Leading> leading;
  std::string shown;  // the text after the icon
  float icon_width = 0.0f;
  ImVec2 size;        // icon and text
};

ButtonLabel button_label(std::string_view label_text) {
  ButtonLabel label;
  label.leading = icons::leading_icon(label_text);
  label.shown = text::displayable(label.leading ? label_text.substr(label.leading->bytes) : label_text);
  label.icon_width = label.leading ? ImGui::GetFontSize() : 0.0f;
  label.size = text_size(label.shown);
  label.size.x += label.icon_width;
  return label;
}

}  // namespace

float button_width(std::string_view label) { return button_label(label).size.x + ImGui::GetStyle().FramePadding.x * 2.0f; }

Response button(std::string_view id, std::string_view label_text, const ButtonOptions& options) {
  const ButtonLabel made = button_label(label_text);
  const std::optional<icons::Leading>& leading = made.leading;
  const std::string& shown = made.shown;
  const std::string shortcut = text::displayable(options.shortcut);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float icon_width = made.icon_width;
  const ImVec2 label_size = made.size;
  const float shortcut_width = shortcut.empty() ? 0.0f : style.ItemSpacing.x * 2.0f + text_size(shortcut).x;
  float width = label_size.x + style.FramePadding.x * 2.0f + shortcut_width;
  if (options.fill_width) width = std::max(width, ImGui::GetContentRegionAvail().x);
  if (options.width > 0.0f) width = options.width;
  const float height = row_height(options);
  Response response = place({width, height}, id_of(id), options.enabled);
  paint_background(response, options, options.enabled);
  const float text_y = response.rect.min.y + (height - label_size.y) / 2.0f;
  const bool from_left = options.fill_width || options.width > 0.0f || !shortcut.empty();
  const float left = response.rect.min.x + (from_left ? style.FramePadding.x : (width - label_size.x) / 2.0f);
  const bool on_selection = options.selected && !response.hovered && options.enabled;
  // Selected items carry the text colour that reads best on the selection fill.
  const ImU32 colour = on_selection ? text_on_fill(ImGuiCol_Header) : text_colour(options.weak, options.enabled);
  ImGui::PushClipRect(response.rect.min, response.rect.max, true);
  if (leading) {
    const Rect square{{left, text_y}, {left + icon_width, text_y + label_size.y}};
    icons::paint(*ImGui::GetWindowDrawList(), square.shrunk(1.0f), leading->icon, colour);
  }
  draw_text({left + icon_width, text_y}, colour, shown);
  ImGui::PopClipRect();
  if (!shortcut.empty()) {
    const float right = response.rect.max.x - style.FramePadding.x - text_size(shortcut).x;
    draw_text({right, text_y}, text_colour(true, options.enabled), shortcut);
  }
  return response;
}

Response icon_button(std::string_view id, std::string_view glyph, const ButtonOptions& options) {
  const float side = row_height(options);
  Response response = place({side, side}, id_of(id), options.enabled);
  paint_background(response, options, options.enabled);
  icons::paint_glyph(*ImGui::GetWindowDrawList(), response.rect, glyph, text_colour(options.weak, options.enabled));
  return response;
}

Response checkbox(std::string_view id, std::string_view label_text, bool ticked, const ButtonOptions& options) {
  return marked_row(id, label_text, options, ticked ? paint_tick : nullptr);
}

Response radio(std::string_view id, std::string_view label_text, bool selected, const ButtonOptions& options) {
  return marked_row(id, label_text, options, selected ? paint_dot : nullptr);
}

void label(std::string_view text_to_show, bool weak) {
  const std::string shown = text::displayable(text_to_show);
  if (weak) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  if (weak) ImGui::PopStyleColor();
}

namespace {

accent::Rgba rgba_of(const ImVec4& colour) {
  const auto byte = [](float channel) { return tamsel::saturate_cast<std::uint8_t>(channel * 255.0f + 0.5f); };
  return {byte(colour.x), byte(colour.y), byte(colour.z), byte(colour.w)};
}

}  // namespace

ImU32 text_on_fill(int style_colour) { return accent::text_on(rgba_of(ImGui::GetStyleColorVec4(style_colour))).packed(); }

ImU32 readable_text(ImU32 colour) {
  // WCAG AA for text of normal size.
  constexpr float minimum_contrast = 4.5f;
  const accent::Rgba text = rgba_of(ImGui::ColorConvertU32ToFloat4(colour));
  return accent::readable_on(text, rgba_of(ImGui::GetStyleColorVec4(ImGuiCol_WindowBg)), minimum_contrast).packed();
}

Response last_item() {
  Response response;
  response.rect = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
  response.hovered = ImGui::IsItemHovered();
  response.pointer_over = ImGui::IsMouseHoveringRect(response.rect.min, response.rect.max);
  return response;
}

void hover_text(const Response& response, std::string_view text_to_show) {
  // A press on the item puts its hover text away until the pointer leaves it: the
  // text would cover what the press opened, and stay there on an idle screen.
  auto& memory = uikit::current().memory();
  const uikit::WidgetId slot = uikit::WidgetId::of("brevik::widgets::hover text put away");
  const ImGuiID item = ImGui::GetItemID();
  const ImGuiID* put_away = memory.get<ImGuiID>(slot);
  const bool away = put_away != nullptr && *put_away == item;
  if (response.pressed_over || response.held) {
    memory.set(slot, item);
    return;
  }
  if (away && !response.pointer_over) memory.remove<ImGuiID>(slot);
  if (away || !(response.hovered || hovered_while_disabled()) || text_to_show.empty()) return;
  const std::string shown = text::displayable(text_to_show);
  // The text of a disabled item says why it is disabled, so it is shown at full
  // strength rather than dimmed with the item.
  const bool dimmed = controls::disabled();
  if (dimmed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetCurrentContext()->DisabledAlphaBackup);
  ImGui::BeginTooltip();
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::EndTooltip();
  if (dimmed) ImGui::PopStyleVar();
}

void vertical_separator() {
  const float height = ImGui::GetFrameHeight();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::ItemSize(ImVec2{1.0f, height});
  ImGui::GetWindowDrawList()->AddLine({start.x, start.y + 2.0f}, {start.x, start.y + height - 2.0f},
                                      ImGui::GetColorU32(ImGuiCol_Separator));
}

}  // namespace brevik::widgets
