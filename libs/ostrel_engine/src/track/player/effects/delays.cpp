// The effects built on delay lines: echo and reverb.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "effect_numbers.hpp"
#include "ostrel/track/player/effects.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::player::effects {
namespace {

constexpr float longest_feedback = 0.95f;
// Below 1, so that every tail dies: at this decay one falls by 60 dB in about 25 s.
constexpr float longest_decay = 0.99f;
constexpr std::array<float, 4> comb_frames = {1553.0f, 1579.0f, 1597.0f, 1613.0f};

std::size_t line_frames(std::size_t frames, std::size_t longest_line) {
  return std::clamp<std::size_t>(frames, 1, std::max<std::size_t>(longest_line, 1));
}

StereoFrame blend(StereoFrame dry, StereoFrame wet, float mix) {
  return {dry.left * (1.0f - mix) + wet.left * mix, dry.right * (1.0f - mix) + wet.right * mix};
}

StereoFrame operator+(StereoFrame a, StereoFrame b) { return {a.left + b.left, a.right + b.right}; }
StereoFrame operator-(StereoFrame a, StereoFrame b) { return {a.left - b.left, a.right - b.right}; }
StereoFrame operator*(StereoFrame a, float k) { return {a.left * k, a.right * k}; }

DelayLine comb(float frames, float size, std::size_t longest_line) {
  return DelayLine(line_frames(tamsel::saturate_cast<std::size_t>(frames * size), longest_line));
}

std::array<DelayLine, 4> combs_of_room(float room_size, std::size_t longest_line) {
  const float size = std::fma(0.9f, room_size, 0.1f);
  return {comb(comb_frames[0], size, longest_line), comb(comb_frames[1], size, longest_line),
          comb(comb_frames[2], size, longest_line), comb(comb_frames[3], size, longest_line)};
}

// The line holds half the predelay's frames: songs are voiced to that length.
std::optional<DelayLine> predelay_line(float seconds, float sample_rate, std::size_t longest_line) {
  const std::size_t frames = detail::frames_of(seconds, sample_rate) / 2;
  if (frames == 0) return std::nullopt;
  return DelayLine(line_frames(frames, longest_line));
}

}  // namespace

Echo::Echo(const song::Effect::Echo& effect, float sample_rate, std::size_t longest_line)
    : line(line_frames(detail::frames_of(effect.delay, sample_rate), longest_line)),
      feedback(detail::clamp_number(effect.feedback, 0.0f, longest_feedback)),
      mix(detail::clamp_number(effect.mix, 0.0f, 1.0f)) {}

StereoFrame Echo::process(StereoFrame input) {
  const StereoFrame delayed = line.read();
  line.write_and_advance(input + delayed * feedback);
  return blend(input, delayed, mix);
}

void Echo::process_block(std::span<StereoFrame> frames) {
  for (std::size_t done = 0; done < frames.size();) {
    const std::span<StereoFrame> slots = line.run(frames.size() - done);
    StereoFrame* out = frames.data() + done;
    // A slot of the line is never one of the frames, and each is read before it
    // is written: the frames of the run are independent of each other.
#pragma GCC ivdep
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const StereoFrame input = out[i];
      const StereoFrame delayed = slots[i];
      slots[i] = input + delayed * feedback;
      out[i] = detail::finite_frame(blend(input, delayed, mix));
    }
    // What goes round again must stay a number.
    detail::keep_finite(slots);
    line.advance(slots.size());
    done += slots.size();
  }
}

Reverb::Reverb(const song::Effect::Reverb& effect, float sample_rate, std::size_t longest_line)
    : predelay(predelay_line(effect.predelay, sample_rate, longest_line)),
      combs(combs_of_room(effect.room_size, longest_line)),
      // The Hadamard matrix doubles a frame's level, so half the decay is the loop
      // gain; a decay of 1 would never die away and above 1 would grow without end.
      feedback(0.5f * detail::clamp_number(effect.decay, 0.0f, longest_decay)),
      mix(detail::finite_or(effect.mix, 0.0f)) {}

StereoFrame Reverb::process(StereoFrame input) {
  StereoFrame frame = input;
  process_block({&frame, 1});
  return frame;
}

void Reverb::process_block(std::span<StereoFrame> frames) {
  std::array<StereoFrame, 256> predelayed;
  for (std::size_t done = 0; done < frames.size();) {
    // The longest run in which no line wraps.
    std::size_t count = std::min(frames.size() - done, predelayed.size());
    if (predelay) count = predelay->run(count).size();
    for (DelayLine& comb : combs) count = comb.run(count).size();
    StereoFrame* out = frames.data() + done;
    const StereoFrame* delayed = out;
    if (predelay) {
      const std::span<StereoFrame> before = predelay->run(count);
      for (std::size_t i = 0; i < count; ++i) predelayed[i] = std::exchange(before[i], out[i]);
      delayed = predelayed.data();
    }
    StereoFrame* ring[4] = {combs[0].run(count).data(), combs[1].run(count).data(), combs[2].run(count).data(),
                            combs[3].run(count).data()};
    // The lines and the frames are apart, and each slot is read before it is
    // written: the frames of the run are independent of each other.
#pragma GCC ivdep
    for (std::size_t i = 0; i < count; ++i) {
      const StereoFrame a = ring[0][i];
      const StereoFrame b = ring[1][i];
      const StereoFrame c = ring[2][i];
      const StereoFrame e = ring[3][i];
      ring[0][i] = (a + b + c + e) * feedback + delayed[i];
      ring[1][i] = (a - b + c - e) * feedback + delayed[i];
      ring[2][i] = (a + b - c - e) * feedback + delayed[i];
      ring[3][i] = (a - b - c + e) * feedback + delayed[i];
      out[i] = detail::finite_frame(blend(out[i], (a + b + c + e) * 0.25f, mix));
    }
    // What goes round again must stay a number.
    for (StereoFrame* comb : ring) detail::keep_finite({comb, count});
    if (predelay) predelay->advance(count);
    for (DelayLine& comb : combs) comb.advance(count);
    done += count;
  }
}

}  // namespace ostrel::track::player::effects
