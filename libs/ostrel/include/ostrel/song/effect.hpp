#pragma once
// One effect of a layer's effect chain.

#include <cstdint>
#include <string>
#include <variant>

namespace ostrel::song {

struct Effect {
  // A fixed low-pass filter.
  struct Lowpass {
    float cutoff = 0.0f;  // Hz
    bool operator==(const Lowpass&) const = default;
  };
  struct Highpass {
    float cutoff = 0.0f;  // Hz
    bool operator==(const Highpass&) const = default;
  };
  // A low-pass filter whose cutoff follows a song param, from `max_cutoff`
  // at param value 0 to `min_cutoff` at 1.
  struct LowpassParam {
    std::string param;
    float max_cutoff = 0.0f;  // Hz
    float min_cutoff = 0.0f;  // Hz
    bool operator==(const LowpassParam&) const = default;
  };
  struct HighpassParam {
    std::string param;
    float max_cutoff = 0.0f;  // Hz
    float min_cutoff = 0.0f;  // Hz
    bool operator==(const HighpassParam&) const = default;
  };
  struct Echo {
    float delay = 0.0f;  // seconds
    float feedback = 0.0f;
    float mix = 0.0f;
    bool operator==(const Echo&) const = default;
  };
  struct Tremolo {
    float rate = 0.0f;  // Hz
    float depth = 0.0f;
    bool operator==(const Tremolo&) const = default;
  };
  struct Bitcrusher {
    std::uint8_t bits = 16;  // 1 to 16 when read
    bool operator==(const Bitcrusher&) const = default;
  };
  struct Compressor {
    float threshold = 0.0f;  // 0 to 1 when read
    float ratio = 1.0f;      // at least 1 when read
    float attack = 0.005f;   // seconds
    float release = 0.1f;    // seconds
    bool operator==(const Compressor&) const = default;
  };
  struct Eq {
    float low_db = 0.0f;
    float high_db = 0.0f;
    float low_freq = 300.0f;    // Hz
    float high_freq = 3000.0f;  // Hz
    bool operator==(const Eq&) const = default;
  };
  // An echo whose delay is counted in beats; the song's tempo turns it into
  // seconds before rendering.
  struct DelaySync {
    float beats = 0.0f;
    float feedback = 0.0f;
    float mix = 0.0f;
    bool operator==(const DelaySync&) const = default;
  };
  struct Reverb {
    float room_size = 0.0f;  // 0 to 1 when read
    float decay = 0.0f;      // 0 to 1 when read
    float mix = 0.0f;        // 0 to 1 when read
    float predelay = 0.01f;  // seconds
    bool operator==(const Reverb&) const = default;
  };
  // A reverb taken by name from the document's reverb presets at render time.
  struct PresetReverb {
    std::string name;
    bool operator==(const PresetReverb&) const = default;
  };

  using Kind = std::variant<Lowpass, Highpass, LowpassParam, HighpassParam, Echo, Tremolo, Bitcrusher, Compressor,
                            Eq, DelaySync, Reverb, PresetReverb>;
  Kind kind;

  bool operator==(const Effect&) const = default;
};

}  // namespace ostrel::song
