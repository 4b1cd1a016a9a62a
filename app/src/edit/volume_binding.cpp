/*
 * Moves a layer's volume into its parameter binding and back: binding at volume 0.5 gives scale
 * 0.5 and volume 1, and unbinding restores 0.5.
 */
#include "tavrin/edit/volume_binding.hpp"

#include <cmath>

namespace tavrin::editing {

void bind_volume(ostrel::track::multisong::Layer& layer, const std::optional<std::string>& param) {
  auto& binding = layer.volume_param;
  if (!param) {
    if (binding) layer.volume = std::isfinite(binding->scale) ? binding->scale : 1.0f;
    binding.reset();
    return;
  }
  // Switching parameters keeps the existing scale.
  if (binding) {
    binding->param = *param;
    return;
  }
  binding = ostrel::song::VolumeBinding{*param, std::isfinite(layer.volume) ? layer.volume : 1.0f};
  layer.volume = 1.0f;
}

}  // namespace tavrin::editing
