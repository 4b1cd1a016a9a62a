#include "brevik/controls/slider.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "brevik/accent/accent.hpp"
#include "brevik/controls/number_field.hpp"
#include "brevik/controls/wrap.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "typed.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

namespace {

using detail::Kind;


Range range_of(const SliderOptions& options) {
  return {std::min(options.min, options.max), std::max(options.min, options.max)};
}

// What a typed number is clamped to: the track, unless live values are kept.
Range typed_range(const SliderOptions& options) { return options.keep_typed_outside ? Range{} : range_of(options); }

// The smallest step a logarithmic track that reaches 0 resolves near 0: the last
// digit its value shows.
double near_zero_step(const SliderOptions& options) {
  return std::pow(10.0, -std::clamp(options.format.decimals, 0, 9));
}

// The track's coordinate of a value: the value itself on a linear track; on a
// logarithmic one its logarithm, mirrored for a range below 0, and for a range that
// touches or crosses 0 a logarithm that turns linear within a step of 0 and keeps
// the value's sign, so 0 and both signs have their place.
double track_coordinate(double value, const SliderOptions& options) {
  if (options.scale == SliderScale::Linear) return value;
  value = range_of(options).clamp(value);
  if (options.min > 0.0 && options.max > 0.0) return std::log(value);
  if (options.min < 0.0 && options.max < 0.0) return -std::log(-value);
  return std::copysign(std::log1p(std::fabs(value) / near_zero_step(options)), value);
}

double value_at_coordinate(double coordinate, const SliderOptions& options) {
  if (options.scale == SliderScale::Linear) return coordinate;
  if (options.min > 0.0 && options.max > 0.0) return std::exp(coordinate);
  if (options.min < 0.0 && options.max < 0.0) return -std::exp(-coordinate);
  return std::copysign(std::expm1(std::fabs(coordinate)) * near_zero_step(options), coordinate);
}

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
  const ImVec2 grab_min{left, rect.min.y + 2.0f};
  const ImVec2 grab_max{left + grab, rect.max.y - 2.0f};
  const ImU32 grab_fill = ImGui::GetColorU32(response.held ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab);
  list.AddRectFilled(grab_min, grab_max, grab_fill, style.GrabRounding);
  if (text.empty()) return;
  const std::string displayed = text::displayable(text);
  const ImVec2 size = ImGui::CalcTextSize(displayed.c_str());
  const ImVec2 at{rect.min.x + std::max(style.FramePadding.x, (rect.width() - size.x) / 2.0f),
                  rect.min.y + (rect.height() - size.y) / 2.0f};
  // The value reads whole: in the text colour on the track, and again, over the
  // handle, in the colour that reads on the handle.
  const accent::Rgba grab_colour = accent::Rgba::unpacked(grab_fill);
  accent::Rgba under = accent::blend(accent::Rgba::unpacked(fill), grab_colour, static_cast<float>(grab_colour.a) / 255.0f);
  under.a = 255;
  const auto text_in = [&](ImVec2 min, ImVec2 max, ImU32 colour) {
    list.PushClipRect(min, max, true);
    list.AddText(at, colour, displayed.c_str());
    list.PopClipRect();
  };
  text_in(rect.min, rect.max, ImGui::GetColorU32(ImGuiCol_Text));
  text_in(grab_min, grab_max, accent::text_on(under).packed());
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

// The value a press found. A press moves the value to the pointer, so the second
// press of a double click, which opens the text box, puts that value back first: the
// box opens on the value as it was and the double click leaves no change behind.
struct ValueBeforePress {
  double value = 0.0;
};

void remember_value_before_press(uikit::WidgetId id, double value) {
  uikit::current().memory().set(id, ValueBeforePress{value});
}

// Until when the last click on a track may still become a double click.
struct DoubleClickWindow {
  double until = 0.0;
};

const uikit::WidgetId double_click_window_id = uikit::WidgetId::of("brevik slider double click window");

void open_double_click_window() {
  uikit::current().memory().set(double_click_window_id,
                                DoubleClickWindow{ImGui::GetTime() + ImGui::GetIO().MouseDoubleClickTime});
}

void restore_value_before_press(uikit::WidgetId id, double& value, Edit& edit) {
  uikit::WidgetMemory& memory = uikit::current().memory();
  if (const ValueBeforePress* before = memory.get<ValueBeforePress>(id); before != nullptr && before->value != value) {
    value = before->value;
    edit.changed = true;
  }
  memory.remove<ValueBeforePress>(id);
}

Edit track(uikit::WidgetId id, double& value, const SliderOptions& options, Kind kind, float width) {
  if (const std::optional<Edit> typed = detail::typed_edit(id, value, width, typed_range(options), kind)) return *typed;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 size{width, ImGui::GetFrameHeight()};
  ImGui::ItemSize(size, ImGui::GetStyle().FramePadding.y);
  const widgets::Response response = widgets::interact({start, {start.x + size.x, start.y + size.y}}, id.value);
  paint_track(response, slider_fraction(value, options),
              options.value_text ? shown(value, options.format) : std::string());
  if (detail::wants_typing(response)) {
    Edit edit{.active = true};
    if (response.double_clicked) {
      restore_value_before_press(id, value, edit);
      uikit::current().memory().remove<DoubleClickWindow>(double_click_window_id);
    }
    detail::start_typing(id);
    return edit;
  }
  if (response.pressed_over) remember_value_before_press(id, value);
  // The release of a press ends the edit.
  Edit edit{.ended = response.clicked || response.drag_stopped};
  follow_pointer(response, value, options, kind, edit);
  if (response.clicked && !response.drag_stopped) open_double_click_window();
  return edit;
}

Edit merged(Edit first, const Edit& second) {
  first.changed = first.changed || second.changed;
  first.ended = first.ended || second.ended;
  first.active = first.active || second.active;
  return first;
}

template <typename T>
Edit slider_as(uikit::WidgetId id, T& value, const SliderOptions& given) {
  const Kind kind = detail::kind_of<T>();
  // Whole values show no decimals, and a logarithmic track near 0 steps by 1.
  SliderOptions options = given;
  if (kind.whole) options.format.decimals = 0;
  const float width = detail::item_width(options.width);
  Edit edit = detail::edit_as(value, [&](double& number) { return track(id, number, options, kind, width); });
  // The field and the label stay beside the track while the row has room for them,
  // and go on in the next line in a narrow panel.
  const float inner = ImGui::GetStyle().ItemInnerSpacing.x;
  if (options.value_field) {
    same_line_if_room(detail::item_width(options.field_width), 0.0f, inner);
    edit = merged(edit, number_field(id.with("field"), value,
                                     {typed_range(options), options.format, options.field_width}));
  }
  if (!options.label.empty()) {
    const std::string shown = text::displayable(options.label);
    same_line_if_room(ImGui::CalcTextSize(shown.c_str()).x, 0.0f, inner);
    widgets::label(options.label);
  }
  return edit;
}

}  // namespace

double slider_fraction(double value, const SliderOptions& options) {
  const double low = track_coordinate(options.min, options);
  const double span = track_coordinate(options.max, options) - low;
  if (!std::isfinite(value) || !std::isfinite(span) || span == 0.0) return 0.0;
  return std::clamp((track_coordinate(value, options) - low) / span, 0.0, 1.0);
}

double slider_value(double fraction, const SliderOptions& options) {
  fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  if (fraction == 0.0) return options.min;
  if (fraction == 1.0) return options.max;
  const double low = track_coordinate(options.min, options);
  const double high = track_coordinate(options.max, options);
  return range_of(options).clamp(value_at_coordinate(low + fraction * (high - low), options));
}

Edit slider(uikit::WidgetId id, float& value, const SliderOptions& options) { return slider_as(id, value, options); }
Edit slider(uikit::WidgetId id, int& value, const SliderOptions& options) { return slider_as(id, value, options); }

bool slider_click_may_become_double() {
  if (!uikit::has_current()) return false;
  const DoubleClickWindow* window = uikit::current().memory().get<DoubleClickWindow>(double_click_window_id);
  return window != nullptr && ImGui::GetTime() < window->until;
}

}  // namespace brevik::controls
