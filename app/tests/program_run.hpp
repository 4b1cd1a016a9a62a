#pragma once
// Runs the built `tavrin` program as a child process with an argument vector (no
// shell), with its output captured: to its end, or started and driven while it runs.
// Tools found on PATH (xdotool, xprop) run the same way.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tavrin_test/scratch_folder.hpp"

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

// A child started with its output going to files; killed if it still runs when
// this goes away.
class RunningProgram {
 public:
  // The first of `argv` is a path, or a name looked up on PATH. With `report`, the
  // child's file descriptor 3 writes to a file `report()` reads.
  RunningProgram(const std::vector<std::string>& argv, const EnvironmentChange& environment, bool report = false);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return child_; }
  std::string report() const { return read_file(folder_ / "report"); }
  bool started() const { return child_ > 0; }
  // Whether the child has ended (crashed or quit) while it should be running.
  bool ended() const;
  // What the child has written to its standard error so far.
  std::string errors() const { return read_file(folder_ / "err"); }
  // Waits at most two minutes, then kills the child.
  ProgramRun wait();

 private:
  ScratchFolder folder_{"run"};
  pid_t child_ = -1;
};

// `tavrin` with the arguments, to its end.
ProgramRun run_tavrin(const std::vector<std::string>& arguments, const EnvironmentChange& environment);
// `tavrin` with the arguments, left running.
std::vector<std::string> tavrin_argv(const std::vector<std::string>& arguments);
// A tool on PATH, to its end.
ProgramRun run_tool(const std::vector<std::string>& argv, const EnvironmentChange& environment = {});

}  // namespace tavrin::test
