// What playback holds is bounded by what sounds and its look-ahead, not by the
// song's length: a song of forty minutes, played at its start, in its middle and at
// its end, holds a few megabytes where its layers rendered whole would hold
// gigabytes.

#include <gtest/gtest.h>

#include <string>

#include "heap_peak.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "tavrin_test/note_lanes_song.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::testing {
namespace {

// Eight layers of a note on every beat for forty minutes at 120 bpm.
std::string forty_minute_song() {
  return tavrin::test::note_lanes_song(
      "long", {.lanes = 8, .notes = 4800, .step_beats = 1.0, .note_beats = 0.5, .echoed_lane = std::nullopt});
}

TEST(PlaybackMemory, AFortyMinuteSongPlaysWithinAFewMegabytes) {
  auto audio = system::SoundSystem::pulled_by_hand({});
  track::player::song_player::SongPlayer player;
  track::multisong::SongProgram program{read_document(forty_minute_song()), "long", std::nullopt};
  const std::size_t before = heap_bytes();
  reset_heap_peak();
  ASSERT_TRUE(player.play(audio, std::move(program)));
  std::vector<float> block(2 * 2048);
  for (const int minute : {0, 20, 39}) {
    player.seek(std::chrono::minutes(minute));
    for (int pulled = 0; pulled < 60; ++pulled) {
      tavrin::test::eventually([&] {
        EXPECT_TRUE(player.update(audio));
        return !player.rendering_until();
      });
      audio.bus()->pull(block);
    }
    EXPECT_FALSE(player.waits_for_render()) << minute << " " << playback::seconds_of(player.position()) << " " << player.rendering_until().value_or(0);
  }
  // Eight layers rendered whole would be 6.8 GB; their look-ahead is 4 MB.
  EXPECT_LT(heap_peak() - before, std::size_t{64} << 20);
  player.stop();
}

}  // namespace
}  // namespace ostrel::testing
