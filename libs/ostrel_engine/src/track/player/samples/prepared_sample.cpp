#include "prepared_sample.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ostrel/stretch.hpp"
#include "ostrel/track/player/frames.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::player::samples {
namespace {

using Loop = std::pair<std::size_t, std::size_t>;

bool changes_nothing(const song::Sample& settings) {
  return !settings.trim && settings.stretch == 1.0f && !settings.reverse && settings.gain == 1.0f &&
         settings.fade_in == 0.0f && settings.fade_out == 0.0f;
}

// The frame of a time within a recording of `count` frames.
std::size_t frame_within(std::size_t count, float seconds) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, frame_of(seconds)));
}

// The stretch the samples get: a factor that is not positive and finite
// stretches nothing, and then moves no loop point either.
double applied_stretch(float factor) { return factor > 0.0f && std::isfinite(factor) ? factor : 1.0; }

// [start, end) frames of the trim within the decoded recording.
Loop trim_range(const std::optional<song::SampleTrim>& trim, std::size_t count) {
  if (!trim) return {0, count};
  const std::size_t start = frame_within(count, trim->start);
  const std::size_t end = trim->end ? frame_within(count, *trim->end) : count;
  return {start, std::max(start, end)};
}

std::optional<Loop> unprocessed_loop(const std::optional<song::SampleLoop>& loop, std::size_t count) {
  if (!loop) return std::nullopt;
  const Loop points{frame_within(count, loop->start), frame_within(count, loop->end)};
  if (points.first >= points.second) return std::nullopt;
  return points;
}

std::size_t scaled_frame(std::size_t frames, double factor) {
  return tamsel::saturate_cast<std::size_t>(std::round(static_cast<double>(frames) * factor));
}

// The loop of the decoded recording moved into a result of `length` frames made
// from it by trimming at `trim_start`, stretching by `factor` and maybe reversing.
std::optional<Loop> processed_loop(const song::Sample& settings, std::size_t decoded_count, std::size_t trim_start,
                                   double factor, std::size_t length) {
  if (!settings.loop) return std::nullopt;
  const std::size_t start = frame_within(decoded_count, settings.loop->start);
  const std::size_t end = frame_within(decoded_count, settings.loop->end);
  if (start < trim_start || end < trim_start) return std::nullopt;
  const Loop points{scaled_frame(start - trim_start, factor), scaled_frame(end - trim_start, factor)};
  if (points.second > length || points.first >= points.second) return std::nullopt;
  if (settings.reverse) return Loop{length - points.second, length - points.first};
  return points;
}

}  // namespace

PreparedSample prepared_sample(const SharedSamples& decoded, const song::Sample& settings) {
  const std::size_t count = decoded->size();
  if (changes_nothing(settings)) return {unprocessed_loop(settings.loop, count), decoded};

  const auto [trim_start, trim_end] = trim_range(settings.trim, count);
  std::span<const float> range = std::span<const float>(*decoded).subspan(trim_start, trim_end - trim_start);
  const double factor = applied_stretch(settings.stretch);
  // Shaped where it lies: a stretch may be minutes long, and a copy would double it.
  std::vector<float> shaped =
      factor != 1.0 ? stretch::stretch(range, 1, static_cast<float>(factor), stretch_window, stretch_tolerance)
                    : std::vector<float>(range.begin(), range.end());
  shape(shaped, settings);
  const std::size_t length = shaped.size();
  return {processed_loop(settings, count, trim_start, factor, length),
          std::make_shared<const std::vector<float>>(std::move(shaped))};
}

}  // namespace ostrel::track::player::samples
