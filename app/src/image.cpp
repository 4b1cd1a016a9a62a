/*
 * Turns pixel rows stored bottom row first into a top-down image with four bytes per pixel.
 */
#include "tavrin/image.hpp"

#include <algorithm>

namespace tavrin {

Image Image::from_bottom_up_rows(std::uint32_t width, std::uint32_t height,
                                 std::span<const std::uint8_t> rgba) {
  Image image{width, height, {}};
  const std::size_t row_bytes = std::size_t{width} * 4;
  image.rgba.resize(row_bytes * height);
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t source = (height - 1 - row) * row_bytes;
    // A short buffer leaves the upper rows zero; the loop continues because lower rows read
    // smaller offsets, which may still lie inside it.
    if (source >= rgba.size()) continue;
    const auto count = std::min(row_bytes, rgba.size() - source);
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(source), count,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * row_bytes));
  }
  return image;
}

}  // namespace tavrin
