#pragma once
// Dear ImGui frames without a window for the benchmarks of code that draws: a
// context with its font atlas and the program's frame input, and one frame of a
// display with the pointer and typed text the benchmark gives, laid out and drawn.

#include <imgui.h>

#include <cfloat>
#include <string_view>

#include "uikit/context.hpp"

namespace bench {

// What one frame is given: the display's size, where the pointer is (none: off the
// display) and the text typed in it.
struct FrameInput {
  ImVec2 display{1400.0f, 800.0f};
  ImVec2 pointer{-FLT_MAX, -FLT_MAX};
  std::string_view typed = {};
};

class HeadlessFrames {
 public:
  HeadlessFrames() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    widgets_.make_current();
  }
  ~HeadlessFrames() { ImGui::DestroyContext(context_); }
  HeadlessFrames(const HeadlessFrames&) = delete;
  HeadlessFrames& operator=(const HeadlessFrames&) = delete;

  uikit::Context& widgets() { return widgets_; }

  // One frame in which the view opens its own windows; the frame's vertex count.
  template <typename View>
  int draw(const FrameInput& input, View view) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = input.display;
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = input.pointer;
    widgets_.begin_frame();
    if (!input.typed.empty()) widgets_.input().push_text(input.typed);
    ImGui::NewFrame();
    view();
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
  }

  // One frame of a window filling the display around the view, with text typed in it.
  template <typename View>
  void frame(std::string_view typed, View view) {
    const FrameInput input{.typed = typed};
    draw(input, [&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(input.display);
      ImGui::Begin("source", nullptr, ImGuiWindowFlags_NoSavedSettings);
      view();
      ImGui::End();
    });
  }

 private:
  ImGuiContext* context_;
  uikit::Context widgets_;
};

}  // namespace bench
