/*
 * Runs one frame of the text editor: show limits old positions to the text, lets the key commands
 * and the search bar act, settles the selection they chose, and then draws the text area, where
 * ordinary typing happens. The steps hand results on through a Frame, and a later step overwrites
 * the selection of an earlier one. caret, anchor and carets count characters of the full text,
 * while the text field works on the shown text, so folding means converting positions on the way
 * in and on the way out. After a change, the folds, the words and the suggestions are brought up
 * to date.
 */
#include "text_editor_frame.hpp"

#include "kestrune/carets.hpp"
#include "kestrune/chars.hpp"
#include "kestrune/chords.hpp"
#include "kestrune/draw.hpp"
#include "kestrune/focus.hpp"
#include "kestrune/foldmap.hpp"
#include "kestrune/lines.hpp"
#include "kestrune/widget.hpp"

#include "uikit/context.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrune {

// The salt separates editors on the same screen; focus and the stored cursor are both keyed by
// this id.
uikit::WidgetId TextEditor::editor_id() const { return uikit::WidgetId::of("kestrune-text-editor").with(id_salt); }

bool TextEditor::has_focus() const { return focus::has(editor_id()); }

void TextEditor::request_focus() const { focus::request(editor_id()); }

void TextEditor::open_find(bool replace) {
  search.replace_mode = replace;
  search.is_open = true;
  search.focus_request = true;
}

void TextEditor::set_search_terms(std::string_view query, std::string_view replacement) {
  search.query = query;
  search.replacement = replacement;
  // An empty query leaves the active term as it was.
  if (!query.empty()) search.active_term = std::string(query);
}

void TextEditor::step_match(std::string_view text, bool forward) {
  if (const auto match = search.jump_to_match(text, caret, anchor, forward)) {
    // The pair is stored with the caret first, the reverse of Frame::selection, and
    // apply_search_outcome swaps it back. A match (4, 9) waits here as (9, 4) and ends as anchor
    // 4, caret 9.
    pending_selection = std::pair{match->second, match->first};
  }
}

bool TextEditor::toggle_fold(std::string_view text) {
  const std::vector<std::string_view> pieces = lines::split(text);
  const auto caret_byte = chars::to_byte(text, caret);
  std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + caret_byte, '\n'));
  const auto target = folding::fold_target(pieces, line);
  if (!target) return false;
  folds.toggle(text, *target);
  const std::vector<bool> hidden = folds.hidden_lines(pieces);
  // While any line is hidden, the caret goes to the start of the nearest visible line at or above
  // it, and the extra carets are dropped. If the toggle leaves nothing hidden, all of them stay
  // put.
  if (std::find(hidden.begin(), hidden.end(), true) != hidden.end()) {
    while (line > 0 && hidden[line]) --line;
    const lines::LineIndex index(text);
    caret = anchor = index.start(line);
    carets.clear();
  }
  suggest.shown = false;
  return true;
}

void TextEditor::clamp_cursor(std::string_view text) {
  caret = std::min(caret, chars::count(text));
  anchor = caret;
}

// The member caret is not moved here; the returned position tells the caller where it belongs
// after the insertion.
std::optional<std::size_t> TextEditor::accept_suggestion(std::string& text) {
  const auto accepted = suggest.accept(text, caret);
  if (accepted) suggest.refresh(text, *accepted, words);
  return accepted;
}

// The three sources are applied in rising priority: a selection from the bar, then a set of
// carets, then a pending request from step_match.
void TextEditor::apply_search_outcome(Frame& frame, search::SearchOutcome outcome) {
  if (outcome.changed) frame.rewritten = true;
  if (outcome.selection) {
    frame.selection = *outcome.selection;
    frame.selection_set = true;
  }
  if (!outcome.carets.empty()) {
    // The first caret becomes the main one and the rest become extras: {3, 8, 12} gives a main
    // caret at 3 and extras at 8 and 12.
    frame.selection = std::pair{outcome.carets.front(), outcome.carets.front()};
    frame.selection_set = true;
    carets.assign(outcome.carets.begin() + 1, outcome.carets.end());
    std::sort(carets.begin(), carets.end());
    carets.erase(std::unique(carets.begin(), carets.end()), carets.end());
  }
  if (pending_selection) {
    frame.selection = std::pair{pending_selection->second, pending_selection->first};
    frame.selection_set = true;
    pending_selection.reset();
  }
}

// Until this runs, most commands have changed only the Frame. The limits are needed because a
// command may have shortened the text after the selection was computed, and the line index is
// built afresh for the same reason.
void TextEditor::settle_new_selection(Frame& frame, std::string_view text) {
  if (!frame.selection) return;
  const std::size_t count = chars::count(text);
  anchor = std::min(frame.selection->first, count);
  caret = std::min(frame.selection->second, count);
  if (!folds.empty()) {
    const lines::LineIndex index(text);
    folds.reveal(lines::split(text), index.line_of(caret));
  }
}

ShowResult TextEditor::show(std::string& text) {
  Frame frame;
  prepare_frame(frame, text);
  // Positions from an earlier text are brought within this one before any command
  // uses them; a quiet frame leaves that to the text area, which limits them too.
  const uikit::FrameInput& input = uikit::current().input();
  if (!input.events().empty() || !carets.empty() || pending_selection || search.is_open) {
    const std::size_t count = chars::count(text);
    caret = std::min(caret, count);
    anchor = std::min(anchor, count);
    for (std::size_t& extra : carets) extra = std::min(extra, count);
  }

  handle_search_shortcuts(frame, text);
  const bool carets_dropped = handle_caret_shortcuts(frame, text);
  if (frame.focused) {
    if (!carets_dropped) handle_caret_moves(frame, text);
    handle_word_skip(frame, text);
    handle_line_ends(frame, text);
    handle_line_delete(frame, text);
    handle_move_and_swap(frame, text);
    handle_suggest_navigation(frame);
    handle_indent_and_suggest(frame, text);
  }
  // The bar is drawn after the key commands, so its selection replaces theirs, and before the
  // selection settles, because it may rewrite the text.
  apply_search_outcome(frame, search.draw(text, caret, anchor, id_salt));
  if (frame.focused) {
    using chords::Chord;
    // A page key is just noted here. The move needs the laid-out rows, which exist once
    // draw_text_area has run the field.
    if (chords::take({.key = SDLK_PAGEDOWN, .shift = true})) frame.page = 1, frame.page_extends = true;
    else if (chords::take({.key = SDLK_PAGEDOWN})) frame.page = 1;
    else if (chords::take({.key = SDLK_PAGEUP, .shift = true})) frame.page = -1, frame.page_extends = true;
    else if (chords::take({.key = SDLK_PAGEUP})) frame.page = -1;
  }
  settle_new_selection(frame, text);
  return draw_text_area(frame, text);
}

namespace {

// The shown text and its positions: the text itself while nothing is folded, else
// the folded view.
class View {
 public:
  // Without folds no map is built and no text copied, so edits to shown() go straight into the
  // caller's string.
  View(std::string& full, const folding::FoldSet& folds) : full_(full) {
    if (folds.empty()) return;
    map_.emplace(full, folds);
    shown_ = map_->shown_text;
  }

  bool folded() const { return map_.has_value(); }
  // What the text area edits: the caller's text itself, or a copy of the folded view
  // (the map keeps the view as it was, to find the edit).
  std::string& shown() { return map_ ? shown_ : full_; }
  const foldmap::FoldMap* map() const { return map_ ? &*map_ : nullptr; }

  std::size_t to_shown(std::size_t position) const { return map_ ? map_->to_shown(position) : position; }
  std::size_t to_full(std::size_t position) const { return map_ ? map_->to_full(position) : position; }

 private:
  std::string& full_;
  std::optional<foldmap::FoldMap> map_;
  std::string shown_;
};

void sort_unique(std::vector<std::size_t>& positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

}  // namespace

ShowResult TextEditor::draw_text_area(Frame& frame, std::string& text) {
  View view(text, folds);
  // What the field showed before it ran, to find its edit for the extra carets.
  const std::string shown_before = !carets.empty() ? view.shown() : std::string();
  std::vector<std::size_t> shown_extras;
  shown_extras.reserve(carets.size());
  for (const std::size_t extra : carets) shown_extras.push_back(view.to_shown(extra));
  const std::size_t shown_caret = view.to_shown(caret);
  // The field starts from this stored cursor, so it has to be written before text_field runs, and
  // in shown positions.
  field::store_cursor(frame.id, {shown_caret, view.to_shown(anchor)});

  const float row_height = ImGui::GetTextLineHeight();
  const float height = desired_rows ? static_cast<float>(*desired_rows) * row_height : ImGui::GetContentRegionAvail().y;
  // A page keeps three rows of overlap but is never less than one row. At 16 pixels a row, 20 rows
  // give 320 - 48 = 272, and 3 rows give 16 instead of 0.
  const float page_height = std::max(height - 3.0f * row_height, row_height);
  char child_name[64];
  // The salt keeps child windows apart. The prefix is 23 characters and the number 16, so the name
  // fits the buffer with its terminator.
  std::snprintf(child_name, sizeof child_name, "##kestrune-text-editor-%016llx", static_cast<unsigned long long>(id_salt));
  // EndChild at the bottom depends on the same condition, so a return added in between would leave
  // the child window open.
  if (!desired_rows) ImGui::BeginChild(child_name, ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);

  const float gutter = line_numbers ? draw::gutter_width(lines::split(view.shown()).size()) : 0.0f;
  if (gutter > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + gutter);
  const float available = ImGui::GetContentRegionAvail().x;
  const float visible_rows = desired_rows ? static_cast<float>(*desired_rows)
                                          : std::max(1.0f, std::floor(ImGui::GetContentRegionAvail().y / row_height));
  const syntax::Syntax* colouring = syntax ? &*syntax : nullptr;
  // An infinite width means that lines are never wrapped.
  const float wrap_width = wrap ? available : std::numeric_limits<float>::infinity();
  field::FieldOptions options{
      .id = frame.id,
      .width = available,
      .min_height = visible_rows * row_height,
      .layouter = [&](std::string_view shown) { return draw::layout_job(shown, colouring, wrap_width); },
  };
  field::FieldResult field = field::text_field(view.shown(), options);
  std::string& shown = view.shown();

  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (line_numbers) {
    const std::vector<std::size_t> numbers = view.folded() ? view.map()->shown_numbers() : std::vector<std::size_t>{};
    draw::mark_line_numbers(list, field.output, field.output.origin.x - ImGui::GetStyle().ItemSpacing.x,
                            view.folded() ? &numbers : nullptr);
  }
  if (field.output.cursor) {
    const CursorRange cursor = *field.output.cursor;
    if (search.is_open && !field.response.has_focus && (!cursor.empty() || frame.selection_set)) {
      widget::mark_match(list, field.output, cursor.cursor, cursor.other, frame.selection_set);
    }
    draw::mark_brackets(list, field.output, shown, cursor.cursor);
  }
  widget::mark_carets(list, field.output, shown_extras);

  if (frame.page) {
    if (const auto moved = draw::page_move(field.output, *frame.page, page_height)) {
      const auto stored = field::stored_cursor(frame.id);
      // When extending, the fixed end comes from the stored cursor, which the field may just have
      // changed; otherwise both ends go to the new position. The result is read back below as this
      // frame's cursor.
      const std::size_t other = frame.page_extends ? (stored ? stored->other : view.to_shown(anchor)) : *moved;
      field::store_cursor(frame.id, {*moved, other});
    }
  }
  // Focus is taken only while nothing else holds it and no ImGui item is active, so a press on
  // another control is not interrupted.
  if (grab_focus && !focus::any() && ImGui::GetActiveID() == 0) focus::request(frame.id);

  // Typing with extra carets: the field's edit, replayed at each of them, all in the
  // shown text, then carried into the full text as one edit.
  CursorRange cursor = field::stored_cursor(frame.id).value_or(CursorRange{shown_caret, shown_caret});
  bool replayed = false;
  if (!shown_extras.empty() && field.response.changed) {
    if (const auto edit = carets::taken(shown_before, shown)) {
      // Edits at extra carets can shift the main one, so the returned position replaces the
      // field's own.
      const std::size_t moved = carets::spread(shown, *edit, shown_caret, cursor.cursor, shown_extras);
      cursor = {moved, moved};
      field::store_cursor(frame.id, cursor);
      replayed = true;
    }
  }
  if (replayed) {
    // The field laid out its text before the replay. Suggestions and the byte lookup below need a
    // layout of the final text, and the output's pointer must follow the new galley.
    field.galley = std::make_unique<draw::Galley>(options.layouter(shown));
    field.output.galley = field.galley.get();
  }

  bool written_back = false;
  if (view.folded()) {
    const foldmap::FoldMap& map = *view.map();
    if (shown != map.shown_text) {
      // The edit is made on a copy, because the positions are worked out from the old map together
      // with both new texts. Only then does the copy replace the caller's text.
      std::string full = text;
      map.apply_shown(full, shown);
      const foldmap::EditedPositions positions(map, shown, full);
      caret = positions.to_full(cursor.cursor);
      anchor = positions.to_full(cursor.other);
      for (std::size_t& extra : shown_extras) extra = positions.to_full(extra);
      text = std::move(full);
      written_back = true;
    } else {
      caret = map.to_full(cursor.cursor);
      anchor = map.to_full(cursor.other);
      for (std::size_t& extra : shown_extras) extra = map.to_full(extra);
    }
  } else {
    caret = cursor.cursor;
    anchor = cursor.other;
  }
  carets = std::move(shown_extras);
  // Alt-click moves the main caret, and the place where it stood at the start of the frame stays
  // behind as an extra. That place is a full-text position, so it joins the list after the
  // conversion above.
  if (field.response.alt_clicked) carets.push_back(frame.caret_at_start);
  // Sorting matters beyond this frame: handle_caret_shortcuts takes front and back as the lowest
  // and highest extras.
  sort_unique(carets);

  ShowResult result;
  result.response = field.response;
  result.changed = frame.rewritten || field.response.changed || replayed || written_back;
  if (result.changed) {
    std::optional<chars::Located> known;
    // The galley covers the shown text, so its byte offset for the caret is valid in the full text
    // only when nothing is folded.
    if (!view.folded()) known = chars::Located{caret, field.galley->to_byte(caret)};
    after_change(frame, text, field.response.changed, known);
  }
  draw_suggestions(field, shown, cursor.cursor);
  if (!desired_rows) ImGui::EndChild();
  return result;
}

// Folds and words are updated first, since the refresh reads the words. Suggestions are renewed
// only when text input arrived and the field itself changed the text; any other change, such as a
// line delete, hides them.
void TextEditor::after_change(const Frame& frame, std::string_view text, bool typed_by_field,
                              std::optional<chars::Located> known_caret) {
  if (!folds.empty()) folds = folds.carried_to(text);
  words.sync(text);
  if (!frame.typed || !typed_by_field) suggest.shown = false;
  else if (known_caret) suggest.refresh_at(text, *known_caret, words);
  else suggest.refresh(text, caret, words);
}

void TextEditor::draw_suggestions(const field::FieldResult& field, std::string_view shown, std::size_t shown_caret) {
  if (!field.response.has_focus) {
    suggest.shown = false;
    return;
  }
  // A list takes precedence over ghost text, and the two are never drawn in the same frame.
  if (suggest.is_list()) {
    suggest.draw(field.output, shown_caret, id_salt);
    return;
  }
  if (suggest.has_ghost()) suggest.draw_ghost(field.output, completion::current_word(shown, shown_caret).second);
}

}  // namespace kestrune
