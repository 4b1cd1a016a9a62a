/*
 * Checks read_smf on MIDI files assembled byte by byte in memory. The small builders nest:
 * big_endian writes numbers, chunk frames a body, header and single_track join these into files,
 * and events_of reads a one-track file back as events. Tests compare what was parsed with
 * hand-written values, then run a table of faulty files with their exact errors. The byte
 * positions in that table follow the builders' layout, so changing header or chunk can move them.
 */
#include "ostrel/track/midi/smf.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace ostrel::track::midi {
namespace {

using namespace std::literals;
using Bytes = std::vector<std::uint8_t>;
using Kind = SmfError::Kind;

// Must be visible here by ordinary lookup, as Bytes is a std::vector and argument-dependent lookup
// searches std. Taking left by value lets a chain of + move one growing buffer along.
Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// Takes a string_view so that literals with \x00 inside can be passed with the sv suffix, which
// keeps the bytes after the zero.
Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

// Highest byte first: 480 is 0x01E0, so width 2 gives 01 E0. Width must be 1 to 4, as larger
// shifts of a 32-bit value are undefined.
Bytes big_endian(std::uint32_t value, int width) {
  Bytes bytes;
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  return bytes;
}

// The length counts the body alone, without the 8 bytes of type and length before it.
Bytes chunk(std::string_view type, const Bytes& body) {
  return text(type) + big_endian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Makes 14 bytes, with the format at byte 8, the track count at 10 and the division at 12. The
// count need not match the chunks appended later.
Bytes header(std::uint16_t format, std::uint16_t track_count, std::uint16_t division = 480) {
  return chunk("MThd", big_endian(format, 2) + big_endian(track_count, 2) + big_endian(division, 2));
}

// Delta 0, meta status, type 0x2F, length 0. Must stay defined above error_cases, whose
// initialiser reads it, since initialisation follows the order of definition.
const Bytes end_of_track_event = {0x00, 0xFF, 0x2F, 0x00};

// A format-0 file of one track holding `events` and then End of Track.
Bytes single_track(const Bytes& events) { return header(0, 1) + chunk("MTrk", events + end_of_track_event); }

// The reader keeps End of Track as an ordinary last event, so expected lists must include it.
const Event end_event{0, OtherMeta{end_of_track_type, ""}};

// A failed read or a wrong track count gives an empty list, which fails in the caller, as each one
// expects events. GoogleTest evaluates the streamed error() only when the check fails.
std::vector<Event> events_of(const Bytes& file) {
  const auto smf = read_smf(file);
  EXPECT_TRUE(smf.has_value()) << smf.error();
  if (!smf || smf->tracks.size() != 1) return {};
  return smf->tracks[0].events;
}

TEST(MidiSmfTest, ReadsAFormatZeroFile) {
  // The last delta, 0x83 0x60, is 3 * 128 + 96 = 480 ticks, one beat at this header's division.
  const Bytes file = single_track(text("\x00\xFF\x03\x04Lead"sv) + Bytes{0x00, 0xC0, 0x49, 0x00, 0x90, 0x3C, 0x64} +
                                  Bytes{0x83, 0x60, 0x80, 0x3C, 0x40});
  const auto smf = read_smf(file);
  ASSERT_TRUE(smf.has_value()) << smf.error();
  EXPECT_EQ(smf->header, (Header{0, 1, MetricalTiming{480}}));
  const std::vector<Event> expected = {{0, TrackName{"Lead"}},
                                       {0, ProgramChange{0, 0x49}},
                                       {0, NoteOn{0, 60, 100}},
                                       {480, NoteOff{0, 60, 64}},
                                       end_event};
  ASSERT_EQ(smf->tracks.size(), 1u);
  EXPECT_EQ(smf->tracks[0].events, expected);
}

// Status 0x95 stays in force until 0xC3 replaces it; the text and system exclusive events between
// do not clear it. The remembered status also sets the data size: one byte for a program, two for
// notes and bends. Velocity 0 stays a NoteOn. Bends put the low 7 bits first, so 00 40 is 64 * 128
// = 8192.
TEST(MidiSmfTest, RunningStatusRepeatsTheLastChannelStatusAcrossMetaAndSystemExclusive) {
  const Bytes events = Bytes{0x00, 0x95, 0x3C, 0x64} + Bytes{0x10, 0x3E, 0x65} + Bytes{0x10, 0x3C, 0x00} +
                       text("\x00\xFF\x01\x01x"sv) + Bytes{0x00, 0x40, 0x66} + Bytes{0x00, 0xF0, 0x01, 0xF7} +
                       Bytes{0x00, 0x41, 0x67} + Bytes{0x00, 0xC3, 0x05, 0x00, 0x06} +
                       Bytes{0x00, 0xE3, 0x00, 0x40, 0x00, 0x7F, 0x7F, 0x00, 0x00, 0x00};
  const std::vector<Event> expected = {
      {0, NoteOn{5, 60, 100}},          {16, NoteOn{5, 62, 101}},     {16, NoteOn{5, 60, 0}},
      {0, OtherMeta{0x01, "x"}},        {0, NoteOn{5, 64, 102}},      {0, SystemExclusive{false, 1}},
      {0, NoteOn{5, 65, 103}},          {0, ProgramChange{3, 5}},     {0, ProgramChange{3, 6}},
      {0, PitchBend{3, 8192}},          {0, PitchBend{3, 16383}},     {0, PitchBend{3, 0}},
      end_event};
  EXPECT_EQ(events_of(single_track(events)), expected);
}

// Each kind has its own channel, 15 down to 9, so confusing kind and channel shows: 0xBC is a
// Controller on channel 12. Taking two data bytes for 0xCB would swallow the next delta.
TEST(MidiSmfTest, ReadsEveryChannelMessageKind) {
  const Bytes events = Bytes{0x00, 0x8F, 0x01, 0x02, 0x00, 0x9E, 0x03, 0x04, 0x00, 0xAD, 0x05, 0x06} +
                       Bytes{0x00, 0xBC, 0x40, 0x7F, 0x00, 0xCB, 0x7F, 0x00, 0xDA, 0x09, 0x00, 0xE9, 0x7F, 0x00};
  const std::vector<Event> expected = {{0, NoteOff{15, 1, 2}},     {0, NoteOn{14, 3, 4}},
                                       {0, KeyPressure{13, 5, 6}}, {0, Controller{12, 64, 127}},
                                       {0, ProgramChange{11, 127}}, {0, ChannelPressure{10, 9}},
                                       {0, PitchBend{9, 127}},     end_event};
  EXPECT_EQ(events_of(single_track(events)), expected);
}

// The 0xF0 event claims 5 bytes, so 7E 90 FF 01 F7 are passed over uninterpreted; the flag is true
// for events begun by 0xF7. Tempo 07 A1 20 is 7 * 65536 + 161 * 256 + 32 = 500000. Names keep
// their raw bytes, even invalid UTF-8.
TEST(MidiSmfTest, KeepsMetaEventsAndSkipsSystemExclusiveByItsLength) {
  // The system exclusive data holds bytes that would read as status bytes.
  const Bytes events = Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20} + Bytes{0x00, 0xFF, 0x04, 0x03, 'V', 0xED, 0xFF} +
                       Bytes{0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08} +
                       Bytes{0x00, 0xF0, 0x05, 0x7E, 0x90, 0xFF, 0x01, 0xF7} + Bytes{0x81, 0x00, 0xF7, 0x02, 0xF3, 0x01} +
                       Bytes{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF} + Bytes{0x00, 0xFF, 0x03, 0x00};
  const std::vector<Event> expected = {{0, Tempo{500000}},
                                       {0, InstrumentName{"V\xED\xFF"}},
                                       {0, OtherMeta{0x58, "\x04\x02\x18\x08"}},
                                       {0, SystemExclusive{false, 5}},
                                       {128, SystemExclusive{true, 2}},
                                       {0, Tempo{0xFFFFFF}},
                                       {0, TrackName{""}},
                                       end_event};
  EXPECT_EQ(events_of(single_track(events)), expected);
}

// Each byte gives 7 bits and a set top bit announces another: FF FF FF 7F is the largest four-byte
// value, and 81 80 00 is 128 * 128 = 0x4000.
TEST(MidiSmfTest, DeltaTimesTakeUpToFourBytes) {
  const Bytes events = Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64} + Bytes{0x81, 0x80, 0x00, 0x3C, 0x00};
  const auto read = events_of(single_track(events));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].delta, 0x0FFFFFFFu);
  EXPECT_EQ(read[1].delta, 0x4000u);
}

// The high byte is the negated frame rate in two's complement, the low byte the ticks per frame:
// 0xE728 splits into -25 and 40. No tracks are needed to read it.
TEST(MidiSmfTest, ReadsTheSmpteTiming) {
  struct Case {
    std::uint16_t division;
    SmpteTiming timing;
  };
  for (const Case& c : {Case{0xE728, {25, 40}}, Case{0xE250, {30, 80}}, Case{0xE804, {24, 4}}, Case{0xE364, {29, 100}}}) {
    const auto smf = read_smf(header(0, 0, c.division));
    ASSERT_TRUE(smf.has_value()) << smf.error();
    EXPECT_EQ(smf->header.timing, Timing{c.timing}) << c.division;
  }
}

// XFIH does not count towards the two promised tracks. Reading stops once both are found, so the
// third MTrk chunk and the cut header behind it cause no error. The literal is split before A
// because a hex escape takes in every hex digit after it, and \x01A would be one character.
TEST(MidiSmfTest, ReadsAFormatOneFileSkippingUnknownChunksAndWhatFollowsTheTracks) {
  // A header of 8 bytes: the two bytes after its fields are skipped.
  const Bytes file = chunk("MThd", big_endian(1, 2) + big_endian(2, 2) + big_endian(96, 2) + Bytes{0xAB, 0xCD}) +
                     chunk("XFIH", Bytes{0x90, 0x90, 0x90}) + chunk("MTrk", text("\x00\xFF\x03\x01" "A"sv) + end_of_track_event) +
                     chunk("MTrk", Bytes{0x00, 0x99, 0x24, 0x7F, 0x78, 0x24, 0x00} + end_of_track_event) +
                     chunk("MTrk", Bytes{0x00, 0x90, 0x3C, 0x7F}) + Bytes{'M', 'T', 'r', 'k', 0xFF};
  const auto smf = read_smf(file);
  ASSERT_TRUE(smf.has_value()) << smf.error();
  EXPECT_EQ(smf->header, (Header{1, 2, MetricalTiming{96}}));
  ASSERT_EQ(smf->tracks.size(), 2u);
  EXPECT_EQ(smf->tracks[0].events, (std::vector<Event>{{0, TrackName{"A"}}, end_event}));
  EXPECT_EQ(smf->tracks[1].events, (std::vector<Event>{{0, NoteOn{9, 36, 127}}, {120, NoteOn{9, 36, 0}}, end_event}));
}

// A promised count of 0 is met by the 14 header bytes alone.
TEST(MidiSmfTest, AFileWithNoTracksReadsAsNoTracks) {
  const auto smf = read_smf(header(2, 0));
  ASSERT_TRUE(smf.has_value()) << smf.error();
  EXPECT_TRUE(smf->tracks.empty());
}

// The 0xF8 status and the overlong number would be errors if read, so success proves that reading
// stopped. No end event is made up for the second track, whose list holds the note alone.
TEST(MidiSmfTest, EndOfTrackEndsTheTrackAndATrackMayEndWithoutIt) {
  // Bytes after End of Track, even bad ones, are not read.
  const Bytes file = header(1, 2) + chunk("MTrk", end_of_track_event + Bytes{0x00, 0xF8, 0x80, 0x80, 0x80, 0x80, 0x80}) +
                     chunk("MTrk", Bytes{0x00, 0x90, 0x3C, 0x64});
  const auto smf = read_smf(file);
  ASSERT_TRUE(smf.has_value()) << smf.error();
  ASSERT_EQ(smf->tracks.size(), 2u);
  EXPECT_EQ(smf->tracks[0].events, std::vector<Event>{end_event});
  EXPECT_EQ(smf->tracks[1].events, (std::vector<Event>{Event{0, NoteOn{0, 60, 100}}}));
}

struct ErrorCase {
  const char* name;
  Bytes file;
  // After the kind come the byte position, the track counted from 1 (0 outside tracks) and up to
  // two numbers, such as claimed and remaining bytes. Cut events and bad tempos are placed at the
  // start of their delta time, a bad status, data byte or variable-length number at its own byte.
  // With a first event in bytes 22 to 25, a cut second event is reported at 26.
  SmfError error;
  const char* message;
};

// The first track's events begin at byte 22: 14 bytes of header chunk, 8 of chunk header.
const ErrorCase error_cases[] = {
    {"empty", {}, {Kind::NoHeader, 0}, "not a Standard MIDI File: it does not begin with an MThd chunk"},
    {"other format", text("RIFF"sv) + big_endian(6, 4), {Kind::NoHeader, 0},
     "not a Standard MIDI File: it does not begin with an MThd chunk"},
    {"cut in the header chunk header", text("MThd\x00\x00"sv), {Kind::TruncatedChunkHeader, 0},
     "the file ends inside the chunk header at byte 0"},
    {"cut in the header fields", text("MThd"sv) + big_endian(6, 4) + Bytes{0, 1, 0, 2}, {Kind::ChunkPastEnd, 0, 0, 6, 4},
     "the chunk at byte 0 claims 6 bytes, but only 4 remain"},
    {"short header", chunk("MThd", Bytes{0, 0, 0, 1}), {Kind::ShortHeader, 0, 0, 4},
     "the header chunk is 4 bytes long, at least 6 are needed"},
    {"format 3", header(3, 0), {Kind::UnknownFormat, 8, 0, 3}, "unsupported MIDI file format 3"},
    {"0 ticks per beat", header(1, 0, 0), {Kind::ZeroTicksPerBeat, 12}, "the header gives 0 ticks per beat"},
    {"more tracks promised than held", header(1, 3) + chunk("MTrk", end_of_track_event) + chunk("MTrk", end_of_track_event),
     {Kind::MissingTracks, 38, 0, 2, 3}, "the header promises 3 tracks, but the file holds only 2"},
    {"only unknown chunks", header(0, 1) + chunk("Junk", Bytes{1, 2, 3}), {Kind::MissingTracks, 25, 0, 0, 1},
     "the header promises 1 track, but the file holds only 0"},
    {"cut in a later chunk header", header(1, 2) + chunk("MTrk", end_of_track_event) + text("MTr"sv),
     {Kind::TruncatedChunkHeader, 26}, "the file ends inside the chunk header at byte 26"},
    {"track chunk longer than the file", header(0, 1) + text("MTrk"sv) + big_endian(100, 4) + end_of_track_event,
     {Kind::ChunkPastEnd, 14, 0, 100, 4}, "the chunk at byte 14 claims 100 bytes, but only 4 remain"},
    {"track chunk shorter than its events", header(0, 1) + chunk("MTrk", Bytes{0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C}),
     {Kind::EventPastChunkEnd, 26, 1}, "track 1: the event at byte 26 runs past the end of its track chunk"},
    {"cut in a delta time", header(0, 1) + chunk("MTrk", Bytes{0x81}), {Kind::EventPastChunkEnd, 22, 1},
     "track 1: the event at byte 22 runs past the end of its track chunk"},
    {"meta data past the chunk", header(0, 1) + chunk("MTrk", Bytes{0x00, 0xFF, 0x01, 0x05, 'a', 'b'}),
     {Kind::EventPastChunkEnd, 22, 1}, "track 1: the event at byte 22 runs past the end of its track chunk"},
    {"system exclusive past the chunk", header(0, 1) + chunk("MTrk", Bytes{0x00, 0xF0, 0x81, 0x00, 0x01}),
     {Kind::EventPastChunkEnd, 22, 1}, "track 1: the event at byte 22 runs past the end of its track chunk"},
    {"running status first", single_track(Bytes{0x00, 0x3C, 0x64}), {Kind::RunningStatusWithoutStatus, 23, 1},
     "track 1: running status at byte 23 with no status byte before it"},
    {"running status after only meta", single_track(text("\x00\xFF\x03\x01X"sv) + Bytes{0x00, 0x3C, 0x64}),
     {Kind::RunningStatusWithoutStatus, 28, 1}, "track 1: running status at byte 28 with no status byte before it"},
    {"running status does not carry into the next track",
     header(1, 2) + chunk("MTrk", Bytes{0x00, 0x90, 0x3C, 0x64} + end_of_track_event) + chunk("MTrk", Bytes{0x00, 0x3C, 0x00}),
     {Kind::RunningStatusWithoutStatus, 39, 2}, "track 2: running status at byte 39 with no status byte before it"},
    // The tracks are read at once, but a fault in one comes before a fault of the
    // chunks after it, as the file reads in order.
    {"a faulty track before a cut chunk header",
     header(1, 3) + chunk("MTrk", end_of_track_event) + chunk("MTrk", Bytes{0x00, 0x3C, 0x00}) + text("MTr"sv),
     {Kind::RunningStatusWithoutStatus, 35, 2}, "track 2: running status at byte 35 with no status byte before it"},
    {"a faulty track before tracks missing",
     header(1, 4) + chunk("MTrk", end_of_track_event) + chunk("MTrk", Bytes{0x00, 0x3C, 0x00}),
     {Kind::RunningStatusWithoutStatus, 35, 2}, "track 2: running status at byte 35 with no status byte before it"},
    {"five-byte delta time", single_track(Bytes{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64}),
     {Kind::LongVariableLength, 22, 1}, "track 1: the variable-length number at byte 22 is longer than four bytes"},
    {"five-byte meta length", single_track(Bytes{0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}),
     {Kind::LongVariableLength, 25, 1}, "track 1: the variable-length number at byte 25 is longer than four bytes"},
    {"real-time status", single_track(Bytes{0x00, 0xF8}), {Kind::UnexpectedStatus, 23, 1, 0xF8},
     "track 1: status byte 0xF8 at byte 23 is not allowed in a MIDI file"},
    {"system common status", single_track(Bytes{0x00, 0xF2, 0x01, 0x02}), {Kind::UnexpectedStatus, 23, 1, 0xF2},
     "track 1: status byte 0xF2 at byte 23 is not allowed in a MIDI file"},
    {"status byte as data", single_track(Bytes{0x00, 0x90, 0x3C, 0x90}), {Kind::DataByteOutOfRange, 25, 1, 0x90},
     "track 1: data byte 0x90 at byte 25 is above 127"},
    {"tempo of two bytes", single_track(Bytes{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), {Kind::BadTempoLength, 22, 1, 2},
     "track 1: the tempo event at byte 22 has 2 data bytes instead of 3"},
    {"tempo of 0", single_track(Bytes{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}), {Kind::ZeroTempo, 22, 1},
     "track 1: the tempo event at byte 22 gives 0 microseconds per beat"},
};

TEST(MidiSmfTest, EveryFaultGivesItsOwnError) {
  for (const ErrorCase& c : error_cases) {
    const auto smf = read_smf(c.file);
    ASSERT_FALSE(smf.has_value()) << c.name;
    // Fields and wording are compared apart, so a wrong number and a wrong text show as separate
    // failures.
    EXPECT_EQ(smf.error(), c.error) << c.name << ": " << smf.error();
    EXPECT_EQ(smf.error().message(), c.message) << c.name;
  }
}

// The full read first proves that later failures come from the cut alone. Cuts between chunks
// count too: the first 33 of the 52 bytes hold one whole track, but the header promises two.
TEST(MidiSmfTest, ATruncatedFileIsAnErrorAtEveryLength) {
  const Bytes file = header(1, 2) + chunk("MTrk", Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20} + end_of_track_event) +
                     chunk("MTrk", Bytes{0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00} + end_of_track_event);
  ASSERT_TRUE(read_smf(file).has_value());
  for (std::size_t length = 0; length < file.size(); ++length) {
    const auto smf = read_smf(std::span(file).first(length));
    EXPECT_FALSE(smf.has_value()) << length;
  }
}

}  // namespace
}  // namespace ostrel::track::midi
