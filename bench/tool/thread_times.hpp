#pragma once
// What every thread of the process did while a piece of work ran, read from the
// scheduler's own counts (/proc/self/task/*/schedstat) by a thread that looks every
// 20 ms (seldom enough to cost the process next to nothing): the time each spent
// running, waiting for a core (other programs' doing) and blocked (waiting on the
// other threads). For the export tool, to show
// how well rendering overlaps mixing and writing whatever the machine's load.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stop_token>
#include <string>
#include <thread>

namespace tavrin::bench {

struct ThreadTimes {
  double running = 0.0;  // seconds
  double queued = 0.0;
  double blocked = 0.0;
};

class ThreadTimesSampler {
 public:
  ThreadTimesSampler() : caller_(static_cast<long>(syscall(SYS_gettid))) {
    sampler_ = std::jthread([this](std::stop_token stop) {
      const long self = static_cast<long>(syscall(SYS_gettid));
      while (!stop.stop_requested()) {
        sample(self);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }

  // Stops sampling; then `caller` and `others` hold the calling thread's times
  // and the sum of every other thread's, the sampler's and the file flush's left
  // out.
  void stop() {
    sampler_.request_stop();
    sampler_.join();
    for (const auto& [tid, seen] : seen_) {
      const double lifetime = std::chrono::duration<double>(seen.last - seen.first).count();
      ThreadTimes& into = tid == caller_ ? caller : others;
      const double running = static_cast<double>(seen.running_ns - seen.first_running_ns) * 1e-9;
      const double queued = static_cast<double>(seen.queued_ns - seen.first_queued_ns) * 1e-9;
      into.running += running;
      into.queued += queued;
      into.blocked += std::max(0.0, lifetime - running - queued);
    }
  }

  ThreadTimes caller;
  ThreadTimes others;

 private:
  struct Seen {
    std::chrono::steady_clock::time_point first, last;
    std::uint64_t first_running_ns = 0, first_queued_ns = 0;
    std::uint64_t running_ns = 0, queued_ns = 0;
  };

  void sample(long self) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      const long tid = std::stol(task.path().filename().string());
      if (tid == self || flushes_files(task.path())) continue;
      std::ifstream in(task.path() / "schedstat");
      std::uint64_t running = 0, queued = 0;
      if (!(in >> running >> queued)) continue;
      const auto now = std::chrono::steady_clock::now();
      auto [at, fresh] = seen_.try_emplace(tid);
      Seen& seen = at->second;
      if (fresh && first_look_) {
        // A thread there before the work is counted from the first look.
        seen.first = now;
        seen.first_running_ns = running;
        seen.first_queued_ns = queued;
      } else if (fresh) {
        // One started since the last look is counted from its start.
        seen.first = now - std::chrono::nanoseconds(running + queued);
      }
      seen.last = now;
      seen.running_ns = running;
      seen.queued_ns = queued;
    }
    first_look_ = false;
  }

  // The thread the file writer flushes with, blocked on the disk by design: it
  // would pass for a render thread held up by the rest of the export.
  static bool flushes_files(const std::filesystem::path& task) {
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name == "file flush";
  }

  long caller_;
  bool first_look_ = true;
  std::map<long, Seen> seen_;
  std::jthread sampler_;
};

}  // namespace tavrin::bench
