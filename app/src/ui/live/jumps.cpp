/*
 * Lists the jumps of the song now playing as buttons and triggers the clicked one. Without a
 * playing song, a jump list or any entries, a grey note is drawn instead.
 */
#include "tavrin/ui/live/live.hpp"

#include "button_row.hpp"

namespace tavrin::ui::live {

namespace {

// "» {target}", or the jump's place in the list when it names no target.
std::string jump_label(const ostrel::track::multisong::Jump& jump, std::size_t index) {
  return "\u00bb " + (jump.target.empty() ? std::to_string(index) : jump.target);
}

}  // namespace

void jumps(App& app) {
  row_heading("Jumps", "Take a jump now instead of waiting for the song to end");
  const std::optional<std::string> playing = app.current_song_name();
  const auto list = playing ? app.model().jumps_of(*playing) : std::nullopt;
  if (!list) {
    grey_note("nothing playing");
    return;
  }
  if (list->empty()) {
    grey_note("the running song has no jumps");
    return;
  }
  std::vector<RowButton> buttons;
  for (std::size_t index = 0; index < list->size(); ++index) {
    // The id uses the index because targets may repeat or be empty. Buttons are built in list
    // order, so the clicked index is also the jump's index.
    buttons.push_back({"live-jump " + std::to_string(index), jump_label((*list)[index], index)});
  }
  const std::optional<std::size_t> clicked =
      button_row(buttons, "Jump now, with the same seam and skip an automatic jump would take");
  if (clicked) app.trigger_jump(*clicked);
}

}  // namespace tavrin::ui::live
