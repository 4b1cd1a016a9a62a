#pragma once
// Small helpers of the editable model's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tavrin/edit_song/parse.hpp"

namespace tavrin::edit_song::test {

inline std::vector<std::string> names_of(const std::vector<multisong::Layer>& layers) {
  std::vector<std::string> names;
  for (const multisong::Layer& layer : layers) names.push_back(layer.name);
  return names;
}

template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// The model of the text's own items; a default model, with a failure, when it does not read.
inline Song read(const std::string& text) {
  auto model = parse(text);
  EXPECT_TRUE(model) << (model ? "" : model.error().message());
  return model.value_or(Song{});
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tavrin::edit_song::test
