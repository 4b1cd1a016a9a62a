// The effects built on delay lines: echo and reverb.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "effect_numbers.hpp"
#include "lanes.hpp"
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

using detail::Lanes;

// One step of the four combs for two frames (or one, in both halves): each takes
// in the combs' outputs through the Hadamard matrix, in two rounds of sums and
// differences, times the feedback, plus the input. Returns the dry input blended
// with the combs' mean, kept finite. What goes round again must stay a number
// too; rather than checking each line, `unsound` gathers their sum times zero,
// which is a number only while all of them are, and the run is mended after.
struct CombStep {
  float feedback;
  float dry;
  float quarter_wet;

  template <class V>
  V operator()(std::array<V, 4>& comb, V input, V dry_input, V& unsound) const {
    const auto [a, b, c, e] = comb;
    const V ab = a + b;
    const V a_b = a - b;
    const V ce = c + e;
    const V c_e = c - e;
    const V all = ab + ce;
    comb = {all * feedback + input, (a_b + c_e) * feedback + input, (ab - ce) * feedback + input,
            (a_b - c_e) * feedback + input};
    unsound += (comb[0] + comb[1] + comb[2] + comb[3]) * 0.0f;
    // A quarter is exact, so a quarter of the mix is the same as a quarter of the sum.
    return detail::finite_lanes(dry_input * dry + all * quarter_wet);
  }
};

// Runs the combs over `count` frames whose slots lie side by side in each ring,
// a vector of frames at a time: the lines and the frames are apart, and each slot is
// read before it is written, so the frames are independent of each other.
template <class V>
void run_combs(const std::array<StereoFrame*, 4>& ring, const StereoFrame* input, StereoFrame* out,
               std::size_t count, const CombStep& step) {
  V unsound{};
  std::size_t i = 0;
  for (; i + detail::frames_in<V> <= count; i += detail::frames_in<V>) {
    std::array<V, 4> comb;
    for (std::size_t k = 0; k < comb.size(); ++k) comb[k] = detail::load_lanes<V>(ring[k] + i);
    const V mixed =
        step(comb, detail::load_lanes<V>(input + i), detail::load_lanes<V>(out + i), unsound);
    detail::store_lanes(out + i, mixed);
    for (std::size_t k = 0; k < comb.size(); ++k) detail::store_lanes(ring[k] + i, comb[k]);
  }
  // The last frames one at a time, in both halves of a vector.
  Lanes unsound_rest{};
  for (; i < count; ++i) {
    std::array<Lanes, 4> comb;
    for (std::size_t k = 0; k < comb.size(); ++k) comb[k] = detail::frame_lanes(ring[k][i]);
    const Lanes frame = step(comb, detail::frame_lanes(input[i]), detail::frame_lanes(out[i]), unsound_rest);
    out[i] = {frame[0], frame[1]};
    for (std::size_t k = 0; k < comb.size(); ++k) ring[k][i] = {comb[k][0], comb[k][1]};
  }
  // Each slot of the run is written once and read again only after the line
  // wraps, so mending them here is as good as at once.
  if (detail::all_numbers(unsound) && detail::all_numbers(unsound_rest)) return;
  for (StereoFrame* line : ring) {
    for (std::size_t j = 0; j < count; ++j) line[j] = detail::finite_frame(line[j]);
  }
}

// Each frame of `line` is moved to `taken` and replaced by the one of `frames`.
void exchange_frames(std::span<StereoFrame> line, StereoFrame* taken, const StereoFrame* frames) {
  std::size_t i = 0;
  for (; i + detail::frames_per_lanes <= line.size(); i += detail::frames_per_lanes) {
    detail::store_lanes(taken + i, detail::load_lanes(&line[i]));
    detail::store_lanes(&line[i], detail::load_lanes(frames + i));
  }
  if (i < line.size()) taken[i] = std::exchange(line[i], frames[i]);
}

// The echo over a run of its line's slots and as many frames, a vector of frames
// at a time; returns how many it did, the rest being fewer than a vector's. A slot of the line is
// never one of the frames, and each is read before it is written, so the frames
// of the run are independent of each other. What goes round again must stay a
// number.
template <class V>
std::size_t run_echo(std::span<StereoFrame> slots, StereoFrame* out, float feedback, float mix) {
  std::size_t i = 0;
  for (; i + detail::frames_in<V> <= slots.size(); i += detail::frames_in<V>) {
    const V input = detail::load_lanes<V>(out + i);
    const V delayed = detail::load_lanes<V>(&slots[i]);
    detail::store_lanes(&slots[i], detail::finite_lanes(input + delayed * feedback));
    detail::store_lanes(out + i, detail::finite_lanes(input * (1.0f - mix) + delayed * mix));
  }
  return i;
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
    const std::size_t wide = detail::on_widest_lanes([&]<class V>() { return run_echo<V>(slots, out, feedback, mix); });
    for (std::size_t i = wide; i < slots.size(); ++i) {
      const StereoFrame input = out[i];
      const StereoFrame delayed = slots[i];
      slots[i] = detail::finite_frame(input + delayed * feedback);
      out[i] = detail::finite_frame(blend(input, delayed, mix));
    }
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
  const CombStep step{feedback, 1.0f - mix, 0.25f * mix};
  std::array<StereoFrame, 256> predelayed;
  for (std::size_t done = 0; done < frames.size();) {
    // The longest run in which no line wraps.
    std::size_t count = std::min(frames.size() - done, predelayed.size());
    if (predelay) count = predelay->run(count).size();
    for (DelayLine& comb : combs) count = comb.run(count).size();
    StereoFrame* out = frames.data() + done;
    const StereoFrame* delayed = out;
    if (predelay) {
      exchange_frames(predelay->run(count), predelayed.data(), out);
      delayed = predelayed.data();
    }
    const std::array<StereoFrame*, 4> rings = {combs[0].run(count).data(), combs[1].run(count).data(),
                                               combs[2].run(count).data(), combs[3].run(count).data()};
    detail::on_widest_lanes([&]<class V>() { run_combs<V>(rings, delayed, out, count, step); });
    if (predelay) predelay->advance(count);
    for (DelayLine& comb : combs) comb.advance(count);
    done += count;
  }
}

}  // namespace ostrel::track::player::effects
