// The song player through a real output device: SDL's file-writing driver, which
// writes exactly what the device callback produced, and its silent driver.

#include <gtest/gtest.h>

#include <cmath>

#include "ostrel/track/export.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "signal_measure.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::song_player {
namespace {

using tavrin::test::ScopedEnvironment;

// Eight beats at 120 bpm last 4 s, so the 2.3 s the file test waits for lie within the first pass.
constexpr std::string_view song_text = R"(# Songs

## tune
@tempo 120
@length 8
@layer melody
@layer bass

# Layers

## melody
@volume 0.8
@pan -0.3
sine 0 0 1
sine 1 4 1
sine 2 7 2
sine 4 5 2
sine 6 2 2

## bass
triangle 0 -24 4
triangle 4 -19 4
)";

// Parses the text anew on each call, so every player and the offline render get a program of their
// own.
multisong::SongProgram program() { return {testing::read_document(song_text), "tune", std::nullopt}; }

using tavrin::test::decibels;

// The device file holds 48000 frames a second and the offline render 44100, so their samples do
// not line up one to one; the overall levels of two seconds are compared instead, to within 1 dB.
TEST(SongPlayerDevice, TwoSecondsThroughTheFileDriverSoundAsTheOfflineRender) {
  tavrin::test::ScratchFolder folder("player-device");
  const auto file = folder / "out.raw";
  {
    // The inner block ends the player, the sound system and the driver before the file is read.
    const tavrin::test::FileAudioDriver driver(file, 20);
    auto audio = system::SoundSystem::open();
    ASSERT_TRUE(audio.has_output());
    SongPlayer player;
    ASSERT_TRUE(player.play(audio, program()));
    // The player only moves on while it is updated, so each poll does that first. The 0.3 s beyond
    // the two seconds compared leave a margin.
    ASSERT_TRUE(tavrin::test::eventually(
        [&] {
          player.update(audio);
          return player.position() >= std::chrono::milliseconds(2300);
        },
        std::chrono::seconds(20)));
  }
  const std::vector<float> written = tavrin::test::read_floats(file);
  // Skips the silence the device wrote before the song was heard.
  std::size_t onset = 0;
  while (onset < written.size() && std::abs(written[onset]) < 1e-4f) ++onset;
  // Left and right samples alternate, so an odd index is moved back by one, 1001 to 1000, to begin
  // on a whole frame.
  onset -= onset % 2;
  // Taking a subspan past the end is undefined, so the length is asserted first.
  ASSERT_GE(written.size(), onset + 2 * 96000);
  const std::span<const float> played = std::span(written).subspan(onset, 2 * 96000);

  const auto offline = song_export::render_song_stereo(program().document.sections, "tune", std::nullopt);
  ASSERT_TRUE(offline);
  ASSERT_GE(offline->size(), 2u * 88200u);
  const double reference = testing::rms(std::span(*offline).first(2 * 88200));
  // Keeps the division below away from zero and rules out a match between two silences.
  ASSERT_GT(reference, 0.01);
  EXPECT_LT(std::abs(decibels(testing::rms(played) / reference)), 1.0);
}

TEST(SongPlayerDevice, TheSilentDriverPlaysInRealTime) {
  // Has to be set before the sound system opens, since SDL picks its driver from this variable
  // when its audio starts.
  ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  auto audio = system::SoundSystem::open();
  ASSERT_TRUE(audio.has_output());
  SongPlayer player;
  ASSERT_TRUE(player.play(audio, program()));
  EXPECT_TRUE(tavrin::test::eventually([&] {
    player.update(audio);
    return player.position() > playback::Duration::zero();
  }));
  EXPECT_TRUE(player.is_playing());
  EXPECT_EQ(player.playback()->song, "tune");
}

// Opening without a usable driver still gives a sound system, only one without output; the failure
// surfaces as the error of play(), and the player stays stopped.
TEST(SongPlayerDevice, WithoutADeviceAPlayReportsThatNoSinkCouldBeMade) {
  ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  auto audio = system::SoundSystem::open();
  EXPECT_FALSE(audio.has_output());
  SongPlayer player;
  const auto played = player.play(audio, program());
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().message(), "could not create sink");
  EXPECT_FALSE(player.is_playing());
}

}  // namespace
}  // namespace ostrel::track::player::song_player
