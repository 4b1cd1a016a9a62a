#pragma once
// An RGBA picture of the window, rows from the top.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, row after row, top row first

  std::size_t pixel_count() const { return std::size_t{width} * height; }

  // From pixels read back bottom row first (as OpenGL reads a framebuffer).
  // Bytes beyond width × height × 4 are ignored and missing ones are zero.
  static Image from_bottom_up_rows(std::uint32_t width, std::uint32_t height,
                                   std::span<const std::uint8_t> rgba);
};

}  // namespace tavrin
