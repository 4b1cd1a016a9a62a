#pragma once
// A wrapping row of buttons, one per label, each under its own id: two buttons with
// one label (two jumps to the same song) stay apart.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::ui::live {

struct RowButton {
  std::string id;
  std::string label;
};

// The index of the button clicked in this frame.
std::optional<std::size_t> button_row(const std::vector<RowButton>& buttons, std::string_view hover);

// A note in the panel's grey, for an empty row.
void grey_note(std::string_view text);

// A heading label with its hover text, after a separator.
void row_heading(std::string_view title, std::string_view hover);

}  // namespace tavrin::ui::live
