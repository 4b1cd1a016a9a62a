// The layers that subtrack placements lead back to: every layer on a loop of
// placements. A walk along every chain, as the placements are followed when a song is
// rendered, gives the same layers, but the number of chains can grow with the
// factorial of the layers; the strongly connected parts of the placement graph give
// them in linear time, without recursion, however deep the placements nest.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/track/multisong/song_program.hpp"

namespace ostrel::track::multisong {
namespace {

constexpr std::size_t unvisited = std::numeric_limits<std::size_t>::max();

// One node per layer name, taken from the first layer of that name; an edge per
// placement of a layer that exists.
struct PlacementGraph {
  std::vector<std::string_view> names;
  std::vector<std::vector<std::size_t>> placed;
  std::vector<bool> places_itself;

  explicit PlacementGraph(const quillet::SectionList<Layer>& layers) {
    std::unordered_map<std::string_view, std::size_t> node_of;
    std::vector<const Layer*> first;
    for (const auto& item : layers.items) {
      if (node_of.emplace(item.name, names.size()).second) {
        names.push_back(item.name);
        first.push_back(&item.value);
      }
    }
    placed.resize(names.size());
    places_itself.resize(names.size(), false);
    for (std::size_t node = 0; node < names.size(); ++node) {
      for (const song::SubtrackInstance& placement : first[node]->subtracks) {
        const auto target = node_of.find(placement.layer);
        if (target == node_of.end()) continue;
        placed[node].push_back(target->second);
        if (target->second == node) places_itself[node] = true;
      }
    }
  }
};

// Tarjan's strongly connected components with an explicit stack.
class LoopFinder {
 public:
  explicit LoopFinder(const PlacementGraph& graph)
      : graph_(graph), order_(graph.names.size(), unvisited), low_(graph.names.size(), 0),
        on_stack_(graph.names.size(), false) {}

  std::vector<std::string> run() {
    for (std::size_t node = 0; node < graph_.names.size(); ++node) {
      if (order_[node] == unvisited) visit_from(node);
    }
    std::ranges::sort(looping_);
    const auto repeated = std::ranges::unique(looping_);
    looping_.erase(repeated.begin(), repeated.end());
    return looping_;
  }

 private:
  struct Frame {
    std::size_t node;
    std::size_t next_edge = 0;
  };

  void enter(std::size_t node) {
    order_[node] = low_[node] = next_order_++;
    component_.push_back(node);
    on_stack_[node] = true;
    frames_.push_back(Frame{node});
  }

  void visit_from(std::size_t root) {
    enter(root);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::vector<std::size_t>& edges = graph_.placed[frame.node];
      if (frame.next_edge < edges.size()) {
        const std::size_t target = edges[frame.next_edge++];
        if (order_[target] == unvisited) {
          enter(target);
        } else if (on_stack_[target]) {
          low_[frame.node] = std::min(low_[frame.node], order_[target]);
        }
        continue;
      }
      const std::size_t node = frame.node;
      frames_.pop_back();
      if (!frames_.empty()) low_[frames_.back().node] = std::min(low_[frames_.back().node], low_[node]);
      if (low_[node] == order_[node]) close_component(node);
    }
  }

  // A part of more than one layer is a loop; a single layer is one when it places itself.
  void close_component(std::size_t head) {
    // The head sits where its part begins, near the top of the stack: look from there.
    const auto start = std::ranges::find(component_.rbegin(), component_.rend(), head).base() - 1;
    const bool loops = component_.end() - start > 1 || graph_.places_itself[head];
    for (auto member = start; member != component_.end(); ++member) {
      on_stack_[*member] = false;
      if (loops) looping_.emplace_back(graph_.names[*member]);
    }
    component_.erase(start, component_.end());
  }

  const PlacementGraph& graph_;
  std::vector<std::size_t> order_;
  std::vector<std::size_t> low_;
  std::vector<bool> on_stack_;
  std::vector<std::size_t> component_;
  std::vector<Frame> frames_;
  std::vector<std::string> looping_;
  std::size_t next_order_ = 0;
};

}  // namespace

std::vector<std::string> SongProgram::cyclic_subtracks() const {
  return LoopFinder(PlacementGraph(document.sections.layers)).run();
}

}  // namespace ostrel::track::multisong
