#pragma once
// Finding a control's text by the label it follows on a row: the first drawing of
// the text right of the anchor and level with it.

#include <cmath>
#include <optional>
#include <string_view>

#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {

inline std::optional<Rect> text_beside(const ImDrawData& data, std::string_view anchor, std::string_view text) {
  const auto left = find_text(data, anchor);
  if (!left) return std::nullopt;
  const std::size_t count = count_text(data, text);
  for (std::size_t index = 0; index < count; ++index) {
    const auto found = find_text(data, text, index);
    if (found->min.x > left->max.x && std::abs(found->centre().y - left->centre().y) < 4.0f) return found;
  }
  return std::nullopt;
}

}  // namespace tavrin::test
