#pragma once
// What the whole process uses: its peak resident memory, counted again from what is
// resident now, and the processor time of all its threads.

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

// The peak resident set starts again from what is resident now.
inline void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

inline double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace bench
