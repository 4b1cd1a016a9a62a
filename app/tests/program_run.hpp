#pragma once
// Runs the built `tavrin` program as a child process with an argument vector (no
// shell), with its output captured.

#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

struct EnvironmentChange {
  std::vector<std::string> unset;
  std::vector<std::pair<std::string, std::string>> set;
};

struct ProgramRun {
  int exit_code = -1;  // 128 + signal number when the child was killed
  std::string out;
  std::string err;
};

// Waits at most two minutes, then kills the child.
ProgramRun run_tavrin(const std::vector<std::string>& arguments, const EnvironmentChange& environment);

}  // namespace tavrin::test
