#pragma once
// The sound a window test's program writes through SDL's disk driver (48000 Hz,
// float stereo), read as the file grows, and the places where its notes start.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tavrin::test {

// A millisecond of the bus, in frames.
inline constexpr double bus_millisecond = 48.0;

// Frames where a loud note starts: a sample above the floor after at least 50 ms
// below it.
std::vector<std::size_t> onsets(const std::vector<float>& stereo, std::size_t from);

// The largest absolute left sample over the frames [from, to).
double peak(const std::vector<float>& stereo, double from, double to);

// The onset nearest the frame, or none.
std::optional<double> onset_near(const std::vector<std::size_t>& onsets, double frame);

class CapturedSound {
 public:
  explicit CapturedSound(std::filesystem::path file) : file_(std::move(file)) {}

  // Everything written so far, read on from where the last look ended.
  const std::vector<float>& samples();
  std::size_t frames() { return samples().size() / 2; }

  // Waits (up to `limit`) until the sound from the frame on holds that many onsets;
  // the onsets found by then. The file grows by a device buffer every few
  // milliseconds: looked at more often, it would only take the processor from the
  // program under test.
  std::vector<std::size_t> onsets_heard(std::size_t from, std::size_t count,
                                        std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  std::filesystem::path file_;
  std::vector<float> samples_;
};

}  // namespace tavrin::test
