/*
 * Draws a tile layout for one frame and applies what the user does to it. A pass simplifies the
 * tree, then goes down from the root giving each shown tile a rectangle, which containers divide
 * among their children and panes fill through the behavior. Tab bars record their geometry on the
 * way, and follow_drag reads it afterwards to find where a dragged tile would land, so drawing
 * must come first. Clicks and divider drags change the layout at once, while a dropped tile moves
 * after drawing and shows in its new place in the next frame. Only the dragged tile is remembered
 * between passes, in the context's memory.
 */
#include "brevik/tiles/pass.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brevik/tiles/drop.hpp"
#include "brevik/tiles/tab_rows.hpp"
#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace brevik::tiles {

namespace {

constexpr float split_gap = 4.0f;
constexpr float minimum_size = 32.0f;
constexpr float tab_gap = 2.0f;
// How far either side of its gap a divider can be grabbed: a hand does not find a
// gap of a few pixels.
constexpr float grab_reach = 4.0f;

// The tile being dragged by its tab, kept across the frames of the drag.
struct Dragging {
  TileId tile = 0;
};

// Built from the tree, the tile and the part, not from the tile's place in the layout, so moving a
// tile does not change its id.
unsigned int imgui_id(uikit::WidgetId tree, TileId tile, std::string_view part) {
  return tree.with(tile).with(part).value;
}

// Lives for a single call of show. What has to last longer is kept in the layout or in the memory
// slot for the drag.
class Pass {
 public:
  Pass(Layout& layout, uikit::WidgetId tree, Behavior& behavior)
      : layout_(layout), tree_(tree), behavior_(behavior), drag_slot_(tree.with("dragged")) {}

  void run(const Rect& area) {
    // Simplifying can replace or erase tiles, so it comes before the remembered drag is looked up.
    // A drag whose tile is gone is given up.
    simplify(layout_, behavior_.simplification_options());
    auto& memory = uikit::current().memory();
    if (const Dragging* dragging = memory.get<Dragging>(drag_slot_); dragging != nullptr && layout_.contains(dragging->tile)) {
      dragged_ = dragging->tile;
    }
    // Tiles that this pass does not reach, such as those behind an inactive tab, are left without
    // a rectangle.
    layout_.clear_rects();
    if (layout_.root) show_tile(*layout_.root, area);
    if (dragged_) follow_drag();
    // Tested again because follow_drag clears the tile on release, and the memory must then forget
    // it too.
    if (dragged_) {
      memory.set(drag_slot_, Dragging{*dragged_});
    } else {
      memory.remove<Dragging>(drag_slot_);
    }
    // The tiles moved the cursor about; going back and placing a dummy makes the surrounding
    // window count the whole area as used.
    ImGui::SetCursorScreenPos(area.min);
    ImGui::Dummy(area.size());
  }

 private:
  void show_tile(TileId id, const Rect& rect) {
    const Tile* tile = layout_.get(id);
    // A tile squeezed to nothing is skipped with everything below it, so none of them gets a
    // rectangle.
    if (tile == nullptr || rect.width() <= 0.0f || rect.height() <= 0.0f) return;
    layout_.set_rect(id, rect);
    if (std::holds_alternative<Pane>(*tile)) return show_pane(id, rect);
    if (std::holds_alternative<Tabs>(*tile)) return show_tabs(id, rect);
    if (std::holds_alternative<Linear>(*tile)) return show_linear(id, rect);
    show_grid(id, rect);
  }

  void show_pane(TileId id, const Rect& rect) {
    ImGui::SetCursorScreenPos(rect.min);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2{0.0f, 0.0f});
    const bool visible = ImGui::BeginChild(imgui_id(tree_, id, "pane"), rect.size(), false);
    // Popped straight after the child begins, so the zero padding applies to this window and not
    // to windows opened inside the pane.
    ImGui::PopStyleVar();
    if (visible) {
      const ImVec2 origin = ImGui::GetWindowPos();
      const ImVec2 size = ImGui::GetWindowSize();
      behavior_.pane_ui(id, {origin, {origin.x + size.x, origin.y + size.y}});
    }
    // Dear ImGui wants EndChild after each BeginChild, even when that returned false.
    ImGui::EndChild();
  }

  void show_tabs(TileId id, const Rect& rect) {
    // Children and active tab are copied, since the behavior's calls below receive the layout and
    // may change it.
    const std::vector<TileId> children = layout_.children_of(id);
    const std::optional<TileId> active = layout_.get_as<Tabs>(id)->active;
    std::vector<TabState> states;
    std::vector<float> widths;
    std::optional<std::size_t> active_index;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const TabState state{children[i] == active, children[i] == dragged_, behavior_.is_tab_closable(layout_, children[i])};
      if (state.active) active_index = i;
      states.push_back(state);
      widths.push_back(behavior_.tab_width(layout_, children[i], state));
    }
    // Room kept free at the right for the widgets after the tabs, with one item spacing on either
    // side.
    const float reserve = behavior_.after_tabs_width(id) + ImGui::GetStyle().ItemSpacing.x * 2.0f;
    const float room = std::max(rect.width() - reserve, 0.0f);
    const float row_height = tab_row_height();
    const TabRows rows =
        arrange_tabs(rect.min, room, widths, behavior_.max_tab_rows(), row_height, tab_gap, active_index);
    // Several rows may need more height than the tile has; the bar then takes it all and the
    // content gets none.
    const float bar_bottom = std::min(rect.min.y + row_height * static_cast<float>(rows.rows), rect.max.y);
    const Rect bar{rect.min, {rect.max.x, bar_bottom}};
    const Rect content{{rect.min.x, bar_bottom}, rect.max};
    geometry_.bars[id] = bar;
    geometry_.contents[id] = content;
    ImGui::GetWindowDrawList()->AddLine({bar.min.x, bar.max.y - 0.5f}, {bar.max.x, bar.max.y - 0.5f},
                                        ImGui::GetColorU32(ImGuiCol_Separator));

    // A last row that runs past the room is cut here, so its tabs do not cover the widgets after
    // them.
    ImGui::PushClipRect(bar.min, {bar.min.x + room, bar.max.y}, true);
    for (std::size_t i = 0; i < children.size(); ++i) {
      geometry_.tabs[children[i]] = rows.tabs[i];
      const TabResponse response =
          behavior_.tab_ui(layout_, bar, imgui_id(tree_, children[i], "tab"), children[i], states[i], rows.tabs[i]);
      // A closing tab must not also become active or start a drag in the same frame.
      if (response.closed) continue;
      if (response.clicked) {
        if (auto* tabs = layout_.get_as<Tabs>(id)) tabs->active = children[i];
      }
      // The first tab to report a drag keeps it; others are ignored until the release.
      if (response.dragged && !dragged_) dragged_ = children[i];
    }
    ImGui::PopClipRect();
    show_after_tabs(id, bar, rows);

    // Read anew after the tabs have run, so a tab clicked in this frame already shows its content.
    const Tabs* tabs = layout_.get_as<Tabs>(id);
    if (tabs != nullptr && tabs->active && layout_.contains(*tabs->active)) show_tile(*tabs->active, content);
  }

  // The widgets after the tabs start where the last row's tabs end and reach the bar's end.
  void show_after_tabs(TileId id, const Rect& bar, const TabRows& rows) {
    const float row_top = bar.min.y + tab_row_height() * static_cast<float>(rows.rows - 1);
    float left = bar.min.x;
    for (const Rect& tab : rows.tabs) {
      // The exact comparison works because row_top uses the same operands as the tab tops in
      // arrange_tabs. Change one formula and the other must follow.
      if (tab.min.y == row_top) left = std::max(left, tab.max.x + tab_gap);
    }
    // Tabs running past the room would push the widgets out of the bar, so the start is pulled
    // back to leave their width, but not beyond the bar's left edge.
    left = std::min(left, std::max(bar.min.x, bar.max.x - behavior_.after_tabs_width(id)));
    const Rect area{{left, row_top}, {bar.max.x, row_top + tab_row_height()}};
    ImGui::SetCursorScreenPos({area.min.x, area.min.y + (area.height() - ImGui::GetFrameHeight()) / 2.0f});
    // Gives each bar its own id scope, so equal widgets after the tabs of two containers do not
    // clash.
    ImGui::PushID(static_cast<int>(imgui_id(tree_, id, "after tabs")));
    behavior_.after_tabs(layout_, area, id);
    ImGui::PopID();
  }

  void show_linear(TileId id, const Rect& rect) {
    // A copy, so the loop and the sums stay steady while the children are drawn and may change the
    // layout.
    const Linear line = *layout_.get_as<Linear>(id);
    const std::size_t n = line.children.size();
    if (n == 0) return;
    const bool across = line.direction == Direction::Horizontal;
    // The length left after the gaps. Three children in 300 pixels leave 292, and shares 1, 1 and
    // 2 give 73, 73 and 146.
    const float extent = std::max((across ? rect.width() : rect.height()) - split_gap * static_cast<float>(n - 1), 0.0f);
    float total = 0.0f;
    for (const TileId child : line.children) total += std::max(line.share_of(child), 0.0f);
    float start = across ? rect.min.x : rect.min.y;
    std::vector<Rect> handles;
    for (std::size_t i = 0; i < n; ++i) {
      const float share = std::max(line.share_of(line.children[i]), 0.0f);
      // With no positive share at all the children divide the length evenly, which also avoids a
      // division by zero.
      const float size = total > 0.0f ? extent * share / total : extent / static_cast<float>(n);
      const Rect cell = across ? Rect{{start, rect.min.y}, {start + size, rect.max.y}}
                               : Rect{{rect.min.x, start}, {rect.max.x, start + size}};
      show_tile(line.children[i], cell);
      start += size;
      if (i + 1 < n) {
        handles.push_back(across ? Rect{{start, rect.min.y}, {start + split_gap, rect.max.y}}
                                 : Rect{{rect.min.x, start}, {rect.max.x, start + split_gap}});
      }
      start += split_gap;
    }
    // After the children, so each divider lies over the edges of the tiles it divides.
    for (std::size_t i = 0; i < handles.size(); ++i) resize_handle(id, i, handles[i], across, extent, total);
  }

  // The stroke between two children of a line; dragging it moves share between them.
  // It reaches over the tiles' edges in a child window of its own, begun after theirs,
  // which Dear ImGui puts above them for the pointer.
  void resize_handle(TileId id, std::size_t index, const Rect& handle, bool across, float extent, float total) {
    const Rect grab = across ? Rect{{handle.min.x - grab_reach, handle.min.y}, {handle.max.x + grab_reach, handle.max.y}}
                             : Rect{{handle.min.x, handle.min.y - grab_reach}, {handle.max.x, handle.max.y + grab_reach}};
    ImGui::SetCursorScreenPos(grab.min);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2{0.0f, 0.0f});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;
    ImGui::BeginChild(static_cast<ImGuiID>(tree_.with(id).with(index).with("grab").value), grab.size(), false, flags);
    ImGui::PopStyleVar();
    drag_divider(id, index, grab, handle, across, extent, total);
    ImGui::EndChild();
  }

  // Draws the divider and, while it is held, passes length from one neighbour to the other. The
  // sum of the two shares stays the same, so the line's other children keep their size.
  void drag_divider(TileId id, std::size_t index, const Rect& grab, const Rect& handle, bool across, float extent,
                    float total) {
    const widgets::Response response = widgets::interact(grab, tree_.with(id).with(index).with("resize").value);
    const bool grabbed = response.hovered || response.held;
    if (grabbed) ImGui::SetMouseCursor(across ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
    const ImVec2 centre = handle.centre();
    const ImVec2 from = across ? ImVec2{centre.x, handle.min.y} : ImVec2{handle.min.x, centre.y};
    const ImVec2 to = across ? ImVec2{centre.x, handle.max.y} : ImVec2{handle.max.x, centre.y};
    ImGui::GetWindowDrawList()->AddLine(from, to, ImGui::GetColorU32(grabbed ? ImGuiCol_SeparatorHovered : ImGuiCol_Separator),
                                        grabbed ? 2.0f : 1.0f);
    // Beyond here both values are divisors, directly or through pixels_per_share, so neither may
    // be zero.
    if (!response.held || extent <= 0.0f || total <= 0.0f) return;
    const float moved = across ? ImGui::GetIO().MouseDelta.x : ImGui::GetIO().MouseDelta.y;
    // A NaN would pass through the clamp and end up stored in the shares.
    if (moved == 0.0f || std::isnan(moved)) return;
    Linear& line = *layout_.get_as<Linear>(id);
    const TileId before = line.children[index];
    const TileId after = line.children[index + 1];
    const float pixels_per_share = extent / total;
    const float before_size = line.share_of(before) * pixels_per_share;
    const float after_size = line.share_of(after) * pixels_per_share;
    // Limits that keep both neighbours at the minimum size. With 100 before and 50 after, the
    // range is -68 to 18, so a move of 30 becomes 18 and gives 118 and 32. Zero stays within the
    // range, so a tile already too small can grow but not shrink.
    const float low = std::min(0.0f, minimum_size - before_size);
    const float high = std::max(0.0f, after_size - minimum_size);
    const float step = std::clamp(moved, low, high);
    line.shares[before] = (before_size + step) / pixels_per_share;
    line.shares[after] = (after_size - step) / pixels_per_share;
  }

  void show_grid(TileId id, const Rect& rect) {
    const Grid grid = *layout_.get_as<Grid>(id);
    const std::size_t slots = grid.slots.size();
    if (slots == 0) return;
    // As near to a square as the count allows: five slots give three columns and two rows.
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(slots))));
    const std::size_t rows = (slots + columns - 1) / columns;
    const float width = (rect.width() - split_gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float height = (rect.height() - split_gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    for (std::size_t slot = 0; slot < slots; ++slot) {
      // An empty slot is not drawn but still takes up its cell, so later tiles do not move
      // forward.
      if (!grid.slots[slot]) continue;
      const float left = rect.min.x + static_cast<float>(slot % columns) * (width + split_gap);
      const float top = rect.min.y + static_cast<float>(slot / columns) * (height + split_gap);
      show_tile(*grid.slots[slot], {{left, top}, {left + width, top + height}});
    }
  }

  // While the button is held: the dragged tile's title at the pointer and the preview
  // of where it lands; on release the move.
  void follow_drag() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 pointer = io.MousePos;
    // Worked out before the button is tested, so a release lands where this frame's preview shows
    // it.
    const std::optional<Drop> drop = drop_at(layout_, geometry_, *dragged_, pointer);
    ImDrawList& overlay = *ImGui::GetForegroundDrawList();
    if (drop) {
      const Rect preview = preview_of(layout_, geometry_, *dragged_, *drop);
      const Stroke stroke = behavior_.drag_preview_stroke();
      overlay.AddRectFilled(preview.min, preview.max, behavior_.drag_preview_fill());
      overlay.AddRect(preview.min, preview.max, stroke.colour, 0.0f, 0, stroke.width);
    }
    const std::string title = behavior_.tab_title(layout_, *dragged_);
    const ImVec2 at{pointer.x + 12.0f, pointer.y + 8.0f};
    const ImVec2 size = ImGui::CalcTextSize(title.data(), title.data() + title.size());
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    overlay.AddRectFilled({at.x - padding.x, at.y - padding.y}, {at.x + size.x + padding.x, at.y + size.y + padding.y},
                          ImGui::GetColorU32(ImGuiCol_PopupBg), ImGui::GetStyle().FrameRounding);
    overlay.AddText(at, ImGui::GetColorU32(ImGuiCol_Text), title.data(), title.data() + title.size());
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Still held: the tile stays set, and run stores it for the next frame.
    if (io.MouseDown[ImGuiMouseButton_Left]) return;
    // A release with no drop target ends the drag and leaves the layout as it was.
    if (drop) move(layout_, *dragged_, *drop);
    dragged_.reset();
  }

  Layout& layout_;
  uikit::WidgetId tree_;
  Behavior& behavior_;
  uikit::WidgetId drag_slot_;
  std::optional<TileId> dragged_;
  // Filled by show_tabs while drawing and read by follow_drag; it starts empty in each pass.
  FrameGeometry geometry_;
};

}  // namespace

Stroke Behavior::drag_preview_stroke() { return {1.0f, ImGui::GetColorU32(ImGuiCol_DragDropTarget)}; }

ImU32 Behavior::drag_preview_fill() { return ImGui::GetColorU32(ImGuiCol_DragDropTarget, 0.25f); }

// Shared by the arranging of the tabs and the area after them, which must agree on the height.
float tab_row_height() { return ImGui::GetFrameHeight() + 4.0f; }

void show(Layout& layout, uikit::WidgetId tree_id, const Rect& area, Behavior& behavior) {
  Pass(layout, tree_id, behavior).run(area);
}

}  // namespace brevik::tiles
