#include "tavrin_test/headless_gui.hpp"

#include <algorithm>

namespace tavrin::test {

namespace {

template <typename Visit>
void for_each_vertex(const ImDrawData& data, Visit visit) {
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) visit(vertex);
  }
}

}  // namespace

bool Rect::contains(ImVec2 point) const {
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

Rect last_item_rect() { return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }

HeadlessGui::HeadlessGui(ImVec2 display_size)
    : context_(ImGui::CreateContext()), display_size_(display_size) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

HeadlessGui::~HeadlessGui() { ImGui::DestroyContext(context_); }

void HeadlessGui::frame(const View& view) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = display_size_;
  io.DeltaTime = frame_seconds;
  io.MousePos = pointer_;
  std::copy(std::begin(buttons_), std::end(buttons_), io.MouseDown);
  ImGui::NewFrame();
  view();
  ImGui::Render();
}

void HeadlessGui::set_button(ImGuiMouseButton button, bool down) { buttons_[button] = down; }

void HeadlessGui::click(ImVec2 position, const View& view, ImGuiMouseButton button) {
  move_pointer(position);
  frame(view);
  set_button(button, true);
  frame(view);
  set_button(button, false);
  frame(view);
}

const ImDrawData& HeadlessGui::draw_data() const {
  ImGui::SetCurrentContext(context_);
  return *ImGui::GetDrawData();
}

std::size_t HeadlessGui::vertices_with_colour(ImU32 colour) const {
  std::size_t count = 0;
  for_each_vertex(draw_data(), [&](const ImDrawVert& vertex) { count += vertex.col == colour; });
  return count;
}

std::optional<Rect> HeadlessGui::bounds_of_colour(ImU32 colour) const {
  std::optional<Rect> bounds;
  for_each_vertex(draw_data(), [&](const ImDrawVert& vertex) {
    if (vertex.col != colour) return;
    if (!bounds) bounds = Rect{vertex.pos, vertex.pos};
    bounds->min = {std::min(bounds->min.x, vertex.pos.x), std::min(bounds->min.y, vertex.pos.y)};
    bounds->max = {std::max(bounds->max.x, vertex.pos.x), std::max(bounds->max.y, vertex.pos.y)};
  });
  return bounds;
}

}  // namespace tavrin::test
