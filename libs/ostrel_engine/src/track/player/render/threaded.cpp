/*
 * Renders each audible layer on its own thread, then collects the buffers in layer order. A
 * silenced layer keeps an empty entry, so indices still match the input. When several layers fail,
 * the error of the first in that order is returned.
 */
#include <algorithm>
#include <system_error>
#include <thread>

#include "ostrel/track/player/render.hpp"

namespace ostrel::track::player::render {
namespace {

using LayerResult = std::expected<StereoBuffer, PlayerError>;

}  // namespace

// Mute wins over solo: a layer with both set stays silent, yet its solo still silences the others.
bool is_silenced(const multisong::Layer& layer, std::span<const multisong::Layer* const> layers) {
  if (layer.mute) return true;
  const bool any_solo = std::ranges::any_of(layers, [](const multisong::Layer* other) { return other->solo; });
  return any_solo && !layer.solo;
}

std::expected<std::vector<std::optional<StereoBuffer>>, PlayerError> render_layers_threaded(
    std::span<const multisong::Layer* const> layers, const bank::SoundBank& bank,
    const std::optional<std::filesystem::path>& base_folder, const song::Tempo& tempo, const Params& params,
    bool respect_mute_solo, bool centre_pan) {
  // Each thread writes only its own entry; the list is read after every thread is joined.
  std::vector<std::optional<LayerResult>> results(layers.size());
  {
    std::vector<std::jthread> threads;
    threads.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const multisong::Layer& layer = *layers[i];
      if (respect_mute_solo && is_silenced(layer, layers)) continue;
      try {
        // The index is copied because the loop moves on while the thread runs.
        threads.emplace_back([&, i] { results[i] = render_layer_buffer(layer, bank, base_folder, tempo, params, centre_pan); });
      } catch (const std::system_error&) {
        // Recorded as this layer's result, so threads already running are still joined before the
        // error is returned.
        results[i] = std::unexpected(PlayerError::RenderFailed{layer.name, "its thread could not be started"});
      }
    }
    for (std::jthread& thread : threads) thread.join();
  }
  std::vector<std::optional<StereoBuffer>> buffers(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!results[i]) continue;
    if (!*results[i]) return std::unexpected(std::move(results[i]->error()));
    buffers[i] = std::move(**results[i]);
  }
  return buffers;
}

}  // namespace ostrel::track::player::render
