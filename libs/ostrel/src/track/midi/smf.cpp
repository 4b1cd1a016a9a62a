/*
 * Parses the bytes of a Standard MIDI File into a header and tracks of events, or gives the first
 * error. read_smf reads the header chunk, walks the chunks after it by their lengths, and hands
 * each track chunk to its own TrackReader, which can run beside the others because they share only
 * the constant input bytes. A reader moves its Cursor through one chunk, event by event. Errors
 * travel up as std::expected values that carry offsets from the start of the file.
 */
#include "ostrel/track/midi/smf.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "tamsel/in_parallel.hpp"

namespace ostrel::track::midi {
namespace {

using Kind = SmfError::Kind;

// A window of the file's bytes with a read position; no read goes past its end.
class Cursor {
 public:
  // Positions count from the start of `bytes`, not of the window, so offset() can go into an error
  // as it is. The caller must ensure begin <= end <= bytes.size(), as remaining() subtracts
  // without a check.
  Cursor(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), position_(begin), end_(end) {}

  std::size_t offset() const { return position_; }
  std::size_t remaining() const { return end_ - position_; }
  bool at_end() const { return position_ == end_; }

  std::optional<std::uint8_t> byte() {
    if (at_end()) return std::nullopt;
    return bytes_[position_++];
  }

  // Takes all `count` bytes or none; on a shortfall the position does not move. Comparing with
  // remaining() instead of adding to the position means that a huge count cannot overflow. The
  // result is a view into the file's bytes, not a copy.
  std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
    if (count > remaining()) return std::nullopt;
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

  // A big-endian number of `width` bytes, at most four.
  std::optional<std::uint32_t> big_endian(std::size_t width) {
    const auto taken = take(width);
    if (!taken) return std::nullopt;
    std::uint32_t value = 0;
    // The bytes 0x01 0xE0 give (1 << 8) | 0xE0 = 480.
    for (const std::uint8_t b : *taken) value = (value << 8) | b;
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_;
  std::size_t end_;
};

// Copies the bytes unchanged, with no decoding, so the text may hold zero bytes or any character
// encoding.
std::string as_text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The end of a track has no message type of its own: meta_event() delivers it as an OtherMeta with
// this type number.
bool is_end_of_track(const Message& message) {
  const auto* meta = std::get_if<OtherMeta>(&message);
  return meta != nullptr && meta->type == end_of_track_type;
}

// The events of one track chunk.
class TrackReader {
 public:
  TrackReader(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end, std::size_t track_number)
      : cursor_(bytes, begin, end), track_number_(track_number) {}

  // Reads until the end-of-track event, which is kept in the list, or until the chunk runs out. A
  // chunk without that event is therefore accepted, and bytes after the event are ignored.
  std::expected<Track, SmfError> read() {
    Track track;
    // Most events take three or four bytes; this spares most regrowing.
    track.events.reserve(cursor_.remaining() / 4);
    while (!cursor_.at_end()) {
      // Noted before the delta time is read, so that an error found later in the event can point
      // at its first byte rather than at the place where the bytes ran out.
      event_offset_ = cursor_.offset();
      const auto delta = variable_length();
      if (!delta) return std::unexpected(delta.error());
      auto message = read_message();
      if (!message) return std::unexpected(message.error());
      const bool last = is_end_of_track(*message);
      track.events.push_back(Event{*delta, std::move(*message)});
      if (last) break;
    }
    return track;
  }

 private:
  SmfError error(Kind kind, std::size_t offset, std::uint64_t value = 0) const {
    return SmfError{kind, offset, track_number_, value, 0};
  }

  std::expected<std::uint8_t, SmfError> byte() {
    if (const auto b = cursor_.byte()) return *b;
    return std::unexpected(error(Kind::EventPastChunkEnd, event_offset_));
  }

  std::expected<std::uint8_t, SmfError> data_byte() {
    const auto b = byte();
    // The byte has already been taken, so its own offset is one before the cursor.
    if (b && *b > 0x7F) return std::unexpected(error(Kind::DataByteOutOfRange, cursor_.offset() - 1, *b));
    return b;
  }

  // Seven bits a byte, most significant first; a set top bit means more follow.
  std::expected<std::uint32_t, SmfError> variable_length() {
    const std::size_t start = cursor_.offset();
    std::uint32_t value = 0;
    // Four groups of seven bits make at most 28 bits, so the value cannot overflow. The bytes 0x81
    // 0x48 give (1 << 7) | 0x48 = 200.
    for (int count = 0; count < 4; ++count) {
      const auto b = byte();
      if (!b) return std::unexpected(b.error());
      value = (value << 7) | (*b & 0x7Fu);
      if ((*b & 0x80) == 0) return value;
    }
    return std::unexpected(error(Kind::LongVariableLength, start));
  }

  std::expected<Message, SmfError> read_message() {
    const auto status = byte();
    if (!status) return std::unexpected(status.error());
    // With the top bit clear this byte is not a status but the first data byte of an event that
    // reuses the last channel status. It is already consumed, so it is handed on instead of being
    // read again.
    if (*status < 0x80) {
      if (running_status_ == 0) return std::unexpected(error(Kind::RunningStatusWithoutStatus, cursor_.offset() - 1));
      return channel_message(running_status_, *status);
    }
    if (*status < 0xF0) {
      // Meta and system exclusive events do not touch this value, so a channel status still holds
      // after them.
      running_status_ = *status;
      const auto first = data_byte();
      if (!first) return std::unexpected(first.error());
      return channel_message(*status, *first);
    }
    if (*status == 0xFF) return meta_event();
    if (*status == 0xF0 || *status == 0xF7) return system_exclusive(*status == 0xF7);
    return std::unexpected(error(Kind::UnexpectedStatus, cursor_.offset() - 1, *status));
  }

  // Expects the first data byte to be read already, since under running status it arrives in place
  // of the status. Program change and channel pressure have no second data byte and must return
  // before one is read, or the next event would lose its first byte.
  std::expected<Message, SmfError> channel_message(std::uint8_t status, std::uint8_t first) {
    const std::uint8_t channel = status & 0x0F;
    const std::uint8_t kind = status >> 4;
    if (kind == 0xC) return ProgramChange{channel, first};
    if (kind == 0xD) return ChannelPressure{channel, first};
    const auto second = data_byte();
    if (!second) return std::unexpected(second.error());
    switch (kind) {
      case 0x8:
        return NoteOff{channel, first, *second};
      case 0x9:
        return NoteOn{channel, first, *second};
      case 0xA:
        return KeyPressure{channel, first, *second};
      case 0xB:
        return Controller{channel, first, *second};
      default:
        // Only 0xE is left here, as read_message() passes statuses from 0x80 to 0xEF. The low
        // seven bits come first: 0x00 0x40 gives 0x40 << 7 = 8192, the centre position.
        return PitchBend{channel, static_cast<std::uint16_t>(first | (*second << 7))};
    }
  }

  // Reads a variable-length count and then that many bytes. A count that reaches beyond the chunk
  // is an error of the whole event, so it is reported at the event's start.
  std::expected<std::span<const std::uint8_t>, SmfError> counted_data() {
    const auto length = variable_length();
    if (!length) return std::unexpected(length.error());
    if (const auto data = cursor_.take(*length)) return *data;
    return std::unexpected(error(Kind::EventPastChunkEnd, event_offset_));
  }

  std::expected<Message, SmfError> meta_event() {
    const auto type = byte();
    if (!type) return std::unexpected(type.error());
    const auto data = counted_data();
    if (!data) return std::unexpected(data.error());
    switch (*type) {
      case 0x03:
        return TrackName{as_text(*data)};
      case 0x04:
        return InstrumentName{as_text(*data)};
      case 0x51:
        return tempo(*data);
      default:
        return OtherMeta{*type, as_text(*data)};
    }
  }

  std::expected<Message, SmfError> tempo(std::span<const std::uint8_t> data) const {
    if (data.size() != 3) return std::unexpected(error(Kind::BadTempoLength, event_offset_, data.size()));
    // The bytes 0x07 0xA1 0x20 give 500000 microseconds per beat, which is 120 beats per minute.
    const std::uint32_t microseconds = (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
    if (microseconds == 0) return std::unexpected(error(Kind::ZeroTempo, event_offset_));
    return Tempo{microseconds};
  }

  // Keeps only the size of the data, but the cursor still moves past the bytes so that the next
  // event is read from the right place.
  std::expected<Message, SmfError> system_exclusive(bool escape) {
    const auto data = counted_data();
    if (!data) return std::unexpected(data.error());
    return SystemExclusive{escape, static_cast<std::uint32_t>(data->size())};
  }

  Cursor cursor_;
  std::size_t track_number_;
  std::size_t event_offset_ = 0;
  // The last channel status byte, 0 before the first.
  std::uint8_t running_status_ = 0;
};

struct Chunk {
  std::string type;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Moves `file` past one whole chunk. The returned bounds enclose the data alone, without the eight
// bytes of type and length before it.
std::expected<Chunk, SmfError> next_chunk(Cursor& file) {
  const std::size_t start = file.offset();
  if (file.remaining() < 8) return std::unexpected(SmfError{Kind::TruncatedChunkHeader, start});
  // The check for eight bytes above is what allows both reads to be dereferenced without a test.
  std::string type = as_text(*file.take(4));
  const std::uint32_t length = *file.big_endian(4);
  if (length > file.remaining()) {
    return std::unexpected(SmfError{Kind::ChunkPastEnd, start, 0, length, file.remaining()});
  }
  const std::size_t begin = file.offset();
  file.take(length);
  return Chunk{std::move(type), begin, begin + length};
}

// A set top bit selects timecode. For 0xE728 the high byte gives 0x100 - 0xE7 = 25 frames and the
// low byte 0x28 gives 40 ticks a frame; 0x01E0 is plain 480 ticks per beat.
std::expected<Timing, SmfError> timing_of(std::uint16_t division, std::size_t offset) {
  if ((division & 0x8000) != 0) {
    // The high byte is the negated frame rate in two's complement.
    const auto frames = static_cast<std::uint8_t>(0x100 - (division >> 8));
    return SmpteTiming{frames, static_cast<std::uint8_t>(division & 0xFF)};
  }
  if (division == 0) return std::unexpected(SmfError{Kind::ZeroTicksPerBeat, offset});
  return MetricalTiming{division};
}

// The fields after the first six bytes of the header chunk are skipped: they
// are room left for extensions.
std::expected<Header, SmfError> read_header(std::span<const std::uint8_t> bytes, const Chunk& chunk) {
  if (chunk.end - chunk.begin < 6) {
    // The data begins eight bytes after the chunk header, so stepping back by eight reports where
    // the chunk itself starts.
    return std::unexpected(SmfError{Kind::ShortHeader, chunk.begin - 8, 0, chunk.end - chunk.begin});
  }
  Cursor fields(bytes, chunk.begin, chunk.end);
  const auto format = static_cast<std::uint16_t>(*fields.big_endian(2));
  const auto track_count = static_cast<std::uint16_t>(*fields.big_endian(2));
  if (format > 2) return std::unexpected(SmfError{Kind::UnknownFormat, chunk.begin, 0, format});
  const std::size_t division_offset = fields.offset();
  const auto timing = timing_of(static_cast<std::uint16_t>(*fields.big_endian(2)), division_offset);
  if (!timing) return std::unexpected(timing.error());
  return Header{format, track_count, *timing};
}

bool starts_with_header_type(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view header_type = "MThd";
  return bytes.size() >= header_type.size() && std::equal(header_type.begin(), header_type.end(), bytes.begin());
}

}  // namespace

std::expected<Smf, SmfError> read_smf(std::span<const std::uint8_t> bytes) {
  // Checked before any length is read, so a file of another kind, or one shorter than four bytes,
  // is reported as not MIDI rather than as a damaged chunk.
  if (!starts_with_header_type(bytes)) return std::unexpected(SmfError{Kind::NoHeader, 0});
  Cursor file(bytes, 0, bytes.size());
  const auto header_chunk = next_chunk(file);
  if (!header_chunk) return std::unexpected(header_chunk.error());
  const auto header = read_header(bytes, *header_chunk);
  if (!header) return std::unexpected(header.error());

  // The track chunks are found one after another, by their lengths alone, then
  // read on the cores at once; the first error in the file's order is the file's,
  // as if they had been read in turn.
  std::vector<Chunk> track_chunks;
  // Held back instead of returned at once: the tracks found before it lie earlier in the file, so
  // an error inside one of them must come first.
  std::optional<SmfError> chunk_error;
  // Chunks of other types are passed over and do not count towards the promised number. The walk
  // ends once that number is reached, so anything after the last promised track is not looked at.
  while (track_chunks.size() < header->track_count && !chunk_error) {
    if (file.at_end()) {
      chunk_error = SmfError{Kind::MissingTracks, file.offset(), 0, track_chunks.size(), header->track_count};
      break;
    }
    auto chunk = next_chunk(file);
    if (!chunk) {
      chunk_error = chunk.error();
    } else if (chunk->type == "MTrk") {
      track_chunks.push_back(std::move(*chunk));
    }
  }
  std::vector<std::expected<Track, SmfError>> tracks(track_chunks.size());
  tamsel::in_parallel(track_chunks.size(), [&](std::size_t i) {
    // Each call writes only its own element of a vector that already has its full size, so no lock
    // is needed. Track numbers start at 1 because 0 in an error stands for no track.
    tracks[i] = TrackReader(bytes, track_chunks[i].begin, track_chunks[i].end, i + 1).read();
  });
  Smf smf{*header, {}};
  smf.tracks.reserve(tracks.size());
  for (auto& track : tracks) {
    if (!track) return std::unexpected(std::move(track.error()));
    smf.tracks.push_back(std::move(*track));
  }
  if (chunk_error) return std::unexpected(std::move(*chunk_error));
  return smf;
}

}  // namespace ostrel::track::midi
