// The thread that fills the output device's buffer runs in real time where the
// system allows it, so that a busy machine does not keep it from its next buffer;
// where the system does not, it runs on as it was, and the sound plays all the same.

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ostrel/system.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::system {
namespace {

// The scheduling policy of the calling thread, without the flag that only says what
// its children get.
int policy_of_this_thread() { return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK; }

// A silent source that notes the policy and level of the thread that reads it.
class ReaderWatch final : public playback::Source {
 public:
  struct Seen {
    std::atomic<int> policy{-1};
    std::atomic<int> level{-1};
  };
  explicit ReaderWatch(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}

  std::uint16_t channels() const override { return 2; }
  std::uint32_t sample_rate() const override { return 48000; }
  std::size_t read(std::span<float> out, playback::Retirer&) override {
    sched_param parameters{};
    sched_getparam(0, &parameters);
    seen_->level.store(parameters.sched_priority);
    seen_->policy.store(policy_of_this_thread());
    std::ranges::fill(out, 0.0f);
    return out.size();
  }

 private:
  std::shared_ptr<Seen> seen_;
};

// Whether a thread of this process may run in real time at all.
bool real_time_allowed() {
  bool allowed = false;
  std::thread([&] {
    sched_param parameters{};
    parameters.sched_priority = 1;
    allowed = sched_setscheduler(0, SCHED_RR, &parameters) == 0;
  }).join();
  return allowed;
}

TEST(DeviceThreadPriority, TheDeviceIsFilledByARealTimeThreadWhereTheSystemAllowsIt) {
  const bool allowed = real_time_allowed();
  const tavrin::test::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SoundSystem::open();
  ASSERT_TRUE(audio.has_output());
  auto seen = std::make_shared<ReaderWatch::Seen>();
  audio.play(std::make_unique<ReaderWatch>(seen));
  ASSERT_TRUE(tavrin::test::eventually([&] { return seen->policy.load() >= 0; }));
  if (allowed) {
    EXPECT_EQ(seen->policy.load(), SCHED_RR);
    EXPECT_GT(seen->level.load(), 0);
  } else {
    EXPECT_EQ(seen->policy.load(), SCHED_OTHER);
  }
  EXPECT_EQ(policy_of_this_thread(), SCHED_OTHER) << "the editor's own thread runs as it did";
}

// Takes the right to raise priorities from the calling thread, as an ordinary user
// runs without it.
bool drop_the_right_to_raise_priorities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_SYS_NICE);
  data[0].permitted &= ~(1u << CAP_SYS_NICE);
  return syscall(SYS_capset, &header, data) == 0;
}

struct Raised {
  bool taken = false;
  int policy = -1;
  int level = -1;
};

// `raise_device_thread_priority` in a child process without the right to raise
// priorities and with that real-time allowance in its limits. Only system calls run
// in the child, as is safe after a fork of a process with threads.
Raised raised_without_the_right(rlim_t allowance) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{allowance, allowance};
    if (!drop_the_right_to_raise_priorities() || setrlimit(RLIMIT_RTPRIO, &limit) != 0) _exit(255);
    const bool taken = raise_device_thread_priority();
    sched_param parameters{};
    sched_getparam(0, &parameters);
    // Taken, real time, and the level, in the exit code's bits.
    _exit((taken ? 1 : 0) | (policy_of_this_thread() == SCHED_RR ? 2 : 0) | (parameters.sched_priority << 2));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return {};
  const int code = WEXITSTATUS(status);
  return {(code & 1) != 0, (code & 2) != 0 ? SCHED_RR : SCHED_OTHER, code >> 2};
}

TEST(DeviceThreadPriority, WithoutTheRightToRaiseItAndNoAllowanceTheThreadStaysAsItWas) {
  const Raised refused = raised_without_the_right(0);
  EXPECT_FALSE(refused.taken);
  EXPECT_EQ(refused.policy, SCHED_OTHER);
  EXPECT_EQ(refused.level, 0);
}

TEST(DeviceThreadPriority, WithoutTheRightToRaiseItAThreadTakesTheLevelItsLimitsAllow) {
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &own), 0);
  // Raising the hard limit takes a right of its own, which this process may not have.
  if (own.rlim_max < 5) GTEST_SKIP() << "a real-time allowance of 5 cannot be given here";
  const Raised allowed = raised_without_the_right(5);
  EXPECT_TRUE(allowed.taken);
  EXPECT_EQ(allowed.policy, SCHED_RR);
  EXPECT_EQ(allowed.level, 5) << "the allowance's own level, below the one asked for";
}

}  // namespace
}  // namespace ostrel::system
