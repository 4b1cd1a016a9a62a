#pragma once
// A one-line text field that fills its row next to a few widgets of the caller: the
// caller's widgets are placed from the row's right edge leftwards, and the field
// reaches from the left edge to them, stretching as the panel is resized. The text
// belongs to the caller; the field keeps nothing of its own.
//
// The field follows the rules of every text field (brevik/field.hpp): its id names
// the document and the item, text it cannot hold makes it read-only, and the frame's
// `brevik::field::release_on_change` lets go of it when the edited item changes.

#include "brevik/field.hpp"
#include "brevik/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace tavrin::ui::widgets {

// Places widgets from the right end of a row leftwards.
class FromRight {
 public:
  FromRight(float left, float right, float top) : left_(left), right_(right), top_(top) {}

  // Moves the cursor to the next `width` at the right end of what is left, keeping
  // the item spacing free before it.
  void place(float width);
  // A button of its label's width at the right end of what is left.
  brevik::widgets::Response button(std::string_view id, std::string_view label,
                                   const brevik::widgets::ButtonOptions& options = {});
  // Where the room left of the placed widgets (and their spacing) ends.
  float edge() const { return right_; }
  float left() const { return left_; }

 private:
  float left_;
  float right_;
  float top_;
};

// One row: `beside(FromRight&)` draws the caller's widgets at the right, then the field
// takes the rest. Returns the field's response and what `beside` returned.
template <typename Beside>
auto fill_field(const brevik::field::Field& field, Beside&& beside) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  FromRight row(start.x, start.x + ImGui::GetContentRegionAvail().x, start.y);
  auto result = std::forward<Beside>(beside)(row);
  ImGui::SetCursorScreenPos(start);
  brevik::field::Field filling = field;
  filling.width = std::max(row.edge() - row.left(), 0.0f);
  const brevik::field::Response response = brevik::field::text_field(filling);
  return std::pair{response, std::move(result)};
}

}  // namespace tavrin::ui::widgets
