#pragma once
// A combo box: a framed box showing its own closed text that opens a list of entries
// under it; the entry equal to the current value is shown selected. A combo repeated
// per row is salted by the caller (`id.with(row)`), so each row's list is its own.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "uikit/widget_id.hpp"

namespace brevik::controls {

struct ComboOptions {
  float width = -1.0f;  // above 0: exactly this wide; else Dear ImGui's item width
  std::optional<std::size_t> selected = {};  // the entry shown selected in the list
};

// The width at which each entry shows whole in the closed box (the widest entry, the
// frame's padding and the arrow), and at least `at_least`.
float fitting_width(std::span<const std::string> entries, float at_least = 0.0f);

// The entry picked in this frame, by index; nothing changes by itself.
std::optional<std::size_t> combo(uikit::WidgetId id, std::string_view closed_text, std::span<const std::string> entries,
                                 const ComboOptions& options = {});

}  // namespace brevik::controls
