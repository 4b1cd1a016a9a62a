#pragma once
// The debug screenshot: with TAVRIN_SHOT naming a file, the sixth frame is written
// there as a binary PPM and the window closes.

#include "tavrin/image.hpp"
#include "tavrin/window_frame.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrin::screenshot {

class WriteError {
 public:
  enum class Kind { WrongPixelCount, Io };

  WriteError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind() const { return kind_; }
  std::string message() const;

 private:
  Kind kind_;
  std::string detail_;
};

// The target named by a value of TAVRIN_SHOT: none when unset, empty or not UTF-8.
std::optional<std::filesystem::path> target_from(const char* value);

// TAVRIN_SHOT, read on first use and remembered for the rest of the process.
const std::optional<std::filesystem::path>& target();

// One frame of the screenshot mode for a given target and frame counter.
void step(WindowFrame& frame, const std::optional<std::filesystem::path>& target,
          std::uint32_t& frame_counter);

// `step` with the process's target and this thread's frame counter, counting from
// the first frame in which no file is being read for its tab: the shot shows the
// files the program was started with.
void debug_screenshot(WindowFrame& frame, bool files_read);

// "P6\n{width} {height}\n255\n" and the RGB bytes, written at once over any old file.
std::expected<void, WriteError> write_ppm(const Image& image, const std::filesystem::path& path);

}  // namespace tavrin::screenshot
