/*
 * Starts a child process with `posix_spawnp`, sends its output to files in a scratch folder and
 * turns its end into a `ProgramRun`. `child_` carries the state: it is positive while there is a
 * child still to be reaped, and -1 after a failed start or a `wait`. Whoever reaps the child must
 * do so once, which is why `ended` only looks and `wait` gives the id up.
 */
#include "program_run.hpp"

#include "tavrin_test/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tavrin::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto time_limit = 120s;

// An entry without "=" is returned whole, since `substr` accepts `npos` as a length.
std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> child_environment(const EnvironmentChange& change) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  // The window's process leaves a known leak in libdbus behind at exit.
  std::vector<std::pair<std::string, std::string>> set{
      {"LSAN_OPTIONS", "suppressions=" TAVRIN_LSAN_SUPPRESSIONS}};
  set.insert(set.end(), change.set.begin(), change.set.end());
  // Inherited entries that will be set again are dropped too, so the child does not see an old
  // value beside the new one. `unset` affects inherited entries only; a name in both lists ends up
  // set.
  std::erase_if(entries, [&](const std::string& entry) {
    const std::string name = name_of(entry);
    return std::ranges::find(change.unset, name) != change.unset.end() ||
           std::ranges::any_of(set, [&](const auto& pair) { return pair.first == name; });
  });
  for (const auto& [name, value] : set) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while they
// are used. The closing null marks the end of the list for the spawn call.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int wait_for(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "tavrin did not end within the time limit";
      // SIGKILL cannot be caught, so the blocking `waitpid` after it returns, and the result
      // becomes 128 + 9 = 137.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& argv, const EnvironmentChange& environment,
                               bool report) {
  std::vector<std::string> argv_texts = argv;
  std::vector<std::string> env_texts = child_environment(environment);
  std::vector<char*> argv_pointers = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input gets end of file at once instead of waiting on the terminal of
  // the test run.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (report) posix_spawn_file_actions_addopen(&actions, 3, (folder_ / "report").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  // The error number is the return value here, not `errno`. On failure `child_` keeps its -1, and
  // `wait` then reports exit code -1.
  const int spawned = posix_spawnp(&child, argv_pointers[0], &actions, nullptr, argv_pointers.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << argv.front() << ": error " << spawned;
    return;
  }
  child_ = child;
}

// Asked to end first, so a server removes its lock and socket files.
RunningProgram::~RunningProgram() {
  // Also guards the `kill` below, for which an id of -1 would mean every process it may signal.
  if (child_ <= 0) return;
  kill(child_, SIGTERM);
  const bool ended = eventually([&] { return waitpid(child_, nullptr, WNOHANG) == child_; }, std::chrono::seconds(5));
  if (ended) return;
  kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
}

bool RunningProgram::ended() const {
  // Asked without reaping the child, so that `wait` still gets its status.
  siginfo_t info{};
  // With WNOHANG, `waitid` also returns 0 when the child still runs; the zeroed `si_pid` tells the
  // two apart.
  return child_ > 0 && waitid(P_PID, child_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child_;
}

ProgramRun RunningProgram::wait() {
  ProgramRun run;
  // `child_` is cleared first, so the destructor cannot signal an id that the system may have
  // given to another process.
  if (child_ > 0) run.exit_code = wait_for(std::exchange(child_, -1));
  run.out = read_file(folder_ / "out");
  run.err = read_file(folder_ / "err");
  return run;
}

std::vector<std::string> tavrin_argv(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{TAVRIN_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

ProgramRun run_tavrin(const std::vector<std::string>& arguments, const EnvironmentChange& environment) {
  // The temporary lives until `wait` has returned its result by value, so the captured text
  // outlasts the scratch folder.
  return RunningProgram(tavrin_argv(arguments), environment).wait();
}

ProgramRun run_tool(const std::vector<std::string>& argv, const EnvironmentChange& environment) {
  return RunningProgram(argv, environment).wait();
}

}  // namespace tavrin::test
