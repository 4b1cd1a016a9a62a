#pragma once
// The samples of a raw file of 32-bit floats, as SDL's file-writing audio driver
// leaves them.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::testing {

inline std::vector<float> read_floats(const std::filesystem::path& path) {
  const std::string bytes = tavrin::test::read_file(path);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace ostrel::testing
