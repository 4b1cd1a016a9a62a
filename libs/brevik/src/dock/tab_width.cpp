/*
 * Turns a tab width rule into a width, where none leaves the width to the tab's title, and builds
 * the memory key for a container's trailing width.
 */
#include "brevik/dock/tab_width.hpp"

#include <algorithm>
#include <cmath>

#include "tamsel/overloaded.hpp"

namespace brevik::dock {

std::optional<float> TabWidth::of(std::optional<float> available, std::size_t count, float spacing) const {
  return std::visit(tamsel::Overloaded{
                        [](Natural) -> std::optional<float> { return std::nullopt; },
                        [](Fixed fixed) -> std::optional<float> { return fixed.width; },
                        [&](Shared shared) -> std::optional<float> {
                          if (!available) return std::nullopt;
                          // At least 1, so an empty container does not divide by zero.
                          const auto n = static_cast<float>(std::clamp<std::size_t>(count, 1, 65535));
                          // The gaps come off first: 400 for 4 tabs with a spacing of 8 gives (400
                          // - 24) / 4 = 94.
                          const float width = (*available - (n - 1.0f) * spacing) / n;
                          // A bound that is not a number gives way to the other one.
                          const float a = std::isnan(shared.a) ? shared.b : shared.a;
                          const float b = std::isnan(shared.b) ? shared.a : shared.b;
                          // The bounds may come in either order; `std::clamp` needs the lower one
                          // first.
                          return std::clamp(width, std::min(a, b), std::max(a, b));
                        },
                    },
                    rule_);
}

uikit::WidgetId trailing(std::uint64_t tile) { return uikit::WidgetId::of("brevik::trailing").with(tile); }

}  // namespace brevik::dock
