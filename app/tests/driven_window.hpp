#pragma once
// The whole program in a window of an X server of its own, driven as a user drives
// it: real key presses and clicks through `xdotool`, the window's properties read
// with `xprop`. A private server keeps the keyboard focus and the pointer for the
// program under test alone, whatever other window tests run beside it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program_run.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {

// A place in the window, in its pixels from the top left corner.
struct Point {
  int x;
  int y;
};

// The window's title as xprop prints it while the file is open and unchanged.
inline std::string quoted_title(const std::string& file) { return "\"" + file + " \u2014 Tavrin\""; }

class PrivateDisplay {
 public:
  PrivateDisplay();
  // ":N"; empty when the server did not start.
  const std::string& name() const { return name_; }
  // Whether the server still runs, and what it wrote: for a failure's message.
  std::string state() const;

 private:
  RunningProgram server_;
  std::string name_;
};

class DrivenWindow {
 public:
  // Starts tavrin with the arguments on the display, its settings and data in the
  // folder, its sound written to `folder / "sound.raw"` (48000 Hz float stereo), and
  // waits for its window.
  DrivenWindow(const PrivateDisplay& display, const ScratchFolder& folder, const std::vector<std::string>& arguments);

  bool found() const { return !window_.empty(); }
  // Presses the keys (xdotool names: "Right", "ctrl+Next", "space") one after
  // another, `gap` apart.
  void keys(const std::vector<std::string>& names, std::chrono::milliseconds gap = std::chrono::milliseconds(60));
  void click(int x, int y);
  // Presses the left button at the point, moves the pointer by (dx, dy) in steps of a
  // few pixels, as a hand does, and lets go.
  void drag(int x, int y, int dx, int dy);
  // The property's value as xprop prints it after " = ", its type left out.
  std::string property(const std::string& name);
  // The title as the window manager reads it.
  std::string title() { return property("_NET_WM_NAME"); }
  // Ctrl+S until `saved` holds, pressed again every couple of seconds, as a user
  // saves again when the window took the last change after the save; false when it
  // never held within the limit.
  bool save_until(const std::function<bool()>& saved, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Ctrl+Q, then the program's end.
  ProgramRun quit();
  // Two clicks of the left button a moment apart, as a double click.
  void double_click(int x, int y);
  // A left click with Ctrl held, pressed and let go as separate keys.
  void command_click(int x, int y);
  // The window's picture as a binary PPM file, grabbed from the display with ffmpeg;
  // false when the grab failed.
  bool screenshot(const std::filesystem::path& file);
  // Types the text as key presses into whatever has the keyboard focus.
  void type(const std::string& text);
  // Moves the pointer to the point without pressing anything.
  void hover(int x, int y);
  // Moves the pointer to and fro between the point and `dx` pixels to its right, a
  // step every few milliseconds, for about that long, as a restless hand does.
  void sweep(int x, int y, int dx, std::chrono::milliseconds length);
  // Moves the pointer to the point and clicks while the program is stopped, so the
  // move and the click reach it together, as they do after a frame that kept it busy.
  void click_while_busy(int x, int y);
  // Turns the mouse wheel where the pointer is by the notches: towards the user
  // (scrolling down) when positive, away when negative.
  void wheel(int notches);
  // Holds the key (an xdotool name: "shift") down until `key_up`.
  void key_down(const std::string& name);
  void key_up(const std::string& name);

 private:
  ProgramRun tool(std::vector<std::string> argv);
  // Waits for the program's titled window; `window_` stays empty if it ends first.
  void find_window();

  std::string display_;
  std::optional<RunningProgram> program_;
  std::string window_;
};

}  // namespace tavrin::test
