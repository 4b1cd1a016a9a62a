// The reader against four_tracks.mid, which an independent writer made (see
// fixtures/four_tracks.mjs): every track, event, tick and tempo the script wrote.

#include <gtest/gtest.h>

#include "midi_fixture.hpp"
#include "ostrel/track/midi/smf.hpp"

namespace ostrel::track::midi {
namespace {

// An event at its tick counted from the start of its track.
struct Timed {
  // 64 bits wide because it sums the deltas: each can be almost 2^28, so a little over sixteen of
  // them would overflow 32 bits.
  std::uint64_t tick = 0;
  Message message;
  bool operator==(const Timed&) const = default;
};

std::vector<Timed> timed(const Track& track) {
  std::vector<Timed> events;
  std::uint64_t tick = 0;
  for (const Event& event : track.events) {
    // A delta counts from the event before, so it is added before the event is stored. Events with
    // delta 0 share a tick and keep their file order.
    tick += event.delta;
    events.push_back({tick, event.message});
  }
  return events;
}

// The reader keeps the end-of-track event in its list, so each expected track has to finish with
// it.
const Message end_of_track{OtherMeta{end_of_track_type, ""}};

std::vector<Timed> drum_track() {
  std::vector<Timed> events = {{0, TrackName{"Drums"}}};
  for (std::uint64_t beat = 0; beat < 4; ++beat) {
    // The snare, key 38, joins on beats 1 and 3, counted from zero.
    const std::vector<std::uint8_t> keys = beat % 2 == 1 ? std::vector<std::uint8_t>{36, 42, 38}
                                                         : std::vector<std::uint8_t>{36, 42};
    for (const std::uint8_t key : keys) events.push_back({beat * 480, NoteOn{9, key, 110}});
    // The writer gives a note off of velocity 0 as a note on.
    for (const std::uint8_t key : keys) events.push_back({beat * 480 + 120, NoteOn{9, key, 0}});
  }
  events.push_back({1920, end_of_track});
  return events;
}

TEST(MidiSmfFixtureTest, ReadsWhatTheIndependentWriterWrote) {
  const auto bytes = read_midi_fixture("four_tracks.mid");
  ASSERT_FALSE(bytes.empty()) << "fixture four_tracks.mid not found";
  const auto smf = read_smf(bytes);
  ASSERT_TRUE(smf.has_value()) << smf.error();
  // Format 1, four tracks and 480 ticks to a beat, which the ticks below rely on: the tempo change
  // at 3840 falls on beat 8.
  EXPECT_EQ(smf->header, (Header{1, 4, MetricalTiming{480}}));
  ASSERT_EQ(smf->tracks.size(), 4u);

  // Meta type 0x58 is the time signature. It arrives undecoded, as its type and four data bytes: 4
  // over 2^2, or 4/4, then the two clock settings.
  const std::vector<Timed> conductor = {{0, TrackName{"Conductor"}},
                                        {0, OtherMeta{0x58, "\x04\x02\x18\x08"}},
                                        {0, Tempo{500000}},
                                        {3840, Tempo{400000}},
                                        {5760, Tempo{600000}},
                                        {5760, end_of_track}};
  EXPECT_EQ(timed(smf->tracks[0]), conductor);

  // Key 64 is struck again at 240, before its first release at 480. The reader reports both
  // strikes and both releases as they stand; pairing them is left to the import.
  const std::vector<Timed> lead = {
      {0, TrackName{"Lead"}},           {0, ProgramChange{0, 73}},       {0, NoteOn{0, 64, 100}},
      {240, NoteOn{0, 64, 90}},         {480, NoteOff{0, 64, 64}},       {960, NoteOff{0, 64, 64}},
      {960, NoteOn{0, 67, 80}},         {1200, PitchBend{0, 8192 + 4095}}, {1440, NoteOff{0, 67, 64}},
      {1440, PitchBend{0, 8192}},       {1440, Controller{0, 64, 127}},  {1440, NoteOn{0, 69, 127}},
      {1680, NoteOff{0, 69, 64}},       {1920, Controller{0, 64, 0}},    {1920, end_of_track}};
  EXPECT_EQ(timed(smf->tracks[1]), lead);

  EXPECT_EQ(timed(smf->tracks[2]), drum_track());

  // The byte 0xED in the instrument name is not valid UTF-8 on its own, so this shows that text is
  // passed on without conversion. A system exclusive message is reduced to its length, here 5.
  const std::vector<Timed> strings = {
      {0, TrackName{"Strings"}},     {0, InstrumentName{"Viol\xEDn"}}, {0, SystemExclusive{false, 5}},
      {0, ProgramChange{2, 48}},     {0, NoteOn{2, 60, 70}},           {0, NoteOn{2, 64, 70}},
      {0, NoteOn{2, 67, 70}},        {240, KeyPressure{2, 64, 50}},    {480, ChannelPressure{2, 30}},
      {1920, NoteOff{2, 60, 64}},    {1920, NoteOff{2, 64, 64}},       {1920, NoteOff{2, 67, 64}},
      {1920, end_of_track}};
  EXPECT_EQ(timed(smf->tracks[3]), strings);
}

}  // namespace
}  // namespace ostrel::track::midi
