/*
 * Turns the frame's key presses into selection moves, open states and queued changes, once the
 * rows have been listed. `keyboard_ui` first decides whether this tree may take keys and whether a
 * text field has them, then hands an action to `apply_action` or typed text to `jump_to_typed`.
 * Moves and swaps queue a change and at once select the path the row will have when the change is
 * applied. Positions are indices into the pass's rows, which leave out the contents of closed
 * branches.
 */
#include <algorithm>

#include "arbolet/ids.hpp"
#include "arbolet/text.hpp"
#include "frame.hpp"
#include "uikit/context.hpp"

namespace arbolet::hierarchy::detail {

namespace {

using keyboard::Action;
using keyboard::Step;
using Kind = Action::Kind;

uikit::WidgetMemory& memory() { return uikit::current().memory(); }

// Empty too when the path is not listed, as for a row inside a closed branch.
std::optional<std::size_t> index_of(const pass::Pass& pass, const std::optional<Path>& path) {
  if (!path) return std::nullopt;
  const auto found = std::ranges::find(pass.rows, *path, &pass::Row::path);
  if (found == pass.rows.end()) return std::nullopt;
  return static_cast<std::size_t>(found - pass.rows.begin());
}

// Rows of the focus row's height that fit in the tree's visible height, at least 1.
std::size_t page_rows(const Frame& frame, const Path& focus) {
  const std::optional<row::Rect> rect = row::row_rect(frame.pass.tree_id, focus);
  if (!rect || !(rect->height() > 0.0f)) return 1;
  const float rows = frame.visible.GetHeight() / rect->height();
  if (!(rows >= 1.0f)) return 1;
  // Capped before the cast, as converting a float too large for `size_t` is undefined.
  return rows >= 1e9f ? std::size_t{1'000'000'000} : static_cast<std::size_t>(rows);
}

// Needs at least one row, or `size() - 1` would wrap around. PageUp compares before it subtracts
// for the same reason: from row 3 with a page of 10 it gives 0.
std::size_t target_index(const Frame& frame, std::size_t focus, Step step) {
  const std::size_t last = frame.pass.rows.size() - 1;
  const std::size_t page = page_rows(frame, frame.pass.rows[focus].path);
  switch (step) {
    case Step::Up: return focus == 0 ? 0 : focus - 1;
    case Step::Down: return std::min(focus + 1, last);
    case Step::PageUp: return focus > page ? focus - page : 0;
    case Step::PageDown: return std::min(focus + page, last);
    case Step::Home: return 0;
    case Step::End: return last;
  }
  return focus;
}

void emit(Frame& frame, Change change) { frame.pass.changes.push_back(std::move(change)); }

// Goes straight to the selection, not through `Pass::select`, so a key move is not noted as a
// click.
void select(Frame& frame, const Path& path) { frame.pass.selection->select(path); }

void swap_with_sibling(Frame& frame, const pass::Row& row, bool up) {
  if (frame.options.drag_mode != DragMode::Reorder || row.fixed) return;
  Path sibling = row.path;
  if (up && sibling.back() == 0) return;
  sibling.back() = up ? sibling.back() - 1 : sibling.back() + 1;
  // Past the last sibling no such row is listed, which ends the swap here.
  if (frame.pass.row_at(sibling) == nullptr) return;
  emit(frame, {Change::Swap{row.path, sibling}});
  select(frame, sibling);
}

// Moves the row to the end of the folder just before it on its level: with three children in {1,
// 1}, row {1, 2} becomes {1, 1, 3}.
void indent(Frame& frame, const pass::Row& row) {
  if (frame.options.drag_mode == DragMode::Off || row.fixed || row.path.back() == 0) return;
  Path sibling = row.path;
  --sibling.back();
  const pass::Row* previous = frame.pass.row_at(sibling);
  if (previous == nullptr || !previous->folder) return;
  const std::size_t index = previous->children;
  emit(frame, {Change::Move{row.path, sibling, index}});
  select(frame, child_of(sibling, index));
}

// Moves the row to just behind its parent: {1, 2} goes to the top level at index 2 and becomes
// {2}.
void outdent(Frame& frame, const pass::Row& row) {
  if (frame.options.drag_mode == DragMode::Off || row.fixed || row.path.size() < 2) return;
  const Path parent = parent_of(row.path);
  const Path grandparent = parent_of(parent);
  const std::size_t index = parent.back() + 1;
  emit(frame, {Change::Move{row.path, grandparent, index}});
  select(frame, child_of(grandparent, index));
}

// A row without children may be listed as open, so `children` is checked first. An open branch
// closes, and the next press goes to its parent.
void collapse(Frame& frame, const pass::Row& row) {
  if (row.children > 0 && row.open) {
    row::set_open(frame.pass.tree_id, row.path, false);
  } else if (row.path.size() > 1) {
    select(frame, parent_of(row.path));
  }
}

void expand(Frame& frame, const pass::Row& row, std::size_t index) {
  if (row.children == 0) return;
  if (!row.open) {
    row::set_open(frame.pass.tree_id, row.path, true);
  } else if (index + 1 < frame.pass.rows.size()) {
    // Rows are listed depth first, so the next one is the first child.
    select(frame, frame.pass.rows[index + 1].path);
  }
}

void clear_on_escape(Frame& frame) {
  selection::Selection& selection = *frame.pass.selection;
  if (selection.selected_paths().size() < 2) {
    selection.clear();
  } else {
    selection.select(*selection.primary);
  }
}

void discard_typed(Frame& frame) { memory().remove<keyboard::Typed>(typed_key(frame.pass.tree_id)); }

}  // namespace

void apply_action(Frame& frame, std::size_t focus_index, Action action) {
  selection::Selection& selection = *frame.pass.selection;
  const std::vector<pass::Row>& rows = frame.pass.rows;
  const pass::Row focus = rows[focus_index];
  // The focus may be on another row than the primary one. Indent, Outdent, the swaps and Remove
  // act on the primary row, while cursor moves, Toggle and Rename use the focus row. If the
  // primary row is not listed, the focus row stands in for it.
  const std::size_t primary_index = index_of(frame.pass, selection.primary).value_or(focus_index);
  const pass::Row moved = rows[primary_index];
  switch (action.kind) {
    case Kind::Move:
      select(frame, rows[target_index(frame, focus_index, action.step)].path);
      break;
    case Kind::Extend: {
      const Path& target = rows[target_index(frame, focus_index, action.step)].path;
      if (frame.options.multi_select) {
        selection::select_range(selection, frame.pass.row_paths(), target);
      } else {
        select(frame, target);
      }
      break;
    }
    case Kind::Cursor:
      selection.move_cursor(rows[target_index(frame, focus_index, action.step)].path);
      break;
    case Kind::Collapse: collapse(frame, focus); break;
    case Kind::Expand: expand(frame, focus, focus_index); break;
    case Kind::Indent: indent(frame, moved); break;
    case Kind::Outdent: outdent(frame, moved); break;
    case Kind::Rename:
      if (frame.options.renamable && !focus.fixed) row::focus_rename(frame.pass.tree_id, focus.path);
      break;
    case Kind::Remove:
      if (frame.options.drag_mode != DragMode::Off && !moved.fixed) emit(frame, {Change::Remove{moved.path}});
      break;
    case Kind::SelectAll:
      if (frame.options.multi_select) {
        const std::vector<Path> paths = frame.pass.row_paths();
        selection.select_all(paths);
      }
      break;
    case Kind::Toggle:
      if (frame.options.multi_select) {
        selection.click_toggle(focus.path);
      } else {
        select(frame, focus.path);
      }
      break;
    case Kind::Activate: selection.activated = true; break;
    case Kind::SwapUp: swap_with_sibling(frame, moved, true); break;
    case Kind::SwapDown: swap_with_sibling(frame, moved, false); break;
  }
}

void jump_to_typed(Frame& frame) {
  uikit::FrameInput& input = uikit::current().input();
  const std::string typed = input.take_text();
  if (typed.empty() || frame.pass.rows.empty()) return;
  const double now = ImGui::GetTime();
  const WidgetId key = typed_key(frame.pass.tree_id);
  const keyboard::Typed* stored = memory().get<keyboard::Typed>(key);
  const bool continuing = stored != nullptr && now - stored->at < keyboard::typed_continuation_seconds;
  std::string buffer = continuing ? stored->text : std::string();
  buffer += lower_case(typed);
  // Stored with a new time even when no row matches, so each typed key extends the deadline.
  memory().set(key, keyboard::Typed{buffer, now});
  const std::size_t count = frame.pass.rows.size();
  const std::optional<std::size_t> focus = index_of(frame.pass, frame.pass.selection->focus());
  // A fresh search starts behind the focus, a continued one on it. With apple, apricot and banana
  // and the focus on apple, "a" goes to apricot, and a quick "pr" makes "apr" and stays there.
  const std::size_t start = focus ? *focus + (continuing ? 0 : 1) : 0;
  for (std::size_t step = 0; step < count; ++step) {
    const pass::Row& row = frame.pass.rows[(start + step) % count];
    if (row.label_lower.starts_with(buffer)) {
      select(frame, row.path);
      return;
    }
  }
}

void keyboard_ui(Frame& frame) {
  if (frame.pass.selection == nullptr || frame.rename_ended) return;
  const WidgetId* active = memory().get<WidgetId>(active_tree_key());
  // Once a tree has been clicked, only that one takes keys; before that, a tree with a selection
  // may take them.
  if (active != nullptr && *active != frame.pass.tree_id) return;
  uikit::FrameInput& input = uikit::current().input();
  selection::Selection& selection = *frame.pass.selection;

  if (!text_field_focused()) {
    if (!frame.pass.rename_cancelled && selection.primary && input.consume(SDLK_ESCAPE, nullptr)) {
      clear_on_escape(frame);
      return;
    }
    const std::optional<Action> action = Action::pressed(input);
    if (!action) {
      if (frame.options.type_ahead) jump_to_typed(frame);
      return;
    }
    discard_typed(frame);
    const std::optional<std::size_t> focus = index_of(frame.pass, selection.focus());
    // With the focus row not listed, the key is spent on selecting the first row.
    if (!focus) {
      if (!frame.pass.rows.empty()) select(frame, frame.pass.rows.front().path);
      return;
    }
    apply_action(frame, *focus, *action);
    return;
  }

  const std::optional<std::size_t> focus = index_of(frame.pass, selection.focus());
  // Another text field keeps its keys, as this returns before anything is consumed.
  if (!focus || ImGui::GetActiveID() != rename_field_imgui_id(frame.pass.tree_id, frame.pass.rows[*focus].path)) return;
  const std::optional<Action> action = Action::pressed(input);
  if (!action) return;
  discard_typed(frame);
  if (action->kind != Kind::Move || (action->step != Step::Up && action->step != Step::Down)) return;
  const std::size_t target = target_index(frame, *focus, action->step);
  // At the top or bottom row there is no neighbour to go to, so the rename is not committed.
  if (target == *focus) return;
  commit_rename(frame, frame.pass.rows[*focus].path, frame.pass.rows[target].path);
}

}  // namespace arbolet::hierarchy::detail
