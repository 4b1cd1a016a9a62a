#pragma once
// An audio file opened by the system and read by FFmpeg through a small buffer,
// so that a file that cannot be opened reports the system's own error.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>

#include "ostrel/audio_decode.hpp"

struct AVIOContext;

namespace ostrel::audio_decode {

// Bytes handed to the demuxer per read.
inline constexpr int read_buffer_bytes = 8192;

class FileInput {
 public:
  static std::expected<std::unique_ptr<FileInput>, DecodeError> open(const std::filesystem::path& path);
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  ~FileInput();

  AVIOContext* io() const { return io_; }
  int descriptor() const { return descriptor_; }
  std::uint64_t size() const { return size_; }

 private:
  explicit FileInput(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
  std::uint64_t size_ = 0;
  AVIOContext* io_ = nullptr;
};

}  // namespace ostrel::audio_decode
