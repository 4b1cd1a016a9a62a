/*
 * Draws one button per motif and fires the clicked one by name, or shows a note when there are no
 * motifs.
 */
#include "tavrin/ui/live/live.hpp"

#include "button_row.hpp"

namespace tavrin::ui::live {

void stingers(App& app) {
  row_heading("Stingers", "Fire a motif once over the running music, quantized to the next bar");
  if (app.model().motifs.empty()) {
    grey_note("no motifs yet");
    return;
  }
  std::vector<RowButton> buttons;
  // Filled in step with `buttons`, so a clicked index finds its motif's name.
  std::vector<std::string> names;
  for (const auto& [name, notes] : app.model().motifs) {
    buttons.push_back({"live-stinger " + name, "\u26a1 " + name});
    names.push_back(name);
  }
  if (const std::optional<std::size_t> clicked = button_row(buttons, {})) app.trigger_stinger(names[*clicked]);
}

}  // namespace tavrin::ui::live
