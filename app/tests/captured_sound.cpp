/*
 * Turns the growing raw capture into samples and finds note starts in them.
 * CapturedSound::samples() appends what the file gained since the last call, and onsets_heard()
 * polls it through onsets() until enough notes are found. Analysis looks at the left channel,
 * sample 2 * frame of the interleaved pairs.
 */
#include "captured_sound.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {

namespace {

constexpr float onset_floor = 0.05f;
// 50 ms of the bus.
constexpr std::size_t quiet_before_onset = 2400;

}  // namespace

std::vector<std::size_t> onsets(const std::vector<float>& stereo, std::size_t from) {
  std::vector<std::size_t> found;
  // Starts as if the silence had already lasted long enough, so a note sounding at the first frame
  // counts.
  std::size_t quiet = quiet_before_onset;
  for (std::size_t frame = from; 2 * frame < stereo.size(); ++frame) {
    if (std::fabs(stereo[2 * frame]) < onset_floor) {
      ++quiet;
      continue;
    }
    // A wave dips below the floor at its zero crossings too; those gaps are far shorter than 2400
    // frames, so they don't start a new note.
    if (quiet >= quiet_before_onset) found.push_back(frame);
    quiet = 0;
  }
  return found;
}

double peak(const std::vector<float>& stereo, double from, double to) {
  float loudest = 0.0f;
  // Negative bounds are raised to 0 first, because converting a negative double to an unsigned
  // type is undefined.
  for (auto frame = static_cast<std::size_t>(std::max(from, 0.0));
       frame < static_cast<std::size_t>(std::max(to, 0.0)) && 2 * frame < stereo.size(); ++frame) {
    loudest = std::max(loudest, std::fabs(stereo[2 * frame]));
  }
  return loudest;
}

std::optional<double> onset_near(const std::vector<std::size_t>& onsets, double frame) {
  const auto nearest = std::ranges::min_element(
      onsets, {}, [&](std::size_t onset) { return std::fabs(static_cast<double>(onset) - frame); });
  if (nearest == onsets.end()) return std::nullopt;
  return static_cast<double>(*nearest);
}

const std::vector<float>& CapturedSound::samples() {
  std::ifstream in(file_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(samples_.size() * sizeof(float)));
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Rounds down to whole floats. A sample half written at the end is left out and read again next
  // time, since the seek counts whole samples.
  const std::size_t count = bytes.size() / sizeof(float);
  const std::size_t old_size = samples_.size();
  samples_.resize(old_size + count);
  std::memcpy(samples_.data() + old_size, bytes.data(), count * sizeof(float));
  return samples_;
}

std::vector<std::size_t> CapturedSound::onsets_heard(std::size_t from, std::size_t count,
                                                     std::chrono::milliseconds limit) {
  std::vector<std::size_t> found;
  eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    found = onsets(samples(), from);
    return found.size() >= count;
  }, limit);
  // On a timeout this holds fewer onsets than asked for, so callers check the size.
  return found;
}

}  // namespace tavrin::test
