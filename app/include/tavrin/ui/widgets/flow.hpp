#pragma once
// A row of controls that flows left to right and goes on in a new line where the
// next control would not fit: the strip, the song toolbar, the inspector's rows and
// the Live panel lay themselves out so, and a narrow panel cuts none of them off.
// Each control is announced with its width just before it is drawn; a control that
// does not fit starts the next line at the row's left edge. A wide row stays on one
// line.

#include <string_view>

#include "brevik/widgets.hpp"

namespace tavrin::ui::widgets {

class Flow {
 public:
  // The row ends where a row of the current window ends (brevik/controls/wrap.hpp):
  // at the visible width of a panel, nowhere in a menu that grows to hold it.
  Flow();
  // The row ends at the screen x `right`.
  explicit Flow(float right);
  // A row that already holds the item drawn last (a caller's control before a
  // shared piece of the row): the first control announced may stay beside it.
  static Flow after_last_item();

  // Before each control: the first starts the row; a later one stays on the line
  // when `width` fits the room left in it.
  void next(float width);
  // Before a label that names the control after it, `following` wide: the two stay
  // on one line, so a label never ends a line apart from what it names.
  void next_with(float width, float following);

  // The width of a framed control showing the text (a button).
  static float framed(std::string_view text);
  // The width of the text as a label.
  static float plain(std::string_view text);
  // The width of a control given `width`: exactly that above 0, else Dear ImGui's
  // item width, as the shell's drags, sliders and combo boxes take it.
  static float sized(float width);

 private:
  float right_;
  bool first_ = true;
};

// A plain text in the row, with its hover text when there is one; a label that names
// the control after it is kept with that control, `following` wide (0: a label on
// its own).
void label(Flow& flow, std::string_view text, std::string_view help = {}, float following = 0.0f);

// A button of its label's width in the row.
brevik::widgets::Response button(Flow& flow, std::string_view id, std::string_view label,
                                 const brevik::widgets::ButtonOptions& options = {});

}  // namespace tavrin::ui::widgets
