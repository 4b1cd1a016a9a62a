/*
 * Builds the two kinds of name row, for params and for snapshots, each as one fill_field call
 * whose lambda adds the buttons. The caller gets the field's response paired with what the buttons
 * reported and acts on both; nothing here changes the app.
 */
#include <imgui.h>

#include "brevik/widgets.hpp"
#include "tavrin/ui/params/params.hpp"
#include "tavrin/ui/widgets/fill_field.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::params {

namespace {

// "» a, b": the layers whose volume follows the param.
std::string driven_text(std::span<const std::string> layers) {
  // The caller tests for an empty list first, since that would leave the bare mark.
  std::string text = "\u00bb ";
  for (std::size_t index = 0; index < layers.size(); ++index) text += (index == 0 ? "" : ", ") + layers[index];
  return text;
}

void grey_label_at(widgets::FromRight& row, const std::string& text, std::string_view hover) {
  // The row has to know the label's width before it is drawn, so the text is measured here.
  row.place(ImGui::CalcTextSize(text.c_str()).x);
  widgets::hover_label(text, hover, IM_COL32(120, 120, 120, 255));
}

}  // namespace

std::pair<brevik::field::Response, bool> param_row(const brevik::field::Field& name,
                                                   std::span<const std::string> driven_layers) {
  return widgets::fill_field(name, [&](widgets::FromRight& row) {
    const bool remove = row.button("remove", "\u00d7").clicked;
    // A param that drives no layer takes no room for a label, only for its button.
    if (!driven_layers.empty()) {
      grey_label_at(row, driven_text(driven_layers), "Layers whose volume this parameter drives");
    }
    return remove;
  });
}

std::pair<brevik::field::Response, SnapshotButtons> snapshot_row(const brevik::field::Field& name) {
  return widgets::fill_field(name, [](widgets::FromRight& row) {
    SnapshotButtons buttons;
    buttons.remove = row.button("remove", "\u00d7").clicked;
    const brevik::widgets::Response overwrite = row.button("overwrite", "\u2b07");
    brevik::widgets::hover_text(overwrite, "Overwrite this snapshot with the current param values");
    buttons.overwrite = overwrite.clicked;
    return buttons;
  });
}

}  // namespace tavrin::ui::params
