#pragma once
// What turns a sound name and a pitch into something that sounds: the one-shot
// voice of an auditioned note and the held voice of a piano key, and the pieces
// every rendered note uses: its random variation, the vibrato and tremolo tables,
// the pan law and the addition of a mono note into an interleaved stereo buffer.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/song/sound.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/synth/wavetable.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/render_time.hpp"

namespace ostrel::track::player::voices {

// The random change of one note, the same for the same seed.
struct Variation {
  float pitch_offset = 0.0f;  // slots
  float gain_factor = 1.0f;

  bool operator==(const Variation&) const = default;
};

// Pitch offset = the sound's detune times a hash of the seed in -1..1, gain factor
// = 1 + the sound's volume jitter times another; a spread that is not a finite
// number changes nothing.
Variation note_variation(const song::Sound& sound, std::uint32_t seed);

// The seed of a rendered note: the bits of its start, the bits of its pitch turned
// left by 16 and the FNV-1a hash of its sound name, combined by exclusive or.
std::uint32_t variation_seed(std::string_view sound_name, float start, float pitch);

struct LfoTables {
  synth::Wavetable vibrato;  // empty without vibrato
  synth::Wavetable tremolo;  // empty without tremolo

  bool operator==(const LfoTables&) const = default;
};

// The tables of the sound's vibrato and tremolo shapes ("sine" when unnamed), each
// only when its depth is above 0; an unknown shape is "unknown wave '{}'".
std::expected<LfoTables, PlayerError> lfo_tables(const bank::SoundBank& bank, const song::Sound& sound);

// A synthesised note of the named sound at a pitch of the default tuning from
// 440 Hz, with the variation of the seed. A sound without harmonics and noise
// (one that only samples or sings) is "unknown sound '{}'". A pitch that is not a
// finite number gives a silent voice.
std::expected<synth::Voice, PlayerError> sound_oneshot(const bank::SoundBank& bank, std::string_view name,
                                                       float pitch, std::chrono::duration<double> duration,
                                                       std::uint32_t seed);

// The same note held until its handle releases it, without variation.
std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError> sound_sustained(const bank::SoundBank& bank,
                                                                                        std::string_view name,
                                                                                        float pitch);

struct PanGains {
  float left = 0.0f;
  float right = 0.0f;

  bool operator==(const PanGains&) const = default;
};

// Constant power: the pan held within -1..1 (NaN as 0) becomes the angle
// (pan + 1) * pi / 4, left = cos, right = sin.
PanGains pan_gains(float pan);

// Adds one sample into the interleaved stereo buffer at a frame it already holds.
inline void add_into_stereo(std::span<float> buffer, std::size_t frame, float sample, PanGains gains) {
  const float value = std::isfinite(sample) ? sample : 0.0f;
  buffer[2 * frame] += gains.left * value;
  buffer[2 * frame + 1] += gains.right * value;
}

// The samples `mix_mono_into_stereo` pulls at once from a source that renders blocks.
inline constexpr std::size_t mix_block_frames = 256;

// Adds the source's samples into the interleaved stereo buffer from frame
// `start`, times the gains, lengthening the buffer with zeros as needed, until
// the source ends or a frame reaches `end`. Frames past the longest render are
// never written, and a sample that is not a finite number adds silence. A source
// that renders blocks (`render` of a span) is pulled a block at a time.
template <class Source>
void mix_mono_into_stereo(std::vector<float>& buffer, Source&& source, std::uint64_t start, PanGains gains,
                          std::optional<std::uint64_t> end = std::nullopt) {
  const std::uint64_t stop = std::min(end.value_or(render_time::max_render_frames), render_time::max_render_frames);
  if constexpr (requires(std::span<float> block) { source.render(block); }) {
    constexpr std::size_t block_frames = mix_block_frames;
    std::array<float, block_frames> block;
    for (std::uint64_t frame = start; frame < stop;) {
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block_frames, stop - frame));
      const std::size_t count = source.render(std::span(block).first(wanted));
      const std::size_t index = 2 * static_cast<std::size_t>(frame + count);
      if (buffer.size() < index) buffer.resize(index, 0.0f);
      for (std::size_t i = 0; i < count; ++i) add_into_stereo(buffer, frame + i, block[i], gains);
      if (count < wanted) return;
      frame += count;
    }
  } else {
    for (std::uint64_t frame = start; frame < stop; ++frame) {
      const std::optional<float> sample = source.next();
      if (!sample) return;
      const std::size_t index = 2 * static_cast<std::size_t>(frame);
      if (buffer.size() < index + 2) buffer.resize(index + 2, 0.0f);
      add_into_stereo(buffer, frame, *sample, gains);
    }
  }
}

// A list of mono samples as a source for `mix_mono_into_stereo`.
struct SampleSpan {
  std::span<const float> samples;
  std::size_t cursor = 0;

  std::optional<float> next() {
    if (cursor >= samples.size()) return std::nullopt;
    return samples[cursor++];
  }
};

}  // namespace ostrel::track::player::voices
