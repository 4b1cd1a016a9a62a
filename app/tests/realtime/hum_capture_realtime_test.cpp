// The microphone's input thread never allocates, frees or locks while it feeds the
// humming ring, whether blocks come from a thread of the test or from SDL's disk
// capture driver, while the user-interface thread detects pitches meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "../hum_signals.hpp"
#include "allocation_counter.hpp"
#include "lock_counter.hpp"
#include "ostrel/record/capture_device.hpp"
#include "tavrin/hum/hum_stream.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::testing {
namespace {

using ostrel::testing::counted_allocations;
using ostrel::testing::counted_frees;
using ostrel::testing::reset_allocation_counts;
using ostrel::testing::watch_threads_named;
using ostrel::testing::WatchAllocations;
using namespace std::chrono_literals;

// The counts are shared by the whole process, so each test starts them from zero. The thread name
// to watch is global too and is cleared afterwards, or the next test would go on counting that
// thread.
class HumInputThread : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_allocation_counts();
    reset_lock_count();
  }
  void TearDown() override { watch_threads_named(nullptr); }
};

// The input thread's whole work on one block, under both watches.
void feed_watched(hum::MonoRing& ring, const ostrel::record::InputBlock& block, std::size_t channels) {
  // The lock watch covers just the thread that makes it, so this must be called on the input
  // thread itself. The detecting thread may then lock and allocate without being counted.
  WatchAllocations allocations;
  WatchLocks locks;
  hum::push_frames(ring, block, channels);
}

// Proves that the counters work at all: without it, the zeros expected by the other tests could
// come from watches that see nothing.
TEST_F(HumInputThread, TheWatchesSeeALockAndAnAllocation) {
  std::mutex mutex;
  {
    WatchAllocations allocations;
    WatchLocks locks;
    const std::lock_guard hold(mutex);
    // Declared after the watches and so destroyed before them, which is why its free is counted as
    // well as its allocation.
    auto boxed = std::make_unique<int>(1);
    ostrel::testing::keep_allocation(boxed.get());
  }
  EXPECT_EQ(counted_locks(), 1u);
  EXPECT_EQ(counted_allocations(), 1u);
  EXPECT_EQ(counted_frees(), 1u);
}

TEST_F(HumInputThread, FeedingBlocksWhileTheInterfaceDetectsTakesNoLockAndNoMemory) {
  constexpr std::uint32_t rate = 48000;
  auto ring = std::make_shared<hum::MonoRing>(hum::window_length(rate));
  // The capture stream is empty, so no device feeds the ring; the blocks come from the thread
  // below alone.
  HumStream stream(ostrel::record::CaptureStream{}, ring, rate);
  const std::vector<float> stereo = tavrin::test::stereo_of(tavrin::test::sine_wave(220, 2.0, rate, 0.3f));
  std::atomic<bool> done = false;
  std::jthread input([&] {
    // Steps by 512 floats, which is 256 stereo frames. Two seconds make 192000 floats, or 375
    // whole blocks; the min covers a shorter last block should the length change.
    for (std::size_t first = 0; first < stereo.size(); first += 2 * 256) {
      const std::size_t count = std::min<std::size_t>(2 * 256, stereo.size() - first);
      feed_watched(*ring, std::span<const float>(stereo.data() + first, count), 2);
    }
    done = true;
  });
  std::size_t answers = 0;
  // How many pitches are found before the input ends depends on scheduling, so each answer must be
  // right but no number of them is required.
  while (!done) {
    if (const auto pitch = stream.detect(settings::Settings{}, {})) {
      // Pitches are in semitones from 440 Hz: 12 * log2(220 / 440) = -12.
      EXPECT_NEAR(*pitch, -12.0, 0.1);
      ++answers;
    }
  }
  input.join();
  // With the input joined, the ring holds the end of the tone and an answer is due; 99 stands for
  // none and fails the comparison.
  EXPECT_NEAR(stream.detect(settings::Settings{}, {}).value_or(99), -12.0, 0.1);
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
  EXPECT_EQ(counted_locks(), 0u);
}

// Whether a thread of this process has a name that starts with the prefix.
bool thread_named(std::string_view prefix) {
  // Linux lists each thread as a folder here, and its comm file holds the name followed by a
  // newline, hence a prefix test rather than equality.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (tavrin::test::read_file(task.path() / "comm").starts_with(prefix)) return true;
  }
  return false;
}

// Three seconds of a tone for SDL's disk capture driver.
std::filesystem::path raw_input(const tavrin::test::ScratchFolder& scratch, double frequency) {
  return scratch.write("in.raw", tavrin::test::raw_stereo_floats(tavrin::test::sine_wave(frequency, 3.0, 48000, 0.3f)));
}

TEST_F(HumInputThread, SdlCaptureBlocksFeedTheRingWithoutLocksOrMemory) {
  const tavrin::test::ScratchFolder scratch("hum-realtime");
  const tavrin::test::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  const tavrin::test::ScopedEnvironment in("SDL_DISKAUDIOFILEIN", raw_input(scratch, 440).string());
  const tavrin::test::ScopedEnvironment out("SDL_DISKAUDIOFILE", (scratch / "out.raw").string());
  // SDL takes its driver and files from the environment, so the three variables must be set before
  // this. Declared earlier, they also outlast the device.
  auto device = ostrel::record::CaptureDevice::open_default();
  ASSERT_TRUE(device);
  const auto config = device->default_config();
  ASSERT_TRUE(config);
  auto ring = std::make_shared<hum::MonoRing>(hum::window_length(config->sample_rate));
  std::atomic<std::size_t> blocks = 0;
  const std::size_t channels = std::max<std::size_t>(config->channels, 1);
  // The callback holds a bare pointer to the ring and a reference to the block count; both are
  // declared before the stream and so outlive it.
  auto capture = device->start_stream(
      *config,
      [&, feed = ring.get()](const ostrel::record::InputBlock& block) {
        feed_watched(*feed, block, channels);
        blocks.fetch_add(1, std::memory_order_relaxed);
      },
      [](const ostrel::record::CaptureDeviceError&) {});
  ASSERT_TRUE(capture) << capture.error().message();
  HumStream stream(std::move(*capture), ring, config->sample_rate);
  std::size_t answers = 0;
  // Polls until ten answers have come or ten seconds have passed; the checks below tell which.
  tavrin::test::eventually([&] {
    if (const auto pitch = stream.detect(settings::Settings{}, {})) {
      EXPECT_NEAR(*pitch, 0.0, 0.1);
      ++answers;
    }
    return answers >= 10;
  }, 10s);
  EXPECT_GE(answers, 10u);
  EXPECT_GT(blocks.load(), 0u);
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
  EXPECT_EQ(counted_locks(), 0u);
}

TEST_F(HumInputThread, TheStartedStreamsCaptureThreadAllocatesNothing) {
  const tavrin::test::ScratchFolder scratch("hum-realtime");
  const tavrin::test::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  const tavrin::test::ScopedEnvironment in("SDL_DISKAUDIOFILEIN", raw_input(scratch, 220).string());
  const tavrin::test::ScopedEnvironment out("SDL_DISKAUDIOFILE", (scratch / "out.raw").string());
  // The callback is the stream's own here, so no watch can be put inside it and the thread is
  // picked by name. Set before the start, this covers the thread's first steps too.
  watch_threads_named("SDLAudioC");
  {
    auto stream = HumStream::start();
    ASSERT_TRUE(stream) << stream.error().message();
    std::size_t answers = 0;
    tavrin::test::eventually([&] {
      if (stream->detect(settings::Settings{}, {})) ++answers;
      return answers >= 10;
    }, 10s);
    EXPECT_GE(answers, 10u);
    // Without a thread of that name the zero counts below would prove nothing.
    EXPECT_TRUE(thread_named("SDLAudioC")) << "the watch must name the capture thread";
  }
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
}

}  // namespace
}  // namespace tavrin::testing
