// Thousands of damaged copies of a valid file through the reader: under the
// sanitizers this shows it never reads past its buffer, and every input gives
// either a file that keeps the reader's promises or an error.

#include <gtest/gtest.h>

#include <random>

#include "midi_fixture.hpp"
#include "ostrel/track/midi/smf.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;


bool is_seven_bit(std::uint8_t value) { return value <= 0x7F; }

bool keeps_its_ranges(const Message& message, std::size_t file_size) {
  return std::visit(
      tamsel::Overloaded{
          [](const NoteOff& m) { return m.channel < 16 && is_seven_bit(m.key) && is_seven_bit(m.velocity); },
          [](const NoteOn& m) { return m.channel < 16 && is_seven_bit(m.key) && is_seven_bit(m.velocity); },
          [](const KeyPressure& m) { return m.channel < 16 && is_seven_bit(m.key) && is_seven_bit(m.pressure); },
          [](const Controller& m) { return m.channel < 16 && is_seven_bit(m.number) && is_seven_bit(m.value); },
          [](const ProgramChange& m) { return m.channel < 16 && is_seven_bit(m.program); },
          [](const ChannelPressure& m) { return m.channel < 16 && is_seven_bit(m.pressure); },
          [](const PitchBend& m) { return m.channel < 16 && m.value <= 16383; },
          [&](const TrackName& m) { return m.bytes.size() <= file_size; },
          [&](const InstrumentName& m) { return m.bytes.size() <= file_size; },
          [](const Tempo& m) { return m.microseconds_per_beat > 0 && m.microseconds_per_beat <= 0xFFFFFF; },
          [&](const OtherMeta& m) { return m.data.size() <= file_size; },
          [&](const SystemExclusive& m) { return m.length <= file_size; },
      },
      message);
}

void expect_promises_kept(const Smf& smf, std::size_t file_size) {
  EXPECT_EQ(smf.tracks.size(), smf.header.track_count);
  EXPECT_LE(smf.header.format, 2);
  if (const auto* metrical = std::get_if<MetricalTiming>(&smf.header.timing)) {
    EXPECT_GT(metrical->ticks_per_beat, 0);
    EXPECT_LE(metrical->ticks_per_beat, 0x7FFF);
  }
  for (const Track& track : smf.tracks) {
    for (const Event& event : track.events) {
      EXPECT_LT(event.delta, 1u << 28);
      EXPECT_TRUE(keeps_its_ranges(event.message, file_size));
    }
  }
}

// One to four damages: a flipped bit, a new byte, inserted or removed bytes, a cut.
Bytes damaged(const Bytes& original, std::mt19937& random) {
  Bytes bytes = original;
  std::uniform_int_distribution<int> damage_kind(0, 4);
  std::uniform_int_distribution<int> any_byte(0, 255);
  const int damages = std::uniform_int_distribution<int>(1, 4)(random);
  for (int n = 0; n < damages && !bytes.empty(); ++n) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    const std::size_t span = std::min<std::size_t>(bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, 8)(random));
    const auto where = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    switch (damage_kind(random)) {
      case 0:
        bytes[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(random));
        break;
      case 1:
        bytes[at] = static_cast<std::uint8_t>(any_byte(random));
        break;
      case 2:
        bytes.insert(where, span, static_cast<std::uint8_t>(any_byte(random)));
        break;
      case 3:
        bytes.erase(where, where + static_cast<std::ptrdiff_t>(span));
        break;
      default:
        bytes.resize(at);
        break;
    }
  }
  return bytes;
}

TEST(MidiSmfMutationTest, EveryDamagedFileGivesAFileOrAnError) {
  const Bytes original = read_midi_fixture("four_tracks.mid");
  ASSERT_TRUE(read_smf(original).has_value());
  std::mt19937 random(20250301);
  int read = 0;
  int refused = 0;
  for (int i = 0; i < 20'000; ++i) {
    // A vector of exactly the damaged size, so reading one byte past it is an overflow ASan sees.
    const Bytes bytes = damaged(original, random);
    const auto smf = read_smf(bytes);
    if (smf) {
      ++read;
      expect_promises_kept(*smf, bytes.size());
    } else {
      ++refused;
      EXPECT_FALSE(smf.error().message().empty());
      EXPECT_LE(smf.error().offset, bytes.size());
    }
    if (HasFailure()) FAIL() << "damaged copy " << i;
  }
  // Both outcomes are reached, so the damages go deep enough and not too deep.
  EXPECT_GT(read, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace ostrel::track::midi
