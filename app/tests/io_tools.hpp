#pragma once
// Independent programs the file tests check their files with (soxi, ffprobe), run
// with an argument vector and no shell, and small local web servers on 127.0.0.1
// for the download tests.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::test {

// What the program printed on its standard output; empty when it did not run.
std::string output_of(const std::vector<std::string>& arguments);

// A Python web server on 127.0.0.1 at a free port, ended with the object: either
// `python3 -m http.server` over a folder, or a script that reads its port from the
// command line.
class LocalServer {
 public:
  static LocalServer serving_folder(const std::filesystem::path& folder);
  static LocalServer running_script(const std::filesystem::path& script);
  LocalServer(LocalServer&& other) noexcept;
  LocalServer& operator=(LocalServer&&) = delete;
  ~LocalServer();

  // "http://127.0.0.1:{port}{path}".
  std::string url(const std::string& path) const;
  // Whether it accepted a connection within a few seconds.
  bool ready() const { return ready_; }

 private:
  LocalServer(std::vector<std::string> arguments, int port);
  pid_t child_ = -1;
  int port_ = 0;
  bool ready_ = false;
};

// A port on 127.0.0.1 that was free a moment ago.
int free_port();

// A socket on 127.0.0.1 that takes connections into its queue and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string url() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace tavrin::test
