#pragma once
// SDL's file-writing audio driver for a test: the device writes every sample its
// callback produced into a raw file of 32-bit floats, paced as asked.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {

// While alive, output devices opened write into the file, waiting the delay (in
// milliseconds) between two device buffers.
struct FileAudioDriver {
  FileAudioDriver(const std::filesystem::path& file, int delay_ms)
      : driver("SDL_AUDIODRIVER", "disk"),
        target("SDL_DISKAUDIOFILE", file.string()),
        pace("SDL_DISKAUDIODELAY", std::to_string(delay_ms)) {}

  ScopedEnvironment driver;
  ScopedEnvironment target;
  ScopedEnvironment pace;
};

inline std::vector<float> read_floats(const std::filesystem::path& path) {
  const std::string bytes = read_file(path);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace tavrin::test
