/*
 * Turns a named sound of the bank into a synthesiser voice, either for a given duration or
 * sustained with a handle. Both ways collect the sound and its tables first, mute the sound if the
 * pitch is not finite, build the voice from it and hand over the tables last. The first lookup
 * that fails ends the build and passes its error on. The pan gains are a separate calculation that
 * uses no bank.
 */
#include <cmath>
#include <numbers>

#include "ostrel/song/tuning.hpp"
#include "ostrel/track/player/envelope.hpp"
#include "ostrel/track/player/voices.hpp"

namespace ostrel::track::player::voices {
namespace {

constexpr float default_root = 440.0f;

// A sound that can be synthesised, with its tables. Only harmonics or noise make
// a synthesised sound; one that only samples or sings is not one here.
struct SynthMaterial {
  song::Sound sound;
  synth::Wavetables tables;
  LfoTables lfo;
};

std::expected<SynthMaterial, PlayerError> synth_material(const bank::SoundBank& bank, std::string_view name) {
  auto sound = bank::resolve_sound(bank, name);
  if (!sound) return std::unexpected(std::move(sound.error()));
  if (sound->harmonics.empty() && sound->noise == 0.0f) {
    return std::unexpected(PlayerError::UnknownSound{std::string(name)});
  }
  auto tables = bank::resolve_waves(bank, *sound);
  if (!tables) return std::unexpected(std::move(tables.error()));
  auto lfo = lfo_tables(bank, *sound);
  if (!lfo) return std::unexpected(std::move(lfo.error()));
  return SynthMaterial{std::move(*sound), std::move(*tables), std::move(*lfo)};
}

// Moves the tables out of the material, so it can serve one voice only; the sound in it stays as
// it was.
synth::Voice with_material(synth::Voice voice, SynthMaterial& material) {
  return std::move(voice)
      .with_tables(std::move(material.tables))
      .with_lfo_tables(std::move(material.lfo.vibrato), std::move(material.lfo.tremolo));
}

// A NaN or infinite pitch is not an error: the voice is still built, with no volume. This has to
// come before the voice is made from the sound.
void silence_unless_finite(song::Sound& sound, float pitch) {
  if (!std::isfinite(pitch)) sound.volume = 0.0f;
}

}  // namespace

// A shape is looked up only when its depth is above zero, so an unknown shape on an unused vibrato
// or tremolo does no harm and its table stays as constructed.
std::expected<LfoTables, PlayerError> lfo_tables(const bank::SoundBank& bank, const song::Sound& sound) {
  LfoTables tables;
  if (sound.vibrato.depth > 0.0f) {
    auto table = bank::resolve_lfo_table(bank, sound.vibrato.shape);
    if (!table) return std::unexpected(std::move(table.error()));
    tables.vibrato = std::move(*table);
  }
  if (sound.tremolo.depth > 0.0f) {
    auto table = bank::resolve_lfo_table(bank, sound.tremolo.shape);
    if (!table) return std::unexpected(std::move(table.error()));
    tables.tremolo = std::move(*table);
  }
  return tables;
}

std::expected<synth::Voice, PlayerError> sound_oneshot(const bank::SoundBank& bank, std::string_view name,
                                                       float pitch, std::chrono::duration<double> duration,
                                                       std::uint32_t seed) {
  auto material = synth_material(bank, name);
  if (!material) return std::unexpected(std::move(material.error()));
  silence_unless_finite(material->sound, pitch);
  // The seed alone decides the variation of a given sound; its two halves go separately into the
  // pitch and the volume envelope.
  const Variation variation = note_variation(material->sound, seed);
  const song::Note note = song::Note::flat(std::string(name), 0.0f, pitch, 0.0f);
  const song::Tuning tuning = song::Tuning::default_tuning();
  auto frequency = envelope::frequency_envelope(note, tuning, default_root, variation.pitch_offset);
  auto gain = envelope::volume_envelope(note, variation.gain_factor);
  synth::Voice voice =
      synth::Voice::ramped(material->sound, std::move(frequency), std::move(gain), duration);
  return with_material(std::move(voice), *material);
}

std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError> sound_sustained(const bank::SoundBank& bank,
                                                                                        std::string_view name,
                                                                                        float pitch) {
  auto material = synth_material(bank, name);
  if (!material) return std::unexpected(std::move(material.error()));
  silence_unless_finite(material->sound, pitch);
  // No variation is applied here, so the same pitch gives the same frequency each time.
  const float frequency = song::pitch_to_frequency_in(song::Tuning::default_tuning(), pitch, default_root);
  auto [voice, handle] = synth::Voice::sustained(material->sound, frequency);
  return std::pair{with_material(std::move(voice), *material), std::move(handle)};
}

// Keeps the power equal across the range: -1..1 becomes an angle of 0..pi/2, and the squares of
// its cosine and sine add up to 1. A pan of 0 gives about 0.707 on both sides, -1 gives 1 and 0.
// NaN is caught first, as clamp would let it through.
PanGains pan_gains(float pan) {
  const float held = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  const float angle = (held + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace ostrel::track::player::voices
