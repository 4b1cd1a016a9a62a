#pragma once
// Recordings ready to play: audio files decoded once to mono 44100 Hz samples,
// and the document's samples prepared once as their settings ask (trimmed,
// time-stretched, reversed, given gain and fades, loop points worked out). One
// cache serves one layer render or one voice build and hands out shared,
// read-only sample lists.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/song/sample.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/resample.hpp"

namespace ostrel::track::player::samples {

using resample::SharedSamples;

// Block length and search reach, in frames, of the time stretch of samples.
inline constexpr std::size_t stretch_window = 1322;
inline constexpr std::size_t stretch_tolerance = 661;

struct PreparedSample {
  // The loop as [start, end) frames of `samples`, start < end <= their count.
  std::optional<std::pair<std::size_t, std::size_t>> loop_points;
  SharedSamples samples;  // mono, 44100 Hz; never null
};

// The range read forward, or backward when the sample is reversed, with the
// sample's gain and fades applied.
std::vector<float> prepare(std::span<const float> range, const song::Sample& settings);
// The same done to the samples where they lie.
void shape(std::span<float> samples, const song::Sample& settings);

struct SampleCache {
  // Decoded files by path. Entries stay until the cache is dropped.
  std::unordered_map<std::string, SharedSamples> decoded;
  // Prepared samples by the document's sample name.
  std::unordered_map<std::string, PreparedSample> prepared;

  // The recording a zone plays: a quoted file as decoded, without loop points, or
  // the named sample of the bank prepared as its settings ask. Relative files are
  // found in `base_folder`. Fails with "unknown sample '{}'" or the decoding error;
  // nothing is kept of a failed load.
  std::expected<PreparedSample, PlayerError> load(const bank::SoundBank& bank, const song::SampleZone& zone,
                                                  const std::optional<std::filesystem::path>& base_folder);

  // The file decoded to mono 44100 Hz, once per path. Fails with "could not open
  // audio file '{}': {}" or "could not decode audio file '{}': {}".
  std::expected<SharedSamples, PlayerError> decode(const std::filesystem::path& path);
};

}  // namespace ostrel::track::player::samples
