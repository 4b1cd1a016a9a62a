/*
 * Draws the songs of a document as nodes on a circle with an arrow for each jump, and lets a click
 * on an own song's node switch to that song. song_graph builds nodes and edges from the model
 * whenever the content is drawn; edges hold node indices, and node_position turns an index into a
 * screen point, so no layout is stored. graph_content paints the edges first and the nodes over
 * them. A click travels back through switch_to and takes effect in graph_window once the window
 * has been drawn.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brevik/controls/floating.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/jumps/jumps.hpp"

namespace tavrin::ui::jumps {

namespace {

constexpr float canvas_height = 280.0f;
constexpr float node_radius = 15.0f;
constexpr ImU32 stroke = IM_COL32(140, 140, 140, 255);

// Finds the node called `name` or appends one that is not own, so several jumps to the same
// outside song share one node. The result is an index because push_back may move the nodes in
// memory, which would leave a reference dangling.
std::size_t node_index(Graph& graph, const std::string& name) {
  const auto found = std::ranges::find(graph.nodes, name, &GraphNode::name);
  if (found != graph.nodes.end()) return static_cast<std::size_t>(found - graph.nodes.begin());
  graph.nodes.push_back({name, false});
  return graph.nodes.size() - 1;
}

// The jumps taken inside an own song: the live list of the active song, the stored
// list of the others.
const std::vector<multisong::JumpAt>& jumps_at_of(const edit_song::Song& model, const std::string& name) {
  // Static, because the function returns a reference and a local empty list would be gone before
  // the caller reads it.
  static const std::vector<multisong::JumpAt> none;
  if (name == model.song_name) return model.jumps_at;
  const auto found = model.other_songs.find(name);
  return found == model.other_songs.end() ? none : found->second.jumps_at;
}

ImVec2 plus(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }
ImVec2 minus(ImVec2 a, ImVec2 b) { return {a.x - b.x, a.y - b.y}; }
ImVec2 times(ImVec2 a, float k) { return {a.x * k, a.y * k}; }

// A rotation of `v` by `angle` (screen y points down).
ImVec2 turned(ImVec2 v, float angle) {
  return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

void centred_text(ImDrawList& painter, ImVec2 centre, float size, ImU32 colour, const std::string& text) {
  ImFont* font = brevik::fonts::font(brevik::fonts::TextStyle::Monospace);
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
  painter.AddText(font, size, {centre.x - extent.x / 2.0f, centre.y - extent.y / 2.0f}, colour, text.c_str());
}

void paint_edge(ImDrawList& painter, ImVec2 from, ImVec2 to, bool loop, const std::string& label) {
  const ImU32 label_colour = IM_COL32(170, 170, 170, 255);
  if (loop) {
    // The circle's lowest point is 26 - 12 = 14 above the node's centre, just inside the node's
    // radius of 15, so the loop meets the node that is later painted over it.
    const ImVec2 centre{from.x, from.y - 26.0f};
    painter.AddCircle(centre, 12.0f, stroke, 0, 1.0f);
    centred_text(painter, {centre.x, centre.y - 18.0f}, 9.0f, label_colour, label);
    return;
  }
  const ImVec2 d = minus(to, from);
  const float length = std::hypot(d.x, d.y);
  // With both ends on one point the length is 0; d is then already the zero vector and is kept,
  // which avoids dividing by zero.
  const ImVec2 u = length > 0.0f ? times(d, 1.0f / length) : d;
  // The line starts 1 pixel outside the rim of its node (radius 15) and stops 5 pixels before the
  // target's, so the nodes do not cover the arrow. Nodes 136 apart get a line of 136 - 16 - 20 =
  // 100.
  const ImVec2 start = plus(from, times(u, 16.0f));
  const ImVec2 end = minus(to, times(u, 20.0f));
  painter.AddLine(start, end, stroke, 1.0f);
  // Each arm of the arrow head is a quarter of the line, laid back from its end and turned 36
  // degrees to either side: a line of 100 gets arms of 25.
  const ImVec2 back = times(minus(start, end), 0.25f);
  const float head = 36.0f * std::numbers::pi_v<float> / 180.0f;
  painter.AddLine(end, plus(end, turned(back, head)), stroke, 1.0f);
  painter.AddLine(end, plus(end, turned(back, -head)), stroke, 1.0f);
  centred_text(painter, {(start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f - 8.0f}, 9.0f, label_colour, label);
}

// Paints a node; for an own song a click area that asks to switch to it.
void paint_node(ImDrawList& painter, const GraphNode& node, std::size_t index, ImVec2 at, bool current,
                std::optional<std::string>& switch_to) {
  const ImU32 fill = current ? IM_COL32(60, 100, 150, 255) : node.own ? IM_COL32(60, 60, 60, 255) : IM_COL32(35, 35, 35, 255);
  painter.AddCircleFilled(at, node_radius, fill);
  if (current) painter.AddCircle(at, node_radius, IM_COL32(255, 255, 255, 255), 0, 2.0f);
  centred_text(painter, {at.x, at.y + 22.0f}, 10.0f, IM_COL32(220, 220, 220, 255), node.name);
  if (!node.own) return;
  const brevik::Rect square{{at.x - 15.0f, at.y - 15.0f}, {at.x + 15.0f, at.y + 15.0f}};
  const ImGuiID id = static_cast<ImGuiID>(uikit::WidgetId::of("graph-node").with(index).value);
  const brevik::widgets::Response response = brevik::widgets::interact(square, id);
  brevik::widgets::hover_text(response, "Click to switch to this song's tab");
  if (response.clicked) switch_to = node.name;
}

void graph_content(const App& app, const std::string& current, std::optional<std::string>& switch_to) {
  const Graph graph = song_graph(app.model());
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const brevik::Rect canvas{origin, {origin.x + ImGui::GetContentRegionAvail().x, origin.y + canvas_height}};
  // Drawing through the draw list does not move ImGui's cursor, so the dummy reserves the canvas
  // in the layout and the hint for a graph without edges lands beneath it.
  ImGui::Dummy({canvas.width(), canvas_height});
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.PushClipRect(canvas.min, canvas.max, true);
  const std::size_t n = graph.nodes.size();
  for (const GraphEdge& edge : graph.edges) {
    paint_edge(painter, node_position(edge.from, n, canvas), node_position(edge.to, n, canvas), edge.from == edge.to,
               edge.label);
  }
  for (std::size_t k = 0; k < n; ++k) {
    paint_node(painter, graph.nodes[k], k, node_position(k, n, canvas), graph.nodes[k].own && graph.nodes[k].name == current,
               switch_to);
  }
  painter.PopClipRect();
  if (graph.edges.empty()) {
    brevik::widgets::label("No jumps yet \u2014 add one in the inspector (click empty sheet space first).");
  }
}

}  // namespace

Graph song_graph(const edit_song::Song& model) {
  Graph graph;
  // Own songs go in first, one node per entry, so a position in song_order is also a node index.
  // The loop below relies on this for `from`; targets found later are only appended and shift
  // nothing.
  for (const std::string& name : model.song_order) graph.nodes.push_back({name, true});
  const auto edge = [&](std::size_t from, const multisong::Jump& jump, std::string label) {
    const std::size_t to = node_index(graph, jump.target);
    graph.edges.push_back({from, to, std::move(label)});
  };
  // A jump taken inside the song leads on as surely as one at its end, so it is an
  // edge too, its label saying where it is taken.
  for (std::size_t from = 0; from < model.song_order.size(); ++from) {
    const std::string& name = model.song_order[from];
    // value_or returns the list by value, so it lives as long as the loop does; a song without a
    // result counts as having no jumps.
    for (const multisong::Jump& jump : model.jumps_of(name).value_or(std::vector<multisong::Jump>{})) {
      edge(from, jump, condition_label(jump));
    }
    for (const multisong::JumpAt& early : jumps_at_of(model, name)) {
      edge(from, early.jump, "at " + early.at.text() + ": " + condition_label(early.jump));
    }
  }
  return graph;
}

ImVec2 node_position(std::size_t k, std::size_t n, const brevik::Rect& canvas) {
  const ImVec2 centre{(canvas.min.x + canvas.max.x) / 2.0f, (canvas.min.y + canvas.max.y) / 2.0f};
  // A lone node sits in the middle, and the division by n below never sees zero.
  if (n < 2) return centre;
  // A canvas of 440 by 280 gives 280 / 2 - 40 = 100. The 40 leaves room for a node and the name
  // under it; a tiny canvas still gets 20.
  const float radius = std::max(std::min(canvas.width(), canvas.height()) * 0.5f - 40.0f, 20.0f);
  // The quarter turn taken off puts node 0 at the top, and since y points down the others follow
  // clockwise: of four nodes, node 1 is at the right and node 2 at the bottom.
  const double angle = static_cast<double>(k) * 2.0 * std::numbers::pi / static_cast<double>(n) - std::numbers::pi / 2.0;
  return {centre.x + radius * static_cast<float>(std::cos(angle)), centre.y + radius * static_cast<float>(std::sin(angle))};
}

void graph_window(App& app) {
  if (!song_graph_shown()) return;
  const std::string current = app.model().song_name;
  std::optional<std::string> switch_to;
  bool open = true;
  brevik::controls::floating_window(uikit::WidgetId::of("song-graph"), "Song graph", open,
                                    [&](const brevik::Rect&) { graph_content(app, current, switch_to); },
                                    {.default_size = {440.0f, 320.0f}});
  if (!open) song_graph_shown() = false;
  // Switching waits until the content is drawn, so the whole graph is painted from one state of
  // the model.
  if (switch_to) app.switch_song(*switch_to);
}

}  // namespace tavrin::ui::jumps
