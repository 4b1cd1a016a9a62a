#include "riff_chunks.hpp"

#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/track/format/concat.hpp"

namespace ostrel::audio_decode {
namespace {

constexpr std::uint64_t riff_header_bytes = 12;
constexpr std::uint64_t chunk_header_bytes = 8;

struct ChunkHeader {
  std::string id;
  std::uint32_t size = 0;
};

std::uint32_t little_endian_u32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The eight bytes at `offset` as a chunk's id and size; none when the file ends first.
std::optional<ChunkHeader> chunk_at(int descriptor, std::uint64_t offset) {
  std::array<unsigned char, chunk_header_bytes> bytes{};
  if (::pread(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size())) {
    return std::nullopt;
  }
  return ChunkHeader{std::string(reinterpret_cast<const char*>(bytes.data()), 4), little_endian_u32(bytes.data() + 4)};
}

bool is_riff_wave(int descriptor) {
  std::array<char, riff_header_bytes> bytes{};
  if (::pread(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return false;
  const std::string_view header(bytes.data(), bytes.size());
  return header.starts_with("RIFF") && header.substr(8) == "WAVE";
}

// The id as text that can be shown: its printable bytes, others as '?'.
std::string shown_id(std::string_view id) {
  std::string shown;
  for (const char byte : id) shown += byte >= ' ' && byte <= '~' ? byte : '?';
  return shown;
}

}  // namespace

std::expected<void, DecodeError> check_riff_chunks(int descriptor, std::uint64_t file_size) {
  if (!is_riff_wave(descriptor)) return {};
  // Every step passes at least one chunk header, so the walk ends with the file.
  for (std::uint64_t offset = riff_header_bytes; offset + chunk_header_bytes <= file_size;) {
    const auto chunk = chunk_at(descriptor, offset);
    if (!chunk || chunk->id == "data") return {};
    const std::uint64_t end = offset + chunk_header_bytes + chunk->size;
    if (end > file_size) {
      return std::unexpected(DecodeError::Decode{track::format::concat(
          {"the WAV file is damaged: its '", shown_id(chunk->id), "' chunk claims ", std::to_string(chunk->size),
           " bytes, more than the ", std::to_string(file_size), " bytes of the whole file"})});
    }
    offset = end + (chunk->size % 2);  // chunks start on even offsets
  }
  return {};
}

}  // namespace ostrel::audio_decode
