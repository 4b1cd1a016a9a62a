#include "brevik/dock/dock.hpp"

namespace brevik::dock {

void set_shares(tiles::Layout& layout, TileId linear, std::span<const std::pair<TileId, float>> shares) {
  if (layout.get_as<tiles::Linear>(linear) == nullptr) return;
  for (const auto& [child, share] : shares) layout.set_share(linear, child, share);
}

}  // namespace brevik::dock
