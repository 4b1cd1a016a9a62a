#pragma once
// The sound-making half of the singer: one output sample from one gliding target.

#include <array>
#include <optional>

#include "orvox/formant.hpp"
#include "orvox/sing/blend.hpp"
#include "orvox/source.hpp"
#include "orvox/voice.hpp"

namespace orvox::sing::detail {

// What one sample sings: the glided target and the values the note's timing sets.
struct Frame {
  Blend target;
  float voicing = 0.0f;  // share of the voiced branch
  float level = 0.0f;
  float frequency = 0.0f;      // Hz
  float vibrato_scale = 0.0f;  // 0 .. 1
};

class VoiceBox {
 public:
  // `voice` is already clamped.
  VoiceBox(const voice::Voice& voice, float sample_rate);

  float sing(const Frame& frame);

 private:
  // Re-tunes every gliding filter; a held target leaves them as they are.
  void tune(const Blend& target);
  float voiced(const Blend& target, float excitation, float& first_formant);
  float frication(const Blend& target);

  float sample_rate_;
  source::Glottis glottis_;
  std::array<formant::Resonator, 3> formants_;
  std::array<formant::Resonator, 2> presence_;
  formant::Resonator notch_;
  formant::Resonator noise_highpass_first_;
  formant::Resonator noise_highpass_second_;
  formant::Resonator noise_lowpass_;
  formant::Resonator noise_peak_;
  source::Noise aspiration_noise_;
  source::Noise frication_noise_;
  std::optional<Blend> tuned_;
};

}  // namespace orvox::sing::detail
