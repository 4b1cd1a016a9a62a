#pragma once
// Sources the program plays through the sound system: a rendered buffer in memory,
// and any sample generator (a synth voice, a sung clip), each with a gain.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ostrel/playback/source.hpp"

namespace ostrel::playback {

// A gain as the playback graph applies it: a value that is not finite counts as 1.
float playable_gain(float gain);

// Interleaved samples held in memory, played once.
class BufferSource final : public Source {
 public:
  BufferSource(std::vector<float> samples, std::uint16_t channels, std::uint32_t sample_rate, float gain = 1.0f);

  std::uint16_t channels() const override { return channels_; }
  std::uint32_t sample_rate() const override { return sample_rate_; }
  std::size_t read(std::span<float> out, Retirer& retirer) override;
  bool try_seek(Duration time) override;

 private:
  std::vector<float> samples_;
  std::uint16_t channels_;
  std::uint32_t sample_rate_;
  float gain_;
  std::size_t cursor_ = 0;
};

// Anything with `next()` giving an optional sample, `channels()` and `sample_rate()`,
// played until it gives none.
template <class Generator>
class GeneratorSource final : public Source {
 public:
  explicit GeneratorSource(Generator generator, float gain = 1.0f)
      : generator_(std::move(generator)), gain_(playable_gain(gain)) {}

  std::uint16_t channels() const override { return static_cast<std::uint16_t>(generator_.channels()); }
  std::uint32_t sample_rate() const override { return generator_.sample_rate(); }

  std::size_t read(std::span<float> out, Retirer&) override {
    std::size_t done = 0;
    while (done < out.size()) {
      const std::optional<float> sample = generator_.next();
      if (!sample) break;
      out[done++] = *sample * gain_;
    }
    return done;
  }

 private:
  Generator generator_;
  float gain_;
};

}  // namespace ostrel::playback
