#pragma once
// A WAV file of the export written a piece at a time, so that the song need not
// be held whole, and put in place in one step once it is complete.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"

namespace ostrel::track::song_export::detail {

// The same bytes as `wav_bytes` of all the samples written: the header, sized for
// the samples to come, goes first, then each piece as it is written. The file ends
// up at the path through an atomic replace when finished; dropped unfinished, it
// leaves nothing. Every failure is "could not write audio data".
class WavStream {
 public:
  // Fails at once when `samples`, the number to come, would not fit the format.
  static std::expected<WavStream, ExportError> create(const std::filesystem::path& path, std::size_t samples);

  // Fails for more samples than were announced.
  std::expected<void, ExportError> write(std::span<const float> samples);
  // `count` samples of +0.0, whose bytes are all zero: left unwritten, a hole in the
  // file that reads as zeros, so a stem that is mostly silence is written as fast
  // as its sound and takes no room for the rest.
  std::expected<void, ExportError> write_zeros(std::size_t count);
  // Fails unless exactly the announced samples were written.
  std::expected<void, ExportError> finish();

 private:
  WavStream(morvane::AtomicFile file, std::uint64_t offset, std::size_t samples);

  morvane::AtomicFile file_;
  std::uint64_t offset_ = 0;
  std::size_t remaining_ = 0;
  // The file ends where the last bytes were written: the zeros after them still
  // need their last byte written.
  std::uint64_t written_end_ = 0;
};

}  // namespace ostrel::track::song_export::detail
