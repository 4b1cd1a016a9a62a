/*
 * Makes one output sample from one frame. Each call re-tunes the filters if the target moved,
 * mixes glottal pulse and breath into an excitation, and sends it through the notch, the formants
 * and the presence resonators. A second branch filters noise for frication, and the frame's
 * voicing crossfades the two before its level is applied. Filters, noise sources and glottis keep
 * their state between calls, so samples must be asked for in order.
 */
#include "voice_box.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orvox::sing::detail {
namespace {

using formant::Resonator;

constexpr float first_presence_gain = 0.12f;
constexpr float second_presence_gain = 0.08f;
constexpr float notch_width = 0.8f;  // bandwidth as a share of the notch frequency
constexpr float frication_gain = 0.35f;
constexpr float glottal_noise_shaping = 0.8f;

// The formants of a, where every phrase starts.
std::array<Resonator, 3> open_vowel(float sample_rate) {
  return {Resonator(800.0f, 80.0f, sample_rate), Resonator(1150.0f, 90.0f, sample_rate),
          Resonator(2900.0f, 120.0f, sample_rate)};
}

}  // namespace

// The gliding filters hold these tunings only until the first sample, when tuned_ is still empty
// and tune() sets them all. The presence resonators are not touched by tune() and stay as built.
VoiceBox::VoiceBox(const voice::Voice& voice, float sample_rate)
    : sample_rate_(sample_rate),
      glottis_(voice, sample_rate),
      formants_(open_vowel(sample_rate)),
      presence_(formant::presence_resonators(voice.formant_shift, sample_rate)),
      notch_(1500.0f, 1200.0f, sample_rate),
      noise_highpass_first_(Resonator::highpass(600.0f, sample_rate)),
      noise_highpass_second_(Resonator::highpass(600.0f, sample_rate)),
      noise_lowpass_(Resonator::lowpass(4500.0f, sample_rate)),
      noise_peak_(1800.0f, 2500.0f, sample_rate) {}

void VoiceBox::tune(const Blend& target) {
  if (tuned_ == target) return;
  // The width follows the notch, 400 Hz at a notch of 500 Hz, and is kept from falling below 1 Hz.
  notch_.tune_notch(target.nasal_notch, std::max(notch_width * target.nasal_notch, 1.0f), sample_rate_);
  for (std::size_t i = 0; i < formants_.size(); ++i) {
    formants_[i].tune(target.formants[i].frequency, target.formants[i].bandwidth, sample_rate_);
  }
  noise_highpass_first_.tune_highpass(target.noise_highpass, sample_rate_);
  noise_highpass_second_.tune_highpass(target.noise_highpass, sample_rate_);
  noise_lowpass_.tune_lowpass(target.noise_lowpass, sample_rate_);
  noise_peak_.tune(target.noise_peak, target.noise_peak_bandwidth, sample_rate_);
  tuned_ = target;
}

float VoiceBox::voiced(const Blend& target, float excitation, float& first_formant) {
  // A depth of 0 passes the excitation unchanged and 1 passes only the notched signal. The notch
  // filter runs either way, so its state is current when the depth rises.
  const float x = excitation + (notch_.filter(excitation) - excitation) * target.nasal_depth;
  float sum = 0.0f;
  for (std::size_t i = 0; i < formants_.size(); ++i) {
    const float out = formants_[i].filter(x);
    // Handed out before the gain; sing() applies the gain itself when it shapes the noise.
    if (i == 0) first_formant = out;
    sum += out * target.formants[i].gain;
  }
  return sum + first_presence_gain * presence_[0].filter(x) + second_presence_gain * presence_[1].filter(x);
}

float VoiceBox::frication(const Blend& target) {
  const float white = frication_noise_.next();
  // The two highpasses in series cut the low end more steeply than one would.
  const float band = noise_lowpass_.filter(noise_highpass_second_.filter(noise_highpass_first_.filter(white)));
  const float peak = noise_peak_.filter(band);
  return target.noise_level * (band + target.noise_peak_gain * peak) * frication_gain;
}

float VoiceBox::sing(const Frame& frame) {
  const Blend& target = frame.target;
  tune(target);
  const float pulse = glottis_.next(frame.frequency, frame.vibrato_scale);
  const float breath = aspiration_noise_.next();
  const float excitation = pulse + (breath - pulse) * target.aspiration;
  float first_formant = 0.0f;
  // Runs even when voicing is 0, because the noise shaping needs the first formant.
  const float voice = voiced(target, excitation, first_formant);
  // The noise swells with the glottal cycle and the first formant.
  const auto opening = static_cast<float>(glottis_.opening());
  // With the glottis fully open the factor is 1. With it shut, a scaled first formant of 0.5 gives
  // 1 - 0.8 * 0.5 = 0.6, and -0.5 gives 1.4.
  const float shaping = 1.0f - (1.0f - opening) * glottal_noise_shaping * (target.formants[0].gain * first_formant);
  const float noise = frication(target) * shaping;
  return (noise * (1.0f - frame.voicing) + voice * frame.voicing) * frame.level;
}

}  // namespace orvox::sing::detail
