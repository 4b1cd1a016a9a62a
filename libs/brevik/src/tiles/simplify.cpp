/*
 * Tidies a tile tree from the leaves up, according to options. Each step returns the id that
 * should stand in a tile's place: the same one, a new wrapper, an only child, or none to remove
 * it. The parent writes that answer into its own list, so a container passed over is merely
 * unlinked. Such leftovers stay in the layout until simplify drops what the root no longer
 * reaches.
 */
#include "brevik/tiles/simplify.hpp"

#include <algorithm>

namespace brevik::tiles {

namespace {

class Simplifier {
 public:
  Simplifier(Layout& layout, const SimplificationOptions& options) : layout_(layout), options_(options) {}

  // The tile that stands in the place of `id` afterwards; none when it is gone.
  std::optional<TileId> tidy(TileId id, bool parent_is_tabs) {
    Tile* tile = layout_.get(id);
    if (tile == nullptr) return std::nullopt;
    if (std::holds_alternative<Pane>(*tile)) {
      // A pane outside tabs gets a tab container of its own, and the new id goes back to the
      // parent to be linked there.
      if (options_.all_panes_must_have_tabs && !parent_is_tabs) return layout_.insert_tabs({id});
      return id;
    }
    if (std::holds_alternative<Tabs>(*tile)) return tidy_tabs(id);
    if (std::holds_alternative<Linear>(*tile)) return tidy_linear(id);
    return tidy_grid(id);
  }

 private:
  std::optional<TileId> tidy_tabs(TileId id) {
    // Edited as a copy and written back after the loop, because tidying a child can insert tiles
    // into the layout meanwhile.
    Tabs tabs = *layout_.get_as<Tabs>(id);
    const std::optional<TileId> was_active = tabs.active;
    std::vector<TileId> kept;
    for (const TileId child : tabs.children) {
      if (const auto replacement = tidy(child, true)) {
        kept.push_back(*replacement);
        // Compared with the original active id, as tabs.active may already hold a replacement. The
        // active mark thus follows a child that was replaced.
        if (was_active == child) tabs.active = *replacement;
      }
    }
    tabs.children = kept;
    if (!tabs.active || std::ranges::find(kept, *tabs.active) == kept.end()) {
      // Reached when the active child was removed or none was set; the first remaining child is
      // then shown.
      tabs.active = kept.empty() ? std::nullopt : std::optional<TileId>{kept.front()};
    }
    *layout_.get_as<Tabs>(id) = tabs;
    if (kept.empty() && options_.prune_empty_tabs) return std::nullopt;
    if (kept.size() == 1 && options_.prune_single_child_tabs) {
      // Without this exception the pane would lose its tabs here, only to be wrapped again by the
      // next pass.
      const bool keep_for_pane = options_.all_panes_must_have_tabs && layout_.is_pane(kept.front());
      if (!keep_for_pane) return kept.front();
    }
    return id;
  }

  std::optional<TileId> tidy_linear(TileId id) {
    Linear linear = *layout_.get_as<Linear>(id);
    Linear result{linear.direction, {}, {}};
    for (const TileId child : linear.children) {
      const auto replacement = tidy(child, false);
      if (!replacement) continue;
      const float share = linear.share_of(child);
      // The child is already tidy, so lines nested deeper have been joined into it, and looking
      // one level down is enough.
      const Linear* nested = layout_.get_as<Linear>(*replacement);
      if (options_.join_nested_linear_containers && nested != nullptr && nested->direction == linear.direction) {
        join(result, *nested, share);
        continue;
      }
      result.children.push_back(*replacement);
      // Only a stored share is carried over to the replacement; otherwise it keeps counting as the
      // default.
      if (linear.shares.contains(child)) result.shares[*replacement] = share;
    }
    *layout_.get_as<Linear>(id) = result;
    return settle_container(id, result.children);
  }

  // The children of a nested line of the same direction take its place, splitting its
  // share in their own proportions.
  static void join(Linear& into, const Linear& nested, float share) {
    float total = 0.0f;
    for (const TileId child : nested.children) total += nested.share_of(child);
    for (const TileId child : nested.children) {
      into.children.push_back(child);
      // With a share of 2 and nested shares of 1 and 3, the children get 0.5 and 1.5, which again
      // add up to 2.
      into.shares[child] = total > 0.0f ? share * nested.share_of(child) / total : share;
    }
  }

  std::optional<TileId> tidy_grid(TileId id) {
    Grid grid = *layout_.get_as<Grid>(id);
    std::vector<TileId> kept;
    for (auto& slot : grid.slots) {
      if (!slot) continue;
      // A removed tile leaves its slot empty, so the grid keeps its shape.
      slot = tidy(*slot, false);
      if (slot) kept.push_back(*slot);
    }
    *layout_.get_as<Grid>(id) = grid;
    return settle_container(id, kept);
  }

  // Shared by lines and grids. For a grid only the occupied slots count, so one tile among empty
  // slots can replace the whole grid.
  std::optional<TileId> settle_container(TileId id, const std::vector<TileId>& children) {
    if (children.empty() && options_.prune_empty_containers) return std::nullopt;
    if (children.size() == 1 && options_.prune_single_child_containers) return children.front();
    return id;
  }

  Layout& layout_;
  const SimplificationOptions& options_;
};

}  // namespace

void simplify(Layout& layout, const SimplificationOptions& options) {
  // The root has no parent to write the answer down, so it is stored here; none leaves the layout
  // without a root, and the next call then erases all tiles.
  if (layout.root) layout.root = Simplifier(layout, options).tidy(*layout.root, false);
  layout.drop_unreachable();
}

}  // namespace brevik::tiles
