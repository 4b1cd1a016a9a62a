#pragma once
// The tree widget: the host's nodes drawn as indented, collapsible rows with a
// multi-row selection, clicks, keys, type-ahead, drag and drop, rename in place and
// a two-click removal button. It never changes the nodes: every edit comes back as a
// `Change` for the host to carry out before it builds the next frame's nodes.
//
// A node type gives the tree three things: a `label` member (text), a `children`
// member (a vector of the same type) and a free function `accepts_drops(node)`,
// found by argument-dependent lookup, that tells the folders that take dropped rows.
// It may also offer `is_fixed(node)`: a fixed node can be selected and dropped into
// but never dragged, renamed or removed.

#include <imgui.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arbolet/change.hpp"
#include "arbolet/path.hpp"
#include "arbolet/selection.hpp"
#include "uikit/widget_id.hpp"

namespace arbolet::hierarchy {

using uikit::WidgetId;

enum class DragMode : std::uint8_t {
  Reorder = 0,   // drag onto rows (swap) and into folders
  IntoOnly = 1,  // drag into folders and gaps only
  Off = 2,       // no dragging, gaps, removal control, Delete key or keyboard moves
};

template <class T>
concept TreeNode = requires(const T& node) {
  { std::string_view(node.label) };
  { node.children } -> std::convertible_to<const std::vector<T>&>;
  { accepts_drops(node) } -> std::convertible_to<bool>;
};

// The tree as the widget reads it: the host's nodes seen through the three questions.
struct Outline {
  std::string_view label;
  bool folder = false;
  bool fixed = false;
  const void* node = nullptr;  // the host's node, handed back to the callbacks
  std::vector<Outline> children;
};

// Host code drawn at a row: before the name ("prefix"), after it ("extra") and once
// the row is laid out ("after").
struct Callbacks {
  using Row = std::function<void(const void* node, const Path& path)>;
  Row prefix;
  Row extra;
  Row after;
};

struct Hierarchy {
  std::optional<float> row_spacing;  // vertical spacing between items while the tree is drawn
  std::vector<ImU32> stripes;        // row colours cycled by depth; empty: the theme's
  double arm_timeout = 1.5;          // seconds an armed removal waits for its second click
  selection::Selection* selection = nullptr;  // the host's, lent for the call
  std::optional<WidgetId> id;        // the tree id; absent: the id of the window drawn in
  float indent = 16.0f;
  bool default_open = false;
  bool all_collapsible = false;
  bool insert_buttons = false;
  bool renamable = true;
  bool type_ahead = false;
  bool multi_select = true;
  DragMode drag_mode = DragMode::Reorder;

  template <TreeNode Node>
  std::vector<Change> show(std::span<const Node> nodes) const {
    return show_outline(outline_of(nodes), {});
  }

  // `header` is drawn before each row's name.
  template <TreeNode Node>
  std::vector<Change> show_with_header(std::span<const Node> nodes,
                                       const std::function<void(const Node&, const Path&)>& header) const {
    Callbacks callbacks;
    if (header) {
      callbacks.prefix = [&](const void* node, const Path& path) { header(*static_cast<const Node*>(node), path); };
    }
    return show_outline(outline_of(nodes), callbacks);
  }

  std::vector<Change> show_outline(std::span<const Outline> nodes, const Callbacks& callbacks) const;

  // The tree id this configuration draws under in the current window.
  WidgetId tree_id() const;

  template <TreeNode Node>
  static std::vector<Outline> outline_of(std::span<const Node> nodes) {
    std::vector<Outline> outline;
    outline.reserve(nodes.size());
    for (const Node& node : nodes) {
      Outline entry{.label = node.label, .folder = accepts_drops(node), .fixed = false, .node = &node, .children = {}};
      if constexpr (requires { { is_fixed(node) } -> std::convertible_to<bool>; }) entry.fixed = is_fixed(node);
      entry.children = outline_of(std::span<const Node>(node.children));
      outline.push_back(std::move(entry));
    }
    return outline;
  }
};

}  // namespace arbolet::hierarchy
