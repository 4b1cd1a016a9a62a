#pragma once
// The bytes of a MIDI file under tests/fixtures, for the reader's tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "tavrin_test/source_tree.hpp"

namespace ostrel::track::midi {

inline std::vector<std::uint8_t> read_midi_fixture(std::string_view name) {
  const auto path = tavrin::test::source_file("libs/ostrel/tests/fixtures") / name;
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace ostrel::track::midi
