#pragma once
// Drag and drop of the program's own values: a source offers a typed payload when its
// drag starts, and a target takes it when the pointer is released over it, only when
// both the payload's type name and its C++ type are the ones the target asks for. The
// payload lives in the widget memory (any value, not only plain bytes) and is dropped
// on the first frame with no pointer button held.

#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "brevik/rect.hpp"
#include "brevik/widgets.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls::drag_drop {

struct Payload {
  uikit::WidgetId type;
  std::any value;
  std::string label;  // shown beside the pointer while dragged
};

// The payload being dragged; none when nothing is (a stale one is forgotten here).
const Payload* current();
void offer(Payload payload);
// Shows the dragged payload's label beside the pointer.
void show_dragged();
// The payload released over `area` in this frame, forgotten once taken.
std::optional<Payload> take_released(const Rect& area, uikit::WidgetId type);

// Called every frame by the source item with its response: its drag start offers the
// value; while it drags, the label follows the pointer.
template <typename T>
void source(const widgets::Response& response, std::string_view type, T value, std::string_view label) {
  if (response.drag_started) offer({uikit::WidgetId::of(type), std::any(std::move(value)), std::string(label)});
  if (response.dragged) show_dragged();
}

// The dragged value while the pointer is over `area`, when it has the type asked for
// (a target lights up while a drop would be taken).
template <typename T>
const T* hovering(const Rect& area, std::string_view type) {
  const Payload* payload = current();
  if (payload == nullptr || payload->type != uikit::WidgetId::of(type) || !area.contains(ImGui::GetIO().MousePos)) {
    return nullptr;
  }
  return std::any_cast<T>(&payload->value);
}

// The value dropped on `area` in this frame, when it has the type asked for.
template <typename T>
std::optional<T> target(const Rect& area, std::string_view type) {
  if (hovering<T>(area, type) == nullptr) return std::nullopt;
  std::optional<Payload> taken = take_released(area, uikit::WidgetId::of(type));
  if (!taken) return std::nullopt;
  return std::any_cast<T>(std::move(taken->value));
}

}  // namespace brevik::controls::drag_drop
