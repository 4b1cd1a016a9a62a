/*
 * Looks up what a layer's notes need from the sound bank and keeps it by sound name, so later
 * notes reuse it. Failures are passed on and nothing is stored for them.
 */
#include "layer_render.hpp"

namespace ostrel::track::player::render::detail {

std::expected<SoundMaterial*, PlayerError> LayerRender::material(const std::string& name) {
  if (const auto found = materials.find(name); found != materials.end()) return &found->second;
  auto sings = bank::sound_is_voice(bank, name);
  if (!sings) return std::unexpected(std::move(sings.error()));
  auto sound = bank::resolve_sound(bank, name);
  if (!sound) return std::unexpected(std::move(sound.error()));
  // The map's elements stay in place when it grows, so pointers handed out earlier remain good.
  return &materials.emplace(name, SoundMaterial{std::move(*sound), *sings, nullptr, {}}).first->second;
}

std::expected<void, PlayerError> LayerRender::prepare_synth(SoundMaterial& material) {
  if (material.tables) return {};
  auto tables = bank::resolve_waves(bank, material.sound);
  if (!tables) return std::unexpected(std::move(tables.error()));
  auto lfo = voices::lfo_tables(bank, material.sound);
  if (!lfo) return std::unexpected(std::move(lfo.error()));
  // Set only once both lookups have succeeded, since filled tables mark the sound as ready.
  material.tables = std::make_shared<const synth::Wavetables>(std::move(*tables));
  material.lfo = std::move(*lfo);
  return {};
}

PlayerError LayerRender::too_long() const { return PlayerError::TooLong{"layer '" + layer.name + "'"}; }

}  // namespace ostrel::track::player::render::detail
