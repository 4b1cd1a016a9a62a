#pragma once
// What a frame would put on screen, kept to tell whether it shows anything new. The
// renderer draws exactly the frame's draw lists (vertices, indices, clip rectangles,
// textures) over a fixed clear colour, so a frame whose lists equal those on screen
// looks the same, and the window keeps the image it has instead of rendering and
// presenting it again: an idle window then costs the graphics driver nothing.

#include <cstddef>
#include <vector>

struct ImDrawData;
union SDL_Event;

namespace tavrin::ui {

class FrameImage {
 public:
  // Takes in the frame's draw lists; true when they differ from those on screen.
  bool changed(const ImDrawData& drawn);
  // The frame taken in last is now on screen.
  void presented();

 private:
  std::vector<std::byte> drawn_;
  std::vector<std::byte> shown_;
  bool shown_any_ = false;
};

// Why a frame, once built, is rendered and presented.
struct PresentCauses {
  bool image_changed = false;
  // The window was shown, uncovered or resized: the image it held may be gone.
  bool window_uncovered = false;
  // The frame's image is read back for a screenshot, so it must be rendered.
  bool screenshot = false;
};

bool must_present(const PresentCauses& causes);

// Whether the window may have lost its image with the event.
bool uncovers_window(const SDL_Event& event);

}  // namespace tavrin::ui
