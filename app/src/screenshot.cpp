/*
 * Takes one picture of the window, writes it as a PPM file and closes the window, when an
 * environment variable names a target path. The work is spread over frames: repaints are requested
 * until the shot frame, the picture is requested there, and a later frame that carries it does the
 * writing.
 */
#include "tavrin/screenshot.hpp"

#include "tamsel/unicode.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tavrin::screenshot {

namespace {

constexpr std::uint32_t shot_frame = 5;  // counted from 0: the sixth frame

std::string ppm_bytes(const Image& image) {
  std::string bytes = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  const std::size_t header = bytes.size();
  bytes.resize(header + image.pixel_count() * 3);
  for (std::size_t pixel = 0; pixel < image.pixel_count(); ++pixel) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // The fourth byte of each pixel, its alpha, is skipped: green of pixel 1 moves from rgba[5]
      // to offset 4 after the header.
      bytes[header + pixel * 3 + channel] = static_cast<char>(image.rgba[pixel * 4 + channel]);
    }
  }
  return bytes;
}

// Reads errno, so it has to run right after the failed file operation, before another call changes
// it.
WriteError io_error(const std::filesystem::path& path) {
  return {WriteError::Kind::Io, path.string() + ": " + std::strerror(errno)};
}

}  // namespace

std::string WriteError::message() const {
  switch (kind_) {
    case Kind::WrongPixelCount:
      return "screenshot has the wrong number of pixel bytes: " + detail_;
    case Kind::Io:
      return "could not write the screenshot: " + detail_;
  }
  return detail_;
}

std::optional<std::filesystem::path> target_from(const char* value) {
  if (value == nullptr || *value == '\0' || !tamsel::is_valid_utf8(value)) return std::nullopt;
  return std::filesystem::path{value};
}

// The environment is read on the first call only; later changes to the variable have no effect.
const std::optional<std::filesystem::path>& target() {
  static const auto remembered = target_from(std::getenv("TAVRIN_SHOT"));
  return remembered;
}

void step(WindowFrame& frame, const std::optional<std::filesystem::path>& target,
          std::uint32_t& frame_counter) {
  if (!target) return;
  if (const auto& image = frame.screenshot()) {
    // A failed write is dropped: the screenshot mode ends the window either way.
    (void)write_ppm(*image, *target);
    frame.request_close();
    return;
  }
  // The counter moves past shot_frame here, so the frames spent waiting for the image do not
  // request another.
  if (frame_counter++ == shot_frame) frame.request_screenshot();
  frame.request_repaint();
}

void debug_screenshot(WindowFrame& frame, bool files_read) {
  if (!files_read) {
    // Keeps frames coming without counting them, so the shot is timed from when the files have
    // been read.
    if (target()) frame.request_repaint();
    return;
  }
  thread_local std::uint32_t frame_counter = 0;
  step(frame, target(), frame_counter);
}

std::expected<void, WriteError> write_ppm(const Image& image, const std::filesystem::path& path) {
  // ppm_bytes indexes rgba by pixel count without checking, so a 2 x 1 image must hold exactly 8
  // bytes.
  if (image.rgba.size() != image.pixel_count() * 4) {
    return std::unexpected(WriteError{WriteError::Kind::WrongPixelCount,
                                      std::to_string(image.rgba.size()) + " for " +
                                          std::to_string(image.width) + " x " +
                                          std::to_string(image.height)});
  }
  const std::string bytes = ppm_bytes(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    file.close();
  }
  if (!file) return std::unexpected(io_error(path));
  return {};
}

}  // namespace tavrin::screenshot
