#include "brevik/controls/slider.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "brevik/controls/number_field.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "typed.hpp"

namespace brevik::controls {

namespace {

using detail::Kind;

bool logarithmic(const SliderOptions& options) {
  return options.scale == SliderScale::Logarithmic && options.min > 0.0 && options.max > options.min;
}

Range range_of(const SliderOptions& options) {
  return {std::min(options.min, options.max), std::max(options.min, options.max)};
}

// What a typed number is clamped to: the track, unless live values are kept.
Range typed_range(const SliderOptions& options) { return options.keep_typed_outside ? Range{} : range_of(options); }

float grab_width(float track_width) { return std::min(std::max(ImGui::GetStyle().GrabMinSize, 10.0f), track_width); }

void paint_track(const widgets::Response& response, double fraction, const std::string& text) {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const Rect& rect = response.rect;
  const ImU32 fill = ImGui::GetColorU32(response.held    ? ImGuiCol_FrameBgActive
                                        : response.hovered ? ImGuiCol_FrameBgHovered
                                                           : ImGuiCol_FrameBg);
  list.AddRectFilled(rect.min, rect.max, fill, style.FrameRounding);
  const float grab = grab_width(rect.width() - 4.0f);
  const float left = rect.min.x + 2.0f + static_cast<float>(fraction) * (rect.width() - 4.0f - grab);
  list.AddRectFilled({left, rect.min.y + 2.0f}, {left + grab, rect.max.y - 2.0f},
                     ImGui::GetColorU32(response.held ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab),
                     style.GrabRounding);
  if (text.empty()) return;
  const std::string displayed = text::displayable(text);
  const ImVec2 size = ImGui::CalcTextSize(displayed.c_str());
  ImGui::PushClipRect(rect.min, rect.max, true);
  list.AddText({rect.min.x + std::max(style.FramePadding.x, (rect.width() - size.x) / 2.0f),
                rect.min.y + (rect.height() - size.y) / 2.0f},
               ImGui::GetColorU32(ImGuiCol_Text), displayed.c_str());
  ImGui::PopClipRect();
}

// While held, the value is the one under the pointer (its handle centred there).
void follow_pointer(const widgets::Response& response, double& value, const SliderOptions& options, Kind kind,
                    Edit& edit) {
  edit.active = response.held;
  if (!response.held) return;
  const float grab = grab_width(response.rect.width() - 4.0f);
  const float travel = response.rect.width() - 4.0f - grab;
  if (travel <= 0.0f) return;
  const float pointer = ImGui::GetIO().MousePos.x - (response.rect.min.x + 2.0f + grab / 2.0f);
  const double at = detail::fitted(range_of(options).clamp(slider_value(pointer / travel, options)), kind);
  if (at == value) return;
  value = at;
  edit.changed = true;
}

Edit track(uikit::WidgetId id, double& value, const SliderOptions& options, Kind kind, float width) {
  if (const std::optional<Edit> typed = detail::typed_edit(id, value, width, typed_range(options), kind)) return *typed;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 size{width, ImGui::GetFrameHeight()};
  ImGui::ItemSize(size, ImGui::GetStyle().FramePadding.y);
  const widgets::Response response = widgets::interact({start, {start.x + size.x, start.y + size.y}}, id.value);
  NumberFormat format = options.format;
  if (kind.whole) format.decimals = 0;
  paint_track(response, slider_fraction(value, options), options.value_text ? shown(value, format) : std::string());
  if (detail::wants_typing(response)) {
    detail::start_typing(id);
    return {.active = true};
  }
  // The release of a press ends the edit.
  Edit edit{.ended = response.clicked || response.drag_stopped};
  follow_pointer(response, value, options, kind, edit);
  return edit;
}

Edit merged(Edit first, const Edit& second) {
  first.changed = first.changed || second.changed;
  first.ended = first.ended || second.ended;
  first.active = first.active || second.active;
  return first;
}

template <typename T>
Edit slider_as(uikit::WidgetId id, T& value, const SliderOptions& options) {
  const Kind kind = detail::kind_of<T>();
  const float width = detail::item_width(options.width);
  Edit edit = detail::edit_as(value, [&](double& number) { return track(id, number, options, kind, width); });
  if (options.value_field) {
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    edit = merged(edit, number_field(id.with("field"), value,
                                     {typed_range(options), options.format, options.field_width}));
  }
  if (!options.label.empty()) {
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    widgets::label(options.label);
  }
  return edit;
}

}  // namespace

double slider_fraction(double value, const SliderOptions& options) {
  if (!std::isfinite(value) || options.max == options.min) return 0.0;
  double fraction = 0.0;
  if (logarithmic(options)) {
    fraction = value <= options.min ? 0.0 : std::log(value / options.min) / std::log(options.max / options.min);
  } else {
    fraction = (value - options.min) / (options.max - options.min);
  }
  return std::clamp(fraction, 0.0, 1.0);
}

double slider_value(double fraction, const SliderOptions& options) {
  fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  if (fraction == 1.0) return options.max;
  if (logarithmic(options)) return options.min * std::pow(options.max / options.min, fraction);
  return options.min + fraction * (options.max - options.min);
}

Edit slider(uikit::WidgetId id, float& value, const SliderOptions& options) { return slider_as(id, value, options); }
Edit slider(uikit::WidgetId id, int& value, const SliderOptions& options) { return slider_as(id, value, options); }

}  // namespace brevik::controls
