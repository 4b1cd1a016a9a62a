/*
 * Shows a file dialog by running zenity as a child process and reading its answer through two
 * pipes, without blocking the window. `start` spawns the child and hands its process id and the
 * reading ends to a `FileDialog`, which owns them; `poll` is then called repeatedly until it
 * yields a result. A value of -1 marks a process or descriptor that is no longer owned, and
 * moving, polling and releasing all rely on it.
 */
#include "tavrin/io/file_dialog.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace tavrin::io {

namespace {

constexpr int zenity_cancel = 1;

DialogFailed failure_of_spawn(int error) {
  // The spawn searches PATH, so this error means that no such program was found.
  if (error == ENOENT) return {"zenity is not installed"};
  return {std::string("could not start zenity: ") + std::strerror(error)};
}

// Reads until nothing is left for now. This relies on the descriptor not blocking: an empty pipe
// then fails the read and ends the loop, just as the end of the stream does, while an interrupted
// read is tried again.
void append_available(int descriptor, std::string& text) {
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t length = ::read(descriptor, chunk.data(), chunk.size());
    if (length > 0) {
      text.append(chunk.data(), static_cast<std::size_t>(length));
      continue;
    }
    if (length < 0 && errno == EINTR) continue;
    return;
  }
}

std::string first_line(std::string_view text) {
  // Without a newline `find` gives npos, and `substr` then takes the whole text.
  const std::size_t end = text.find('\n');
  return std::string(text.substr(0, end));
}

// The order matters: success is settled first, then the display message, which has to come before
// the exit code 1 it shares with a cancel. What remains is a failure, told by zenity's own first
// line if there is one, else by its exit code.
DialogResult answer_of(int status, const std::string& out, const std::string& err) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::string path = first_line(out);
    if (path.empty()) return Cancelled{};
    return Picked{std::filesystem::path(path)};
  }
  // Without a display zenity exits as if cancelled; only its message tells them apart.
  if (err.find("cannot open display") != std::string::npos) return DialogFailed{"cannot open display"};
  if (WIFEXITED(status) && WEXITSTATUS(status) == zenity_cancel) return Cancelled{};
  const std::string said = first_line(err);
  if (!said.empty()) return DialogFailed{said};
  if (WIFEXITED(status)) return DialogFailed{"zenity exited with " + std::to_string(WEXITSTATUS(status))};
  return DialogFailed{"zenity was stopped"};
}

// A pipe whose reading end never blocks and whose ends do not leak into other children.
bool make_pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return true;
}

}  // namespace

std::vector<std::string> zenity_arguments(const DialogRequest& request) {
  std::vector<std::string> arguments{"zenity", "--file-selection"};
  std::filesystem::path start = request.start_folder;
  if (request.kind == DialogRequest::Kind::Save) {
    arguments.emplace_back("--save");
    arguments.emplace_back("--confirm-overwrite");
    start /= request.default_name;
  } else {
    if (request.kind == DialogRequest::Kind::Folder) arguments.emplace_back("--directory");
    // For a save the default name is joined instead, so "/music" and "a.wav" give
    // "--filename=/music/a.wav".
    if (!start.empty()) start /= "";  // a trailing slash: start inside the folder
  }
  if (!start.empty()) arguments.push_back("--filename=" + start.native());
  std::vector<DialogFilter> filters;
  if (!request.extension.empty()) filters.push_back({request.filter_label, {request.extension}});
  filters.insert(filters.end(), request.more_filters.begin(), request.more_filters.end());
  for (const DialogFilter& filter : filters) {
    // Label "WAV" with extension "wav" becomes "--file-filter=WAV | *.wav"; further extensions are
    // appended to the same pattern list.
    std::string argument = "--file-filter=" + filter.label + " |";
    for (const std::string& extension : filter.extensions) argument += " *." + extension;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::expected<FileDialog, DialogFailed> FileDialog::start(const DialogRequest& request) {
  int out[2];
  int err[2];
  if (!make_pipe(out)) return std::unexpected(failure_of_spawn(errno));
  if (!make_pipe(err)) {
    ::close(out[0]);
    ::close(out[1]);
    return std::unexpected(failure_of_spawn(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates made in the child do not carry close-on-exec, so zenity keeps its output
  // streams while the original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::vector<std::string> arguments = zenity_arguments(request);
  std::vector<char*> argv;
  // The pointers lead into `arguments`, which must stay alive and unchanged until the spawn is
  // done.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // `posix_spawnp` returns its error instead of setting errno, so that value is what gets
  // reported. The writing ends are closed by now on both outcomes.
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    return std::unexpected(failure_of_spawn(spawned));
  }
  return FileDialog(child, out[0], err[0]);
}

FileDialog::FileDialog(pid_t child, int out, int err) : child_(child), out_(out), err_(err) {}

// The source is left with -1 in all three handles, so its destructor neither ends the child nor
// closes the pipes.
FileDialog::FileDialog(FileDialog&& other) noexcept
    : child_(std::exchange(other.child_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)),
      out_text_(std::move(other.out_text_)),
      err_text_(std::move(other.err_text_)) {}

FileDialog& FileDialog::operator=(FileDialog&& other) noexcept {
  if (this != &other) {
    // The dialog held so far is ended first; overwriting its handles would leave the process and
    // pipes without an owner.
    release();
    child_ = std::exchange(other.child_, -1);
    out_ = std::exchange(other.out_, -1);
    err_ = std::exchange(other.err_, -1);
    out_text_ = std::move(other.out_text_);
    err_text_ = std::move(other.err_text_);
  }
  return *this;
}

FileDialog::~FileDialog() { release(); }

// Draining while the dialog still runs keeps a full pipe from blocking zenity before it can exit.
void FileDialog::drain() {
  if (out_ >= 0) append_available(out_, out_text_);
  if (err_ >= 0) append_available(err_, err_text_);
}

// Only looks, without taking the answer. A failed wait counts as answered, so that `poll` gets
// called and reports the loss.
bool FileDialog::answered() const {
  if (child_ < 0) return false;
  // Zeroed beforehand, because a process id of 0 is how a child that is still running shows.
  siginfo_t info{};
  // WNOWAIT leaves the ended child for `poll` to reap and read.
  if (::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  return info.si_pid != 0;
}

// Gives the result once; later calls find no child and return nothing, the same as while the
// dialog is open.
std::optional<DialogResult> FileDialog::poll() {
  if (child_ < 0) return std::nullopt;
  drain();
  int status = 0;
  const pid_t ended = ::waitpid(child_, &status, WNOHANG);
  if (ended == 0) return std::nullopt;
  // The child has been reaped, so its id may be reused: `release` below must not signal it.
  child_ = -1;
  // Picks up what zenity wrote between the first drain and its exit; without it the chosen path
  // could be missed.
  drain();
  const DialogResult answer =
      ended < 0 ? DialogResult{DialogFailed{"lost the dialog process"}} : answer_of(status, out_text_, err_text_);
  release();
  return answer;
}

// Ends a dialog that is still open (the program closes, or the dialog is dropped)
// and reaps it, so no child outlives its owner.
void FileDialog::release() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    int status = 0;
    // Waits until the child has ended, retrying when a signal interrupts; any other error means
    // there is nothing left to reap.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  if (out_ >= 0) ::close(std::exchange(out_, -1));
  if (err_ >= 0) ::close(std::exchange(err_, -1));
}

}  // namespace tavrin::io
