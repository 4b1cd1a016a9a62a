#pragma once
// The window's picture once an area of it has stopped changing, for a window test
// that looks at what a click or a key led to.

#include <chrono>
#include <filesystem>
#include <thread>

#include "driven_window.hpp"
#include "screen_picture.hpp"

namespace tavrin::test {

// Two shots a moment apart that agree in the area (`at`, `size` wide and high); the
// last shot when they never agree within about ten seconds.
inline ScreenPicture settled_picture(DrivenWindow& window, const std::filesystem::path& file, Point at, Point size) {
  ScreenPicture last;
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (!window.screenshot(file)) continue;
    ScreenPicture shot = read_screen_picture(file);
    if (last.valid() && shot.pixels_changed_from(last, at.x, at.y, size.x, size.y) == 0) return shot;
    last = std::move(shot);
  }
  return last;
}

// One area of the window watched: its settled picture, and how many of its pixels
// two pictures differ in.
struct WatchedArea {
  DrivenWindow& window;
  std::filesystem::path shot;
  Point at;
  Point size;

  ScreenPicture settled() const { return settled_picture(window, shot, at, size); }
  int changed(const ScreenPicture& now, const ScreenPicture& before) const {
    return now.pixels_changed_from(before, at.x, at.y, size.x, size.y);
  }
};

// The Controls window of the default window: its close button, and the part of it
// below the search field that holds the list.
inline constexpr Point controls_close{528, 70};
inline WatchedArea controls_list(DrivenWindow& window, const std::filesystem::path& shot) {
  return {window, shot, {70, 130}, {440, 500}};
}

// The Controls window opened with Alt+H: its list's area settled before and after.
struct Opened {
  ScreenPicture before;
  ScreenPicture after;
};
inline Opened open_controls(DrivenWindow& window, const WatchedArea& list) {
  ScreenPicture before = list.settled();
  window.keys({"alt+h"});
  return {std::move(before), list.settled()};
}

}  // namespace tavrin::test
