#pragma once
// The width of a framed `widgets::button` showing the label, leading icon included:
// what a row lays out before the button, or what a button that shows one of several
// labels keeps, so that whatever follows it stays in place.

#include <string_view>

namespace brevik::widgets {

float button_width(std::string_view label);

}  // namespace brevik::widgets
