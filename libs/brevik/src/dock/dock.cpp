/*
 * Records where a container stands in its row or column, and later makes an empty tab container at
 * that same spot. The record from `beside` names a neighbour rather than a position, so
 * `rebuild_home` can still use it after other tiles have moved, as long as that neighbour exists.
 * `set_shares` puts stored shares back on a linear container.
 */
#include "brevik/dock/dock.hpp"

#include <algorithm>

namespace brevik::dock {

// None when the parent is not linear or holds no other child. The child before is preferred as
// neighbour: in {A, B, C}, B gives A with `after` true, while A, having none before it, gives B
// with `after` false.
std::optional<Home::Beside> beside(const tiles::Layout& layout, TileId container) {
  const auto line = layout.parent_of(container);
  const tiles::Linear* linear = line ? layout.get_as<tiles::Linear>(*line) : nullptr;
  if (linear == nullptr || linear->children.size() < 2) return std::nullopt;
  const auto place = static_cast<std::size_t>(std::ranges::find(linear->children, container) - linear->children.begin());
  const bool after = place > 0;
  const TileId neighbour = linear->children[after ? place - 1 : place + 1];
  return Home::Beside{neighbour, linear->direction, after, linear->share_of(container), linear->share_of(neighbour)};
}

std::optional<TileId> rebuild_home(tiles::Layout& layout, const Home::Beside& beside) {
  if (!layout.contains(beside.neighbour)) return std::nullopt;
  const TileId home = layout.insert_tabs({});
  const auto line = layout.parent_of(beside.neighbour);
  const tiles::Linear* linear = line ? layout.get_as<tiles::Linear>(*line) : nullptr;
  if (linear != nullptr && linear->direction == beside.direction) {
    // If the container had share 1 to the neighbour's 2 and the neighbour now has 4, the new home
    // gets 4 * 1 / 2 = 2.
    const auto place = static_cast<std::size_t>(std::ranges::find(linear->children, beside.neighbour) - linear->children.begin());
    // Its share keeps the proportion it had to the neighbour.
    const float share = beside.neighbour_share > 0.0f
                            ? linear->share_of(beside.neighbour) * beside.share / beside.neighbour_share
                            : beside.share;
    layout.insert_child(*line, beside.after ? place + 1 : place, home);
    layout.set_share(*line, home, share);
    return home;
  }
  // The neighbour no longer sits in a line of that direction, so a new split takes its place and
  // holds both, in the recorded order and with the recorded shares.
  const TileId split = layout.insert_linear(beside.direction, {});
  layout.replace(beside.neighbour, split);
  layout.append_child(split, beside.after ? beside.neighbour : home);
  layout.append_child(split, beside.after ? home : beside.neighbour);
  layout.set_share(split, home, beside.share);
  layout.set_share(split, beside.neighbour, beside.neighbour_share);
  return home;
}

void set_shares(tiles::Layout& layout, TileId linear, std::span<const std::pair<TileId, float>> shares) {
  if (layout.get_as<tiles::Linear>(linear) == nullptr) return;
  for (const auto& [child, share] : shares) layout.set_share(linear, child, share);
}

}  // namespace brevik::dock
