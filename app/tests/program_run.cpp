#include "program_run.hpp"

#include "tavrin_test/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavrin::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto time_limit = 120s;

std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> child_environment(const EnvironmentChange& change) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  // The window's process leaves a known leak in libdbus behind at exit.
  std::vector<std::pair<std::string, std::string>> set{
      {"LSAN_OPTIONS", "suppressions=" TAVRIN_LSAN_SUPPRESSIONS}};
  set.insert(set.end(), change.set.begin(), change.set.end());
  std::erase_if(entries, [&](const std::string& entry) {
    const std::string name = name_of(entry);
    return std::ranges::find(change.unset, name) != change.unset.end() ||
           std::ranges::any_of(set, [&](const auto& pair) { return pair.first == name; });
  });
  for (const auto& [name, value] : set) entries.push_back(name + "=" + value);
  return entries;
}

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

ProgramRun run_tavrin(const std::vector<std::string>& arguments, const EnvironmentChange& environment) {
  const ScratchFolder folder{"run"};
  const fs::path out_path = folder / "out";
  const fs::path err_path = folder / "err";

  std::vector<std::string> argv_texts{TAVRIN_PROGRAM};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = child_environment(environment);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);

  ProgramRun run;
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << TAVRIN_PROGRAM << ": error " << spawned;
  } else {
    run.exit_code = wait_for(child);
  }
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

}  // namespace tavrin::test
