#include "driven_window.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <signal.h>

#include <sys/types.h>

namespace tavrin::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The sanitized program takes a few seconds to open its window on a busy machine.
constexpr auto window_limit = 60s;

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The locale is the user's: Xlib converts the UTF-8 title through it.
EnvironmentChange on_display(const std::string& display) {
  return {{"LC_ALL", "LC_CTYPE", "WAYLAND_DISPLAY", "XAUTHORITY"}, {{"DISPLAY", display}, {"LANG", "C.UTF-8"}}};
}

// The GL driver leaves blocks behind at exit that the leak checker cannot name; the
// program's own memory is checked by the headless tests of the same code.
EnvironmentChange program_environment(const std::string& display, const ScratchFolder& folder) {
  EnvironmentChange change = on_display(display);
  change.unset.insert(change.unset.end(), {"SDL_VIDEODRIVER", "TAVRIN_SHOT"});
  change.set.insert(change.set.end(), {{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                                       {"XDG_DATA_HOME", (folder / "data").string()},
                                       {"XDG_CONFIG_HOME", (folder / "config").string()},
                                       {"SDL_AUDIODRIVER", "disk"},
                                       {"SDL_DISKAUDIOFILE", (folder / "sound.raw").string()}});
  return change;
}

}  // namespace

// Without -noreset the server starts over each time its last client leaves, and the
// probes run while the program starts are such clients.
PrivateDisplay::PrivateDisplay()
    : server_({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1600x900x24", "-nolisten", "tcp"}, {}, true) {
  if (!eventually([&] { return server_.report().ends_with('\n'); }, 20s)) {
    ADD_FAILURE() << "Xvfb did not report its display";
    return;
  }
  name_ = ":" + trimmed(server_.report());
  if (!eventually([&] { return run_tool({"xdotool", "getmouselocation"}, on_display(name_)).exit_code == 0; }, 20s)) {
    ADD_FAILURE() << "Xvfb on " << name_ << " took no client; it wrote:\n" << server_.errors();
    name_.clear();
  }
}

std::string PrivateDisplay::state() const {
  return "Xvfb on " + name_ + (server_.ended() ? " has ended" : " runs") + "; it wrote:\n" + server_.errors();
}

DrivenWindow::DrivenWindow(const PrivateDisplay& display, const ScratchFolder& folder,
                           const std::vector<std::string>& arguments)
    : display_(display.name()) {
  // A start that finds no display at all is retried once: it says nothing of the
  // program, and the failure below names the server's state if it happens again.
  for (int attempt = 0; attempt < 2 && !found(); ++attempt) {
    program_.emplace(tavrin_argv(arguments), program_environment(display.name(), folder));
    find_window();
    if (found() || !program_->errors().contains("could not start the window")) break;
  }
  if (!found()) {
    ADD_FAILURE() << "tavrin's window did not appear" << (program_->ended() ? " (the program ended)" : "")
                  << "; it wrote:\n" << program_->errors() << "\n" << display.state();
    return;
  }
  tool({"xdotool", "windowfocus", window_});
  std::this_thread::sleep_for(300ms);
}

void DrivenWindow::find_window() {
  const std::string pid = std::to_string(program_->pid());
  eventually([&] {
    window_ = trimmed(tool({"xdotool", "search", "--onlyvisible", "--pid", pid}).out);
    window_ = window_.substr(0, window_.find('\n'));
    return program_->ended() || (!window_.empty() && property("_NET_WM_NAME") != "");
  }, window_limit);
  if (program_->ended()) window_.clear();
}

ProgramRun DrivenWindow::tool(std::vector<std::string> argv) { return run_tool(argv, on_display(display_)); }

void DrivenWindow::keys(const std::vector<std::string>& names, std::chrono::milliseconds gap) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", std::to_string(gap.count())};
  argv.insert(argv.end(), names.begin(), names.end());
  tool(argv);
}

bool DrivenWindow::save_until(const std::function<bool()>& saved, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    keys({"ctrl+s"});
    if (eventually(saved, 2s)) return true;
  }
  return saved();
}

void DrivenWindow::click(int x, int y) {
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "click", "1"});
}

void DrivenWindow::drag(int x, int y, int dx, int dy) {
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "mousedown", "1"});
  std::this_thread::sleep_for(100ms);
  constexpr int steps = 36;
  for (int step = 1; step <= steps; ++step) {
    const int along_x = dx * step / steps - dx * (step - 1) / steps;
    const int along_y = dy * step / steps - dy * (step - 1) / steps;
    tool({"xdotool", "mousemove_relative", "--", std::to_string(along_x), std::to_string(along_y)});
    std::this_thread::sleep_for(30ms);
  }
  std::this_thread::sleep_for(200ms);
  tool({"xdotool", "mouseup", "1"});
}

std::string DrivenWindow::property(const std::string& name) {
  const std::string line = trimmed(tool({"xprop", "-id", window_, name}).out);
  const auto equals = line.find(" = ");
  return equals == std::string::npos ? std::string() : line.substr(equals + 3);
}

ProgramRun DrivenWindow::quit() {
  // Ctrl+Q again, as a user would, while the window is still there after a while: on a
  // heavily loaded machine one chord was seen to go unanswered. A program that never
  // ends still fails in `wait`.
  for (int attempt = 0; attempt < 4 && !program_->ended(); ++attempt) {
    keys({"ctrl+q"});
    eventually([&] { return program_->ended(); }, std::chrono::seconds(15));
  }
  return program_->wait();
}

void DrivenWindow::double_click(int x, int y) {
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
}

void DrivenWindow::command_click(int x, int y) {
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "keydown", "ctrl"});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "click", "1"});
  std::this_thread::sleep_for(100ms);
  tool({"xdotool", "keyup", "ctrl"});
}

bool DrivenWindow::screenshot(const fs::path& file) {
  // "X=100\nY=50\nWIDTH=1400\nHEIGHT=800\n..." in the shell form.
  const std::string geometry = tool({"xdotool", "getwindowgeometry", "--shell", window_}).out;
  const auto field = [&](const std::string& name) {
    const auto at = geometry.find(name + "=");
    return at == std::string::npos ? std::string() : geometry.substr(at + name.size() + 1, geometry.find('\n', at) - at - name.size() - 1);
  };
  const std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                                      field("WIDTH") + "x" + field("HEIGHT"), "-i",
                                      display_ + "+" + field("X") + "," + field("Y"), "-frames:v", "1", file.string()};
  return tool(argv).exit_code == 0 && fs::exists(file);
}

void DrivenWindow::hover(int x, int y) {
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
}

void DrivenWindow::sweep(int x, int y, int dx, std::chrono::milliseconds length) {
  // One run of the tool for the whole sweep: a run for each step would cost more
  // than the program under test.
  constexpr int step_ms = 5;
  std::vector<std::string> argv{"xdotool"};
  for (long step = 0; step < length.count() / step_ms; ++step) {
    const int along = step % 2 == 0 ? 0 : dx;
    argv.insert(argv.end(), {"mousemove", "--window", window_, std::to_string(x + along), std::to_string(y), "sleep",
                             std::to_string(step_ms / 1000.0)});
  }
  tool(argv);
}

void DrivenWindow::type(const std::string& text) { tool({"xdotool", "type", "--delay", "40", text}); }

void DrivenWindow::click_while_busy(int x, int y) {
  ::kill(program_->pid(), SIGSTOP);
  tool({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  tool({"xdotool", "click", "1"});
  std::this_thread::sleep_for(100ms);
  ::kill(program_->pid(), SIGCONT);
  std::this_thread::sleep_for(300ms);
}

void DrivenWindow::wheel(int notches) {
  for (int notch = 0; notch < std::abs(notches); ++notch) {
    tool({"xdotool", "click", notches > 0 ? "5" : "4"});
    std::this_thread::sleep_for(100ms);
  }
}

void DrivenWindow::key_down(const std::string& name) { tool({"xdotool", "keydown", name}); }

void DrivenWindow::key_up(const std::string& name) { tool({"xdotool", "keyup", name}); }

}  // namespace tavrin::test
