#pragma once
// A layer stream's frames read the way a player reads them, for the stream tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "ostrel/track/player/render.hpp"

namespace ostrel::testing {

// The frames from where the stream stands to the layer's end, asked for
// `frames_per_call` at a time.
inline std::vector<float> rest_of(track::player::render::LayerStream& stream, std::size_t frames_per_call = 256 * 37) {
  std::vector<float> out(2 * (stream.frames() - stream.position()));
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t count = std::min(2 * frames_per_call, out.size() - at);
    EXPECT_EQ(stream.render_next(std::span(out).subspan(at, count)), count / 2);
    at += count;
  }
  return out;
}

}  // namespace ostrel::testing
