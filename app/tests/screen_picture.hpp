#pragma once
// The window's picture as a window test reads it: a P6 file of its pixels, and
// counts of the pixels of a rectangle that pass a test or differ from another
// picture of the same window.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "program_run.hpp"

namespace tavrin::test {

// A P6 picture: its pixels as bytes, three a pixel, rows top to bottom.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::string pixels;

  bool valid() const { return width > 0 && pixels.size() >= std::size_t(width) * std::size_t(height) * 3; }
  // The red, green and blue of the pixel, which lies in the picture.
  std::array<int, 3> colour(int x, int y) const {
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return {channel(at, 0), channel(at, 1), channel(at, 2)};
  }
  // The mean of every channel of every pixel, 0 to 255.
  double mean_brightness() const {
    double sum = 0.0;
    for (const char channel : pixels) sum += static_cast<unsigned char>(channel);
    return pixels.empty() ? 0.0 : sum / double(pixels.size());
  }
  // How many pixels of the rectangle pass the test of their red, green and blue.
  template <typename Test>
  int pixels_where(int x, int y, int w, int h, Test test) const {
    return count_in(x, y, w, h, [&](std::size_t at) { return test(channel(at, 0), channel(at, 1), channel(at, 2)); });
  }
  // How many pixels of the rectangle have every channel at least `floor`.
  int bright_pixels(int x, int y, int w, int h, int floor) const {
    return pixels_where(x, y, w, h, [&](int r, int g, int b) { return std::min({r, g, b}) >= floor; });
  }
  // How many pixels of the rectangle differ from the other picture's by more than a
  // shade in some channel; every pixel counts when the pictures' sizes differ.
  int pixels_changed_from(const ScreenPicture& other, int x, int y, int w, int h) const {
    if (other.width != width || other.height != height || !valid() || !other.valid()) return w * h;
    return count_in(x, y, w, h, [&](std::size_t at) {
      for (std::size_t which = 0; which < 3; ++which) {
        if (std::abs(channel(at, which) - other.channel(at, which)) > 8) return true;
      }
      return false;
    });
  }

 private:
  int channel(std::size_t at, std::size_t which) const { return static_cast<unsigned char>(pixels[at + which]); }
  // How many pixels of the rectangle, given by their first byte, pass the test.
  template <typename Test>
  int count_in(int x, int y, int w, int h, Test test) const {
    int count = 0;
    for (int row = std::max(y, 0); row < y + h && row < height; ++row) {
      for (int column = std::max(x, 0); column < x + w && column < width; ++column) {
        count += test((std::size_t(row) * std::size_t(width) + std::size_t(column)) * 3) ? 1 : 0;
      }
    }
    return count;
  }
};

inline ScreenPicture read_screen_picture(const std::filesystem::path& file) {
  const std::string bytes = read_file(file);
  std::istringstream header(bytes);
  std::string magic;
  int top = 0;
  ScreenPicture picture;
  header >> magic >> picture.width >> picture.height >> top;
  if (magic != "P6" || !header) return {};
  picture.pixels = bytes.substr(std::size_t(header.tellg()) + 1);
  return picture;
}

}  // namespace tavrin::test
