// Sample files decoded off the frame for the sheet: queued once, picked up by a later
// frame's poll, failures remembered and looked at again only after a rest and only
// decoded again once the file changed.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_fixture.hpp"
#include "ostrel/record/wav_file.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AudioLoading : public EditorTest {
 protected:
  Instant now = Clock::now();

  void SetUp() override {
    app.clock = [this] { return now; };
  }

  fs::path wav(const std::string& name, float seconds) {
    const fs::path path = scratch / name;
    const auto frames = static_cast<std::size_t>(seconds * 44100.0f);
    EXPECT_TRUE(ostrel::record::write_float_wav(path, std::vector<float>(frames, 0.25f), 1, 44100));
    return path;
  }

  // Polls as the frame does until nothing is being decoded, a few seconds at most.
  void settle() {
    for (int round = 0; round < 1000 && app.poll_audio_loads(); ++round) std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(app.poll_audio_loads());
  }
};

TEST_F(AudioLoading, AFileIsDecodedOnTheWorkerAndTakenByAPoll) {
  const fs::path file = wav("tone.wav", 1.0f);
  app.preload_audio(file, std::nullopt);
  EXPECT_FALSE(app.audio_cache.contains(file)) << "the frame did not wait for the decode";
  settle();
  ASSERT_TRUE(app.audio_cache.contains(file));
  EXPECT_NEAR(app.audio_cache.at(file).duration, 1.0f, 1e-3f);
  EXPECT_FALSE(app.audio_cache.at(file).profile.frames.empty());
  app.preload_audio(file, std::nullopt);
  EXPECT_FALSE(app.audio_loader->busy()) << "a cached file is not queued again";
}

TEST_F(AudioLoading, AFailureRestsAndIsDecodedAgainOnlyOnceTheFileChanged) {
  const fs::path file = scratch.write("broken.wav", "no audio here");
  app.preload_audio(file, std::nullopt);
  settle();
  ASSERT_TRUE(app.audio_failures.contains(file));
  EXPECT_FALSE(app.audio_cache.contains(file));

  // Asked again at once: nothing is queued.
  app.preload_audio(file, std::nullopt);
  EXPECT_FALSE(app.audio_loader->busy());

  // After the rest, unchanged: looked at, still failed.
  now += 3s;
  app.preload_audio(file, std::nullopt);
  EXPECT_TRUE(app.audio_loader->busy());
  settle();
  EXPECT_TRUE(app.audio_failures.contains(file));

  // Changed on disk: decoded.
  wav("broken.wav", 0.5f);
  app.preload_audio(file, std::nullopt);
  EXPECT_FALSE(app.audio_loader->busy()) << "still resting";
  now += 3s;
  app.preload_audio(file, std::nullopt);
  settle();
  EXPECT_TRUE(app.audio_cache.contains(file));
  EXPECT_FALSE(app.audio_failures.contains(file));
}

TEST_F(AudioLoading, AFileNamedTwiceIsQueuedOnce) {
  const fs::path file = wav("one.wav", 0.2f);
  app.preload_audio(file, std::nullopt);
  app.preload_audio(scratch / "." / "one.wav", std::nullopt);
  settle();
  EXPECT_EQ(app.audio_cache.size(), 1u);
}

}  // namespace
}  // namespace tavrin::test
