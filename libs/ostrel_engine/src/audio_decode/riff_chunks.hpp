#pragma once
// The chunk sizes of a RIFF WAV file checked against the file's own size before the
// demuxer reads it: a chunk that claims gigabytes a small file cannot hold would
// make the demuxer allocate them and read for seconds before it gives up.

#include <cstdint>
#include <expected>

#include "ostrel/audio_decode.hpp"

namespace ostrel::audio_decode {

// Nothing for a file that is no RIFF WAV file, or whose chunks before its sound data
// all fit in the file; the sound data itself may be cut short, as a recording that
// was stopped is. Reads the chunk headers through the descriptor without moving it.
std::expected<void, DecodeError> check_riff_chunks(int descriptor, std::uint64_t file_size);

}  // namespace ostrel::audio_decode
