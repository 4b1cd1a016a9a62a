/*
 * Looks up sounds, waves and other named parts in a song document, and resolves names into sounds
 * and wavetables ready to play. The bank is asked first and the built-in waveforms second, so a
 * document can replace a built-in by reusing its name. Plain lookups give a pointer, null for an
 * unknown wave or motif, while the resolving functions return their own values or a PlayerError
 * carrying the name that was not found.
 */
#include "ostrel/track/player/bank.hpp"

#include "ostrel/waveform.hpp"

namespace ostrel::track::player::bank {
namespace {

PlayerError unknown_sound(std::string_view name) { return PlayerError::UnknownSound{std::string(name)}; }

}  // namespace

const multisong::ReverbPreset* DocumentBank::reverb_preset(std::string_view name) const {
  return document_->reverb.get(name);
}

const std::vector<song::WavePoint>* DocumentBank::wave(std::string_view name) const {
  const multisong::Wave* found = document_->waves.get(name);
  return found == nullptr ? nullptr : &found->points;
}

const multisong::Layer* DocumentBank::layer(std::string_view name) const {
  return document_->layers.get(name);
}

const std::vector<song::Note>* DocumentBank::motif(std::string_view name) const {
  const multisong::Motif* found = document_->motifs.get(name);
  return found == nullptr ? nullptr : &found->notes;
}

const song::Scale* DocumentBank::scale(std::string_view name) const { return document_->scales.get(name); }

const song::Sound* DocumentBank::sound(std::string_view name) const { return document_->sounds.get(name); }

const song::Sample* DocumentBank::sample(std::string_view name) const {
  return document_->samples.get(name);
}

const song::Tuning* DocumentBank::tuning(std::string_view name) const {
  return document_->tunings.get(name);
}

std::expected<song::Sound, PlayerError> resolve_sound(const SoundBank& bank, std::string_view name) {
  if (const song::Sound* sound = bank.sound(name)) return *sound;
  if (auto instrument = waveform::default_instrument(name)) return std::move(*instrument);
  return std::unexpected(unknown_sound(name));
}

std::expected<Wavetable, PlayerError> resolve_table(const SoundBank& bank, std::string_view name) {
  if (const std::vector<song::WavePoint>* points = bank.wave(name)) {
    Wavetable table = waveform::sample_wave(*points, table_size);
    // A wave without points is silent, and still a full cycle like every other table.
    table.resize(table_size, 0.0f);
    return table;
  }
  if (auto table = waveform::standard_waveform(name, table_size)) return std::move(*table);
  return std::unexpected(PlayerError::UnknownWave{std::string(name)});
}

// The default also goes through the bank, so a document wave named "sine" changes LFOs that give
// no shape.
std::expected<Wavetable, PlayerError> resolve_lfo_table(const SoundBank& bank, std::string_view shape) {
  return resolve_table(bank, shape.empty() ? std::string_view("sine") : shape);
}

// Tables come out in the order of the harmonics, one for each, so the same index serves both. The
// first unknown wave fails the whole sound.
std::expected<std::vector<Wavetable>, PlayerError> resolve_waves(const SoundBank& bank, const song::Sound& sound) {
  std::vector<Wavetable> tables;
  tables.reserve(sound.harmonics.size());
  for (const song::Harmonic& harmonic : sound.harmonics) {
    // A positive duty wins over the wave name, which is then not looked up, so an unknown name
    // there is no error.
    if (harmonic.duty > 0.0f) {
      tables.push_back(pulse_table(harmonic.duty, table_size));
      continue;
    }
    auto table = resolve_table(bank, harmonic.wave);
    if (!table) return std::unexpected(std::move(table.error()));
    tables.push_back(std::move(*table));
  }
  return tables;
}

// The first duty share of the cycle is 1 and the rest -1; a duty of 1 or more leaves no low part.
Wavetable pulse_table(float duty, std::size_t n) {
  Wavetable table(n);
  // In single precision like the duty, so that a duty of 0.3 over 10 entries is 3 of them.
  const auto count = static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) table[i] = static_cast<float>(i) / count < duty ? 1.0f : -1.0f;
  return table;
}

// An unknown name is an error and not false, so callers can tell it from a sound without a voice.
std::expected<bool, PlayerError> sound_is_voice(const SoundBank& bank, std::string_view name) {
  if (const song::Sound* sound = bank.sound(name)) return !sound->voice.empty();
  if (waveform::is_standard_waveform(name)) return false;
  return std::unexpected(unknown_sound(name));
}

}  // namespace ostrel::track::player::bank
