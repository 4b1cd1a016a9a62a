#pragma once
// Dear ImGui frames without a window for the benchmarks of code that draws: a
// context with its font atlas and the program's frame input, and one frame of a
// window filling a 1400 × 800 display around the view, with text typed in it.

#include <imgui.h>

#include <string_view>

#include "uikit/context.hpp"

namespace bench {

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

  template <typename View>
  void frame(std::string_view typed, View view) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1400, 800);
    io.DeltaTime = 1.0f / 60.0f;
    widgets_.begin_frame();
    if (!typed.empty()) widgets_.input().push_text(typed);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1400, 800));
    ImGui::Begin("source", nullptr, ImGuiWindowFlags_NoSavedSettings);
    view();
    ImGui::End();
    ImGui::Render();
  }

 private:
  ImGuiContext* context_;
  uikit::Context widgets_;
};

}  // namespace bench
