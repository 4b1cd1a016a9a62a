// The effects of a layer resolved against its song and document.

#include "ostrel/track/player/effects.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::effects {

// Effects keep their order and number. The first preset the bank lacks ends the call with its
// error, dropping what was resolved before it.
std::expected<std::vector<song::Effect>, PlayerError> apply_layer_effects(std::span<const song::Effect> effects,
                                                                          const song::Tempo& tempo,
                                                                          const bank::SoundBank& bank) {
  using song::Effect;
  using Resolved = std::expected<Effect, PlayerError>;
  std::vector<Effect> resolved;
  resolved.reserve(effects.size());
  for (const Effect& effect : effects) {
    // The generic last lambda takes every kind without an overload of its own and copies it
    // unchanged, so a new kind passes through here without an edit.
    Resolved one = std::visit(
        tamsel::Overloaded{
            [&](const Effect::DelaySync& delay) -> Resolved {
              // Beats become seconds at this song's tempo, so the resolved echo must be made again
              // if the tempo changes.
              return Effect{Effect::Echo{tempo.seconds_at(delay.beats), delay.feedback, delay.mix}};
            },
            [&](const Effect::PresetReverb& preset) -> Resolved {
              const multisong::ReverbPreset* found = bank.reverb_preset(preset.name);
              // The preset's settings are read through this pointer, so the null test has to come
              // first.
              if (found == nullptr) return std::unexpected(PlayerError::UnknownReverb{preset.name});
              return Effect{Effect::Reverb{found->room_size, found->decay, found->mix, found->predelay}};
            },
            [&](const auto&) -> Resolved { return effect; },
        },
        effect.kind);
    if (!one) return std::unexpected(std::move(one.error()));
    resolved.push_back(std::move(*one));
  }
  return resolved;
}

}  // namespace ostrel::track::player::effects
