/*
 * Tells whether a finished ImGui frame looks different from the one on screen, so that an
 * identical one need not be presented. changed() flattens the draw data into drawn_ and compares
 * it with shown_; presented() then makes drawn_ the new shown_, so it belongs after the changed()
 * call for that same frame. Separately, must_present() joins this result with other causes, and
 * uncovers_window() picks out the SDL events after which the window needs its picture again.
 */
#include "tavrin/ui/frame_image.hpp"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <span>
#include <utility>

namespace tavrin::ui {

namespace {

template <typename Value>
void append_bytes(std::vector<std::byte>& bytes, const Value* values, int count) {
  const auto raw = std::as_bytes(std::span<const Value>(values, static_cast<std::size_t>(count)));
  bytes.insert(bytes.end(), raw.begin(), raw.end());
}

template <typename Value>
void append_value(std::vector<std::byte>& bytes, const Value& value) {
  append_bytes(bytes, &value, 1);
}

// Everything of one draw command that decides its pixels.
void append_command(std::vector<std::byte>& bytes, const ImDrawCmd& command) {
  append_value(bytes, command.ClipRect);
  append_value(bytes, command.TextureId);
  append_value(bytes, command.VtxOffset);
  append_value(bytes, command.IdxOffset);
  append_value(bytes, command.ElemCount);
}

}  // namespace

bool FrameImage::changed(const ImDrawData& drawn) {
  // clear() keeps the capacity, so frames of similar size reuse the storage.
  drawn_.clear();
  // A callback draws what the lists do not hold.
  bool drawn_by_callback = false;
  append_value(drawn_, drawn.DisplayPos);
  append_value(drawn_, drawn.DisplaySize);
  append_value(drawn_, drawn.FramebufferScale);
  for (int index = 0; index < drawn.CmdListsCount; ++index) {
    const ImDrawList& list = *drawn.CmdLists[index];
    // The sizes go ahead of the data, so bytes moving from one buffer or list to the next still
    // count as a difference.
    append_value(drawn_, list.VtxBuffer.Size);
    append_value(drawn_, list.IdxBuffer.Size);
    append_value(drawn_, list.CmdBuffer.Size);
    append_bytes(drawn_, list.VtxBuffer.Data, list.VtxBuffer.Size);
    append_bytes(drawn_, list.IdxBuffer.Data, list.IdxBuffer.Size);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback != nullptr) drawn_by_callback = true;
      append_command(drawn_, command);
    }
  }
  return drawn_by_callback || !shown_any_ || !std::ranges::equal(drawn_, shown_);
}

void FrameImage::presented() {
  // A second call without changed() in between would bring the older image back as the shown one.
  std::swap(drawn_, shown_);
  shown_any_ = true;
}

bool must_present(const PresentCauses& causes) {
  return causes.image_changed || causes.window_uncovered || causes.screenshot;
}

bool uncovers_window(const SDL_Event& event) {
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) return true;
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}

}  // namespace tavrin::ui
