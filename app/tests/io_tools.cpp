/*
 * Starts child programs without a shell and gives the tests servers on the loopback address. Both
 * output_of and LocalServer go through spawn, the first reading the child's output through a pipe,
 * the second leaving it running and polling its port until a connection succeeds. Ports come from
 * the kernel by binding to port 0 and asking which one was given. Each started child is waited for
 * by the code that owns it, so none is left as a zombie.
 */
#include "io_tools.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include "tavrin_test/scratch_folder.hpp"

extern char** environ;

namespace tavrin::test {

namespace {

// Gives the child's process id, or -1 when it could not be started. A negative out discards the
// output; standard input and the error stream go to /dev/null in either case.
pid_t spawn(const std::vector<std::string>& arguments, int out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (out >= 0) {
    // The duplicate made in the child loses the close-on-exec flag, so standard output survives
    // the exec while the pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers borrow from the arguments, which must stay alive until the spawn returns. The
  // list needs at least a program name, and the null pointer after it marks its end.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

// Port and address are stored in network byte order, as the socket calls expect.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Port 0 lets the kernel pick a free port, which port_of then reads back. A failed bind closes the
// socket and gives -1.
int bound_socket(int port) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

int port_of(int descriptor) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool accepts(int port) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  const bool connected = ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return connected;
}

}  // namespace

std::string output_of(const std::vector<std::string>& arguments) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t child = spawn(arguments, ends[1]);
  ::close(ends[1]);
  std::string out;
  std::array<char, 4096> chunk{};
  // The parent has closed its own write end by now; otherwise the pipe would stay open after the
  // child ended and this loop would wait for good.
  for (ssize_t length; (length = ::read(ends[0], chunk.data(), chunk.size())) > 0;) {
    out.append(chunk.data(), static_cast<std::size_t>(length));
  }
  ::close(ends[0]);
  // Waiting comes after the reading, because a child that fills the pipe blocks until someone
  // empties it.
  if (child > 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return out;
}

int free_port() {
  const int descriptor = bound_socket(0);
  const int port = port_of(descriptor);
  ::close(descriptor);
  return port;
}

LocalServer LocalServer::serving_folder(const std::filesystem::path& folder) {
  const int port = free_port();
  return LocalServer({"python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder.string(),
                      std::to_string(port)},
                     port);
}

LocalServer LocalServer::running_script(const std::filesystem::path& script) {
  const int port = free_port();
  return LocalServer({"python3", script.string(), std::to_string(port)}, port);
}

LocalServer::LocalServer(std::vector<std::string> arguments, int port) : child_(spawn(arguments, -1)), port_(port) {
  // A started process does not listen yet, so connections are tried until one succeeds or ten
  // seconds have passed. A child that failed to start is not polled at all.
  ready_ = child_ > 0 && eventually([&] { return accepts(port_); }, std::chrono::seconds(10));
}

// The source gives up its child id, so just one of the two objects ends the process.
LocalServer::LocalServer(LocalServer&& other) noexcept
    : child_(std::exchange(other.child_, -1)), port_(other.port_), ready_(other.ready_) {}

LocalServer::~LocalServer() {
  // The ids 0 and -1 must not reach kill, which takes them as a process group or as every process
  // it may signal.
  if (child_ <= 0) return;
  ::kill(child_, SIGTERM);
  int status = 0;
  ::waitpid(child_, &status, 0);
}

std::string LocalServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// The socket is made before its port is read, following the order of the members. Listening
// without ever accepting lets the kernel complete connections while no byte is answered.
SilentServer::SilentServer() : socket_(bound_socket(0)), port_(port_of(socket_)) { ::listen(socket_, 16); }

SilentServer::~SilentServer() { ::close(socket_); }

std::string SilentServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/song.track"; }

}  // namespace tavrin::test
