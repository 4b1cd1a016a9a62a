/*
 * Exercises opening the sound output and playing through it, from the choice of a buffer size to
 * the samples a driver receives. Buffer and latency rules are checked on plain values; the other
 * tests select a driver first and open the sound system afterwards, since opening is what reads
 * that choice. Playback advances on its own, so tests poll until a sink is empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ostrel/playback/sources.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "ostrel/system.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::system {
namespace {

using tavrin::test::ScopedEnvironment;

// A constant level on both channels lets a test recognise played frames by value alone. The length
// counts frames at 44100 Hz, not at the output's rate.
std::unique_ptr<playback::Source> tone(std::size_t frames) {
  return std::make_unique<playback::BufferSource>(std::vector<float>(frames * 2, 0.25f), 2, 44100);
}

TEST(SoundSystem, TheFixedBufferIsHeldWithinWhatTheDeviceSupports) {
  struct Case {
    std::optional<BufferRange> range;
    std::uint32_t frames;
  };
  // The wanted 512 frames are clamped to the range: a minimum of 16384 raises them to 16384, and
  // an unknown range leaves them as they are.
  for (const Case& c : {Case{BufferRange{256, 4096}, 512}, Case{BufferRange{16384, 32768}, 16384},
                        Case{BufferRange{2048, 4096}, 2048}, Case{std::nullopt, 512}, Case{BufferRange{128, 65536}, 512}}) {
    EXPECT_EQ(fixed_buffer_frames(c.range), c.frames);
  }
}

TEST(SoundSystem, LatencyIsTheFixedBufferOverTheRate) {
  EXPECT_NEAR(playback::seconds_of(latency_of({2, 48000, 4096})), 0.0853333, 1e-6);
  // Without a fixed buffer size there is nothing to compute from, so the latency is reported as
  // zero.
  EXPECT_EQ(latency_of({2, 48000, std::nullopt}), playback::Duration::zero());
}

TEST(SoundSystem, WithoutADeviceEveryPlayIsSilentlyDropped) {
  auto audio = SoundSystem::without_output();
  EXPECT_FALSE(audio.has_output());
  audio.play(tone(100));
  EXPECT_FALSE(audio.create_sink());
  EXPECT_EQ(audio.output_latency(), playback::Duration::zero());
  EXPECT_EQ(audio.bus(), nullptr);
}

TEST(SoundSystem, ADriverThatCannotStartGivesAnEmptySoundSystem) {
  ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_FALSE(SoundSystem::open().has_output());
}

TEST(SoundSystem, TheSilentDriverPlaysAndHandsBackWhatEnded) {
  ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SoundSystem::open();
  ASSERT_TRUE(audio.has_output());
  EXPECT_EQ(audio.stream_config()->sample_rate, 48000u);
  // Small enough to play from the keyboard: 11 ms.
  EXPECT_NEAR(playback::seconds_of(audio.output_latency()), 512.0 / 48000.0, 1e-6);
  audio.play(tone(64));
  auto sink = audio.create_sink();
  ASSERT_TRUE(sink);
  ASSERT_TRUE(sink->append(tone(64)));
  EXPECT_TRUE(tavrin::test::eventually([&] { return sink->len() == 0; }));
}

TEST(SoundSystem, TheFileDriverWritesWhatThePlayedSourceHolds) {
  tavrin::test::ScratchFolder folder("sound-system");
  const auto file = folder / "out.raw";
  {
    // The scope ends the sink, the sound system and the driver, in that order, before the file is
    // read.
    const tavrin::test::FileAudioDriver driver(file, 1);
    auto audio = SoundSystem::open();
    ASSERT_TRUE(audio.has_output());
    auto sink = audio.create_sink().value();
    ASSERT_TRUE(sink.append(tone(44100)));
    ASSERT_TRUE(tavrin::test::eventually([&] { return sink.len() == 0; }));
  }
  const std::vector<float> samples = tavrin::test::read_floats(file);
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    // Both channels must match, which leaves out silent frames around the tone.
    if (std::abs(samples[i] - 0.25f) < 1e-3f && std::abs(samples[i + 1] - 0.25f) < 1e-3f) ++loud;
  }
  // One second of the source is one second of 48000 Hz frames.
  EXPECT_NEAR(static_cast<double>(loud), 48000.0, 100.0);
}

}  // namespace
}  // namespace ostrel::system
