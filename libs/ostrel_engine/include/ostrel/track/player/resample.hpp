#pragma once
// Sample voices: a prepared mono sample played at a pitch-dependent rate
// through a gain curve, once or with a sustain loop that cross-fades at its seam
// and releases when the note ends; and the choice of the sample range and zone
// that a note plays.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/synth/repeated_curve.hpp"

namespace ostrel::track::player::resample {

using SharedSamples = std::shared_ptr<const std::vector<float>>;

// The longest voice, in output samples (one hour at 44100 Hz): a rate near zero
// or an endless sustain gives the start of its sound instead of a voice that
// never ends.
inline constexpr std::size_t max_voice_samples = std::size_t{3600} * 44100;

// A one-pass sample voice.
struct Resample {
  synth::RepeatedCurve gain_curve;
  SharedSamples samples;
  std::size_t offset = 0;  // first frame of the played range
  std::size_t length = 0;  // frames in the played range
  std::size_t count = 0;   // output samples to produce
  std::size_t index = 0;   // next output sample
  float rate = 1.0f;       // source frames per output sample
  float volume = 1.0f;

  // The next output sample; none once `count` have been given.
  std::optional<float> next();
};

// A sample voice with a sustain loop; positions are kept in 64-bit floats so
// long sustains do not drift.
struct LoopedResample {
  synth::RepeatedCurve gain_curve;
  SharedSamples samples;
  std::size_t offset = 0;
  std::size_t length = 0;
  double rate = 1.0;
  std::size_t loop_start = 0;  // frame relative to `offset`
  double loop_length = 0.0;
  double loop_end = 0.0;
  double crossfade = 0.0;           // frames faded into the material before the loop start
  double release_fade = 1.0;        // output samples over which an unfinished seam fade dies away
  double release_position = 0.0;    // source position where the release begins
  double release_weight = 0.0;      // seam fade weight when the release begins
  std::size_t sustain = 0;          // output samples before the release
  std::size_t count = 0;
  std::size_t index = 0;
  float volume = 1.0f;

  std::optional<float> next();
};

// A plain or a looped sample voice.
struct Resampled {
  std::variant<Resample, LoopedResample> voice;

  std::optional<float> next();
};

// Frames [offset, offset + length) of the samples, cut to the list, played at
// `rate` for ⌊length / rate⌋ output samples (at least 1); nothing when the range
// is empty or the rate is not positive and finite.
Resample resample_with_volume(SharedSamples samples, std::size_t offset, std::size_t length, float rate, float volume,
                              synth::RepeatedCurve gain_curve);

// As `resample_with_volume`, looping frames [loop.first, loop.second) of the
// range (relative to `offset`) for `sustain` output samples and then playing on
// to the end of the range; a plain voice when the loop does not fit the range.
Resampled resample_looped_with_volume(SharedSamples samples, std::size_t offset, std::size_t length, float rate,
                                      float volume, synth::RepeatedCurve gain_curve,
                                      std::pair<std::size_t, std::size_t> loop, std::size_t sustain);

// The first frame a note's clip plays of a sample of `length` frames: 0 without
// a clip, else the clip start's frame, at most `length`.
std::size_t clip_offset(std::size_t length, const std::optional<song::ClipWindow>& clip);

// The frames a note's clip plays: from `clip_offset` to the clip end's frame
// (at least the start, at most the end of the samples), or to the end when the
// clip has none.
std::span<const float> clipped(std::span<const float> samples, const std::optional<song::ClipWindow>& clip);

// The first zone whose pitch range holds the pitch, else the zone with the range
// edge nearest to it (the earlier one on a tie); none for an empty list.
const song::SampleZone* select_zone(std::span<const song::SampleZone> zones, float pitch);

}  // namespace ostrel::track::player::resample
