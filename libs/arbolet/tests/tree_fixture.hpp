#pragma once
// A small tree drawn headless in a window of its own, with the changes of the last
// frame and the rows' rectangles at hand.

#include <string>
#include <vector>

#include "arbolet/hierarchy.hpp"
#include "arbolet/row.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace arbolet::testing {

struct Node {
  std::string label;
  std::vector<Node> children;
  bool folder = false;
};

inline bool accepts_drops(const Node& node) { return node.folder; }

class TreeFixture {
 public:
  explicit TreeFixture(std::vector<Node> nodes, ImVec2 window = {400, 600}) : nodes_(std::move(nodes)), window_(window) {
    options.id = tree;
    options.selection = &selection;
  }

  // One frame; the changes it gave are kept.
  void frame() { gui.frame([this] { view(); }); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  void click(const Path& path, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    gui.click(label_point(path), [this] { view(); }, button);
  }
  // Press and release at a point, collecting every change of the three frames.
  std::vector<Change> click_at(ImVec2 point) {
    std::vector<Change> all;
    gui.move_pointer(point);
    frame();
    append(all);
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    append(all);
    gui.set_button(ImGuiMouseButton_Left, false);
    frame();
    append(all);
    return all;
  }
  // Drags the row to a point and releases there; the changes of every frame.
  std::vector<Change> drag(const Path& from, ImVec2 to) {
    std::vector<Change> all;
    const ImVec2 start = label_point(from);
    gui.move_pointer(start);
    frame();
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    for (int step = 1; step <= 4; ++step) {
      const float t = static_cast<float>(step) / 4.0f;
      gui.move_pointer({start.x + (to.x - start.x) * t, start.y + (to.y - start.y) * t});
      frame();
      append(all);
    }
    gui.set_button(ImGuiMouseButton_Left, false);
    frame();
    append(all);
    frame();
    append(all);
    return all;
  }
  void key(SDL_Keycode key, uikit::Modifiers modifiers = {}) {
    gui.press_key(key, modifiers);
    frame();
  }

  row::Rect rect(const Path& path) const { return row::row_rect(tree, path).value(); }
  // A point on the row's name.
  ImVec2 label_point(const Path& path) const {
    const row::Rect r = rect(path);
    return {r.min.x + options.indent + 8.0f, (r.min.y + r.max.y) / 2};
  }

  std::vector<Node>& nodes() { return nodes_; }

  tavrin::test::HeadlessGui gui;
  uikit::WidgetId tree = uikit::WidgetId::of("test-tree");
  selection::Selection selection;
  hierarchy::Hierarchy options;
  std::vector<Change> changes;
  std::vector<Path> rows;

 private:
  void view() {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(window_);
    ImGui::Begin("tree-window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    changes = options.show(std::span<const Node>(nodes_));
    ImGui::End();
  }
  void append(std::vector<Change>& all) const { all.insert(all.end(), changes.begin(), changes.end()); }

  std::vector<Node> nodes_;
  ImVec2 window_;
};

inline std::vector<Node> sample_tree() {
  return {
      {"Alpha", {{"one", {}, false}, {"two", {}, false}}, true},
      {"beta", {}, true},
      {"Gamma", {}, false},
      {"delta", {}, false},
  };
}

}  // namespace arbolet::testing
