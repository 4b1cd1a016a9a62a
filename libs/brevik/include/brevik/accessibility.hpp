#pragma once
// What a control is to someone who cannot see it: its role, its label, its state or
// value. Widgets describe themselves as they are drawn; the frame's descriptions are
// read after it, in drawing order, by whatever speaks or checks them.

#include "brevik/rect.hpp"
#include "brevik/widgets.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace brevik::accessibility {

enum class Role { Button, Slider, TextField };

struct Description {
  Role role = Role::Button;
  std::string label;
  bool selected = false;  // a button's state
  double value = 0.0;     // a slider's value
  Rect rect;

  bool operator==(const Description&) const = default;
};

// The descriptions of this frame, each of the control that gave the response.
// A plain button.
void announce_button(const widgets::Response& response, std::string_view label);
// A toggle: a button that is selected while `on`.
void announce_toggle(const widgets::Response& response, bool on, std::string_view label);
// A slider showing `value`.
void announce_slider(const widgets::Response& response, double value, std::string_view label);
// A field the user types text into.
void announce_text_field(const widgets::Response& response, std::string_view label);

// The descriptions of the current (or last drawn) frame.
const std::vector<Description>& described();

}  // namespace brevik::accessibility
