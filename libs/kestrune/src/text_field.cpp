/*
 * Lays out, edits and paints a multi-line text area on ImGui. Once a frame text_field lays out the
 * text, registers its rectangle as an ImGui item and settles the focus; with the focus, the
 * pointer and then the keys work on an Editing, which changes the caller's string in place.
 * Cursor, drag state and layout memo live in a FieldMemory per widget id and so outlast the frame.
 * Cursor positions are character indices, turned into bytes where the string is cut. An edit makes
 * the galley out of date, so it is laid out again before the next key press and before painting.
 */
#include "kestrune/text_field.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/completion.hpp"
#include "kestrune/draw.hpp"
#include "kestrune/edits.hpp"
#include "kestrune/focus.hpp"

#include "uikit/context.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <utility>

namespace kestrune::field {

namespace {

struct FieldMemory {
  // Empty until the field first has the focus or store_cursor is called; text_field then starts at
  // the end of the text.
  std::optional<CursorRange> cursor;
  draw::LayoutMemo layout;  // the last layout, for laying out only what changed
  // Negative means unset: the next Up or Down takes the column from the caret.
  float desired_x = -1.0f;  // kept over Up and Down
  // Set by a press on the text and cleared once the button is no longer held.
  bool dragging = false;
};

FieldMemory& memory_of(uikit::WidgetId id) {
  return uikit::current().memory().get_or_insert(id.with("field"), FieldMemory{});
}

// The text may have become shorter since the cursor was stored: with 5 characters left, {9, 3}
// becomes {5, 3}.
CursorRange limited(CursorRange range, std::size_t count) {
  return {std::min(range.cursor, count), std::min(range.other, count)};
}

// One edit or caret move of the field, applied to the text and its cursor.
class Editing {
 public:
  // `count` must be the number of characters in `text`; replace_selection keeps it current, so the
  // whole text is not counted again after an edit.
  Editing(std::string& text, CursorRange cursor, std::size_t count) : text_(text), cursor_(cursor), count_(count) {}

  CursorRange cursor() const { return cursor_; }
  bool changed() const { return changed_; }
  std::string_view text() const { return text_; }
  // A layout of the text as it is now, to find byte offsets quickly.
  void set_layout(const draw::Galley* layout) { layout_ = layout; }
  // Whether the text changed since the last call: a layout of it is out of date.
  bool take_relayout() { return std::exchange(relayout_, false); }

  // In place: the text may be large, and only the bytes of the selection change.
  void replace_selection(std::string_view inserted) {
    const std::size_t first = cursor_.first();
    // The layout answers only while it still matches the text. After an edit relayout_ is set, and
    // the offset is searched in the string itself.
    const chars::Located from = layout_ != nullptr && !relayout_ ? chars::Located{first, layout_->to_byte(first)}
                                                                 : chars::locate(text_, first);
    // Measuring from the start of the selection avoids walking the text before it again. In "añb"
    // with 1..2 selected, from.byte is 1 and the one removed character is 2 bytes; inserting "xy"
    // makes the count 3 - 1 + 2 = 4 and puts the caret at 3.
    const std::string_view rest = std::string_view(text_).substr(from.byte);
    const std::size_t removed = cursor_.last() - from.index;
    const std::size_t removed_bytes = chars::to_byte(rest, removed);
    const std::size_t inserted_chars = chars::count(inserted);
    text_.replace(from.byte, removed_bytes, inserted);
    // The min keeps the unsigned subtraction from wrapping below zero.
    count_ = count_ - std::min(removed, count_) + inserted_chars;
    cursor_ = {from.index + inserted_chars, from.index + inserted_chars};
    changed_ = true;
    relayout_ = true;
  }

  // Without a selection, one character is selected first and then deleted: at caret 3 Backspace
  // takes 2..3 and Delete 3..4. At the start or end of the text nothing happens, and the text does
  // not count as changed.
  void remove(bool forward) {
    if (cursor_.empty()) {
      const std::size_t at = cursor_.cursor;
      if (forward ? at >= count_ : at == 0) return;
      cursor_ = forward ? CursorRange{at, at + 1} : CursorRange{at - 1, at};
    }
    replace_selection("");
  }

  // `other` is the fixed end of a selection, so extending moves only the caret. Clamping here lets
  // callers pass a position past the end, as the Right key does.
  void move_to(std::size_t position, bool extend) {
    position = std::min(position, count_);
    cursor_ = {position, extend ? cursor_.other : position};
  }

  std::string selected() const { return std::string(chars::slice(text_, cursor_.first(), cursor_.last())); }
  std::size_t count() const { return count_; }

 private:
  std::string& text_;
  CursorRange cursor_;
  std::size_t count_;
  bool changed_ = false;
  bool relayout_ = false;
  const draw::Galley* layout_ = nullptr;
};

// Control characters and DEL are no typed text; a line break comes from the Return key or from
// pasting instead.
bool is_typed_character(char32_t c) { return c >= 0x20 && c != 0x7F; }

// Decodes one character at a time but copies its original bytes, so what is kept is not
// re-encoded. Bytes that decode as raw bytes are dropped.
std::string typed_text(std::string_view typed) {
  std::string kept;
  for (std::size_t byte = 0; byte < typed.size();) {
    const chars::CharAt c = chars::char_at(typed, byte);
    if (is_typed_character(c.value) && !chars::is_raw_byte(c.value)) kept.append(typed.substr(byte, c.length));
    byte += c.length;
  }
  return kept;
}

// Aims at the middle of the row `rows` away: from a caret at y 20 to 40 with rows 20 high, Up
// gives 30 - 20 = 10, inside the row above. Above the first row the target is the start of the
// text, below the last its end. Keeping desired_x lets the caret return to its column after
// crossing a short row.
std::size_t vertical_target(const draw::Galley& galley, std::size_t position, int rows, float& desired_x) {
  const ImRect box = galley.cursor_rect(position);
  if (desired_x < 0.0f) desired_x = box.Min.x;
  const float y = (box.Min.y + box.Max.y) / 2.0f + static_cast<float>(rows) * galley.row_height();
  if (y < 0.0f) return 0;
  if (y > galley.size().y) return galley.char_count();
  return galley.cursor_at(ImVec2(desired_x, y));
}

// Handles one key press; false when the field does not act on it.
bool handle_key(const uikit::KeyEvent& key, Editing& editing, const draw::Galley& galley, FieldMemory& memory) {
  const bool extend = key.modifiers.shift;
  const bool ctrl = key.modifiers.ctrl;
  const std::size_t at = editing.cursor().cursor;
  // A view into the string being edited, so it must not be read after a replace_selection, which
  // may move the storage.
  const std::string_view text = editing.text();
  const bool vertical = key.key == SDLK_UP || key.key == SDLK_DOWN;
  // Any other key press ends a run of Up and Down, even one the field does not act on.
  if (!vertical) memory.desired_x = -1.0f;
  switch (key.key) {
    case SDLK_LEFT:
      // Without Shift, an arrow key collapses a selection to its edge instead of stepping: from
      // 2..5, Left gives 2 and Right gives 5.
      if (!extend && !editing.cursor().empty()) editing.move_to(editing.cursor().first(), false);
      else editing.move_to(at == 0 ? 0 : at - 1, extend);
      return true;
    case SDLK_RIGHT:
      if (!extend && !editing.cursor().empty()) editing.move_to(editing.cursor().last(), false);
      else editing.move_to(at + 1, extend);
      return true;
    case SDLK_UP:
    case SDLK_DOWN:
      editing.move_to(vertical_target(galley, at, key.key == SDLK_UP ? -1 : 1, memory.desired_x), extend);
      return true;
    case SDLK_HOME:
      editing.move_to(ctrl ? 0 : edits::line_start_char(text, at), extend);
      return true;
    case SDLK_END:
      editing.move_to(ctrl ? editing.count() : edits::line_end_char(text, at), extend);
      return true;
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
      editing.remove(key.key == SDLK_DELETE);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      editing.replace_selection("\n");
      return true;
    default: break;
  }
  // Without Ctrl the letter keys stay unconsumed; their characters arrive as text in handle_keys.
  if (!ctrl) return false;
  switch (key.key) {
    case SDLK_a:
      // The first move drops the old fixed end, so the second selects from 0 and leaves the caret
      // at the end.
      editing.move_to(0, false);
      editing.move_to(editing.count(), true);
      return true;
    case SDLK_c:
    case SDLK_x:
      // With nothing selected the key still counts as handled, and the clipboard keeps its
      // content.
      if (editing.cursor().empty()) return true;
      ImGui::SetClipboardText(editing.selected().c_str());
      if (key.key == SDLK_x) editing.replace_selection("");
      return true;
    case SDLK_v:
      if (const char* pasted = ImGui::GetClipboardText(); pasted != nullptr) editing.replace_selection(pasted);
      return true;
    default: return false;
  }
}

void handle_keys(Editing& editing, std::unique_ptr<draw::Galley>& galley, const FieldOptions& options,
                 FieldMemory& memory) {
  uikit::FrameInput& input = uikit::current().input();
  const auto events = input.events();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const uikit::KeyEvent& key = events[i];
    if (key.consumed || !key.pressed || key.modifiers.command) continue;
    // Up and Down need a galley of the current text. Laying out here, and not right after an edit,
    // spares a layout when no further key follows.
    if (editing.take_relayout()) galley = std::make_unique<draw::Galley>(options.layouter(editing.text()), &memory.layout);
    if (handle_key(key, editing, *galley, memory)) input.consume_at(i);
  }
  // Set after the loop because the loop may have replaced the galley. If the last key edited the
  // text, relayout_ is still set and this layout goes unused.
  editing.set_layout(galley.get());
  if (input.has_text()) {
    const std::string typed = typed_text(input.take_text());
    // Replacing with an empty string would delete the selection, so text that was filtered away
    // entirely must stop here.
    if (!typed.empty()) editing.replace_selection(typed);
  }
}

// Focus goes when the user presses the pointer in another window or works with an
// item of another window.
bool focus_moved_away(ImGuiWindow* own_window) {
  const ImGuiContext& g = *GImGui;
  // Compares root windows, so an active item in a child of the same root window does not take the
  // focus away.
  if (g.ActiveId != 0 && g.ActiveIdWindow != nullptr && g.ActiveIdWindow->RootWindow != own_window->RootWindow) {
    return true;
  }
  // The suggestion list belongs to the text area: a press on it keeps the keys here.
  const bool on_suggestions =
      g.HoveredWindow != nullptr && std::string_view(g.HoveredWindow->Name).starts_with("##kestrune-suggest");
  // Here the windows themselves are compared: a press in a sibling child window, or over no window
  // at all, also ends the focus.
  return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && g.HoveredWindow != own_window && !on_suggestions;
}

void handle_pointer(const draw::Galley& galley, ImVec2 origin, bool pressed, bool held, Editing& editing,
                    FieldMemory& memory) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 mouse = io.MousePos;
  // The galley measures from its own top left corner, hence the subtraction of the origin.
  const std::size_t position = galley.cursor_at(ImVec2(mouse.x - origin.x, mouse.y - origin.y));
  if (pressed) {
    memory.desired_x = -1.0f;
    memory.dragging = true;
    if (io.MouseDoubleClicked[ImGuiMouseButton_Left]) {
      const auto [start, end] = completion::current_word(galley.job().text, position);
      // The word's start becomes the fixed end and the caret goes to its end.
      editing.move_to(start, false);
      editing.move_to(end, true);
    } else {
      editing.move_to(position, io.KeyShift);
    }
    return;
  }
  if (!held) {
    memory.dragging = false;
    return;
  }
  // The fixed end stays where the press put it, so dragging back across it turns the selection
  // round.
  if (memory.dragging) editing.move_to(position, true);
}

}  // namespace

std::optional<CursorRange> stored_cursor(uikit::WidgetId id) { return memory_of(id).cursor; }

// Stores the range unchecked; text_field limits it to the text's length when it next runs.
void store_cursor(uikit::WidgetId id, CursorRange range) { memory_of(id).cursor = range; }

FieldResult text_field(std::string& text, const FieldOptions& options) {
  FieldMemory& memory = memory_of(options.id);
  // Read before the press or the keys can change the focus, so that gained and lost describe this
  // frame's change.
  const bool had_focus = focus::has(options.id);
  focus::drawn(options.id);
  ImGuiWindow* window = ImGui::GetCurrentWindow();

  auto galley = std::make_unique<draw::Galley>(options.layouter(text), &memory.layout);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 size(std::max(options.width, galley->size().x), std::max(options.min_height, galley->size().y));
  const ImRect rect(origin, ImVec2(origin.x + size.x, origin.y + size.y));
  ImGui::ItemSize(size);
  const ImGuiID item = window->GetID("##kestrune-text-area");
  ImGui::ItemAdd(rect, item);
  bool hovered = false;
  bool held = false;
  // PressedOnClick reports the press when the button goes down, so the caret lands at once and a
  // drag can start from there.
  const bool pressed = ImGui::ButtonBehavior(rect, item, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);

  FieldResult result;
  FieldResponse& response = result.response;
  response.rect = rect;
  response.hovered = hovered;
  response.clicked = pressed;
  response.alt_clicked = pressed && ImGui::GetIO().KeyAlt;
  // Taking the focus before the pointer is handled lets the first click both focus the field and
  // place the caret.
  if (pressed) focus::take(options.id);
  else if (focus::has(options.id) && focus_moved_away(window)) focus::release(options.id);

  const std::size_t count = galley->char_count();
  Editing editing(text, limited(memory.cursor.value_or(CursorRange{count, count}), count), count);
  // Taken after limiting, so a cursor that was merely clamped to a shorter text does not count as
  // moved.
  const CursorRange before = editing.cursor();
  if (focus::has(options.id)) {
    handle_pointer(*galley, origin, pressed, held, editing, memory);
    handle_keys(editing, galley, options, memory);
  }
  response.changed = editing.changed();
  response.has_focus = focus::has(options.id);
  response.gained_focus = response.has_focus && !had_focus;
  response.lost_focus = had_focus && !response.has_focus;
  // A field that never had a cursor or the focus stays without one, and so keeps starting at the
  // end even if its text grows.
  if (memory.cursor || response.has_focus) memory.cursor = editing.cursor();

  if (response.changed) galley = std::make_unique<draw::Galley>(options.layouter(text), &memory.layout);
  galley->remember(memory.layout);
  // Scrolling only after a change leaves the user free to scroll the caret out of view. A press is
  // left out because the caret goes to the pointer, and the text should not move beneath it.
  if (response.has_focus && (editing.cursor() != before || response.changed) && !pressed) {
    ImRect caret = galley->cursor_rect(editing.cursor().cursor);
    caret.Translate(origin);
    draw::scroll_into_view(caret, false);
  }

  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImRect clip(list.GetClipRectMin(), list.GetClipRectMax());
  const CursorRange shown = editing.cursor();
  // Painted before the text, which then lies on top of the highlight.
  galley->draw_selection(list, origin, clip, shown.first(), shown.last(), ImGui::GetColorU32(ImGuiCol_TextSelectedBg));
  galley->draw(list, origin, clip);
  if (response.has_focus) {
    const ImRect caret = galley->cursor_rect(shown.cursor);
    list.AddLine(ImVec2(origin.x + caret.Min.x, origin.y + caret.Min.y),
                 ImVec2(origin.x + caret.Min.x, origin.y + caret.Max.y), ImGui::GetColorU32(ImGuiCol_Text), 1.0f);
  }
  // Must come before the move, which empties `galley`. The raw pointer stays valid for as long as
  // result.galley keeps the object alive.
  result.output = {galley.get(), origin, memory.cursor, rect};
  result.galley = std::move(galley);
  return result;
}

}  // namespace kestrune::field
