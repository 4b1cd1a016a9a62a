// The editor's key commands, in the order one frame tests them.

#include "text_editor_frame.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/chords.hpp"
#include "kestrune/edits.hpp"
#include "kestrune/focus.hpp"
#include "kestrune/lineops.hpp"
#include "kestrune/lines.hpp"
#include "kestrune/wordops.hpp"

#include "uikit/context.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using chords::Chord;
using chords::take;

// The caret where the frame's commands left it so far.
std::size_t latest_caret(const std::optional<std::pair<std::size_t, std::size_t>>& selection, std::size_t caret) {
  // Most commands store their result in the frame and leave the member caret alone until
  // settle_new_selection, so a second command in the same frame has to look here first.
  return selection ? selection->second : caret;
}

std::size_t vertical_step(const lines::LineIndex& index, std::size_t p, bool down) {
  const std::size_t line = index.line_of(p);
  const std::size_t column = p - index.start(line);
  if (!down) return line == 0 ? 0 : index.position(line - 1, column);
  return line + 1 >= index.count() ? index.char_count() : index.position(line + 1, column);
}

}  // namespace

// Keeps the list sorted and free of duplicates, which the callers below rely on when they read
// front and back.
void TextEditor::add_caret(std::size_t position) {
  carets.push_back(position);
  std::sort(carets.begin(), carets.end());
  carets.erase(std::unique(carets.begin(), carets.end()), carets.end());
}

// Moves every caret by the same rule and merges those that meet. With extras {0, 1} and the main
// caret at 2, a step left gives extras {0} and the main caret at 1. An extra that lands on the
// main caret is removed, or typing would be applied twice there. The empty selection makes
// settle_new_selection pull the anchor along, so plain moves drop a selection.
template <typename Step>
void TextEditor::moved_carets(Frame& frame, Step step) {
  for (std::size_t& extra : carets) extra = step(extra);
  caret = step(caret);
  std::sort(carets.begin(), carets.end());
  carets.erase(std::unique(carets.begin(), carets.end()), carets.end());
  std::erase(carets, caret);
  frame.selection = std::pair{caret, caret};
  frame.selection_set = true;
}

void TextEditor::prepare_frame(Frame& frame, std::string& text) {
  frame.id = editor_id();
  frame.focused = focus::has(frame.id);
  frame.typed = uikit::current().input().has_text();
  frame.caret_at_start = caret;
  // Folding is toggled before the other commands, so they start from the caret that toggle_fold
  // left on a visible line.
  if (frame.focused && take({.key = SDLK_PERIOD, .ctrl = true})) toggle_fold(text);
}

void TextEditor::handle_search_shortcuts(Frame& frame, std::string& text) {
  // An open search bar keeps Ctrl+F and Ctrl+H working while the editor lacks focus; stepping
  // through matches with Ctrl+G needs the focus.
  if (!frame.focused && !search.is_open) return;
  // The anchor may lie on either side of the caret, so the ends are ordered before slicing.
  const auto selected = [&] { return std::string(chars::slice(text, std::min(caret, anchor), std::max(caret, anchor))); };
  if (take({.key = SDLK_f, .ctrl = true})) search.open(selected(), false);
  if (take({.key = SDLK_h, .ctrl = true})) search.open(selected(), true);
  if (!frame.focused) return;
  std::optional<search::Selection> match;
  if (take({.key = SDLK_g, .ctrl = true, .shift = true})) match = search.jump_to_match(text, caret, anchor, false);
  else if (take({.key = SDLK_g, .ctrl = true})) match = search.jump_to_match(text, caret, anchor, true);
  if (match) {
    frame.selection = *match;
    frame.selection_set = true;
  }
}

// Returns true only when Escape dropped the extra carets. While a suggestion list is open, Escape
// is left for handle_indent_and_suggest, which closes the list, so it takes a second press to drop
// the carets.
bool TextEditor::handle_caret_shortcuts(Frame& frame, std::string& text) {
  if (!carets.empty() && !suggest.is_list() && take({.key = SDLK_ESCAPE})) {
    carets.clear();
    return true;
  }
  if (!frame.focused) return false;
  if (take({.key = SDLK_DOWN, .ctrl = true, .shift = true})) {
    const lines::LineIndex index(text);
    // A new caret is added below the lowest one, so repeated presses build a column downwards; the
    // Up branch mirrors this from the highest. On the last line nothing is added.
    const std::size_t p = carets.empty() ? caret : std::max(caret, carets.back());
    if (index.line_of(p) + 1 < index.count()) add_caret(vertical_step(index, p, true));
  }
  if (take({.key = SDLK_UP, .ctrl = true, .shift = true})) {
    const lines::LineIndex index(text);
    const std::size_t p = carets.empty() ? caret : std::min(caret, carets.front());
    if (index.line_of(p) > 0) add_caret(vertical_step(index, p, false));
  }
  return false;
}

void TextEditor::handle_caret_moves(Frame& frame, std::string& text) {
  // Without extras the plain arrows are left to the text field, and while a list is open they are
  // left to handle_suggest_navigation.
  if (carets.empty() || suggest.is_list()) return;
  const lines::LineIndex index(text);
  const std::size_t n = index.char_count();
  // The test for 0 keeps the unsigned position from wrapping round, and n stops a step right at
  // the end of the text.
  if (take({.key = SDLK_LEFT})) moved_carets(frame, [](std::size_t p) { return p == 0 ? 0 : p - 1; });
  else if (take({.key = SDLK_RIGHT})) moved_carets(frame, [n](std::size_t p) { return std::min(p + 1, n); });
  else if (take({.key = SDLK_UP})) moved_carets(frame, [&](std::size_t p) { return vertical_step(index, p, false); });
  else if (take({.key = SDLK_DOWN})) moved_carets(frame, [&](std::size_t p) { return vertical_step(index, p, true); });
}

void TextEditor::handle_word_skip(Frame& frame, std::string& text) {
  const auto backward = [&](std::size_t p) { return edits::word_boundary_backward(text, p); };
  const auto forward = [&](std::size_t p) { return edits::word_boundary_forward(text, p); };
  // Extending moves the main caret's end alone and keeps the anchor, while the chords without
  // Shift move every caret.
  const auto extend = [&](std::size_t target) {
    frame.selection = std::pair{anchor, target};
    frame.selection_set = true;
  };
  if (take({.key = SDLK_LEFT, .ctrl = true, .shift = true})) extend(backward(caret));
  else if (take({.key = SDLK_RIGHT, .ctrl = true, .shift = true})) extend(forward(caret));
  else if (take({.key = SDLK_LEFT, .ctrl = true})) moved_carets(frame, backward);
  else if (take({.key = SDLK_RIGHT, .ctrl = true})) moved_carets(frame, forward);
}

// Works like the word skip: Shift stretches the selection from the anchor, and plain Home and End
// send each caret to the ends of its own line.
void TextEditor::handle_line_ends(Frame& frame, std::string& text) {
  const auto start = [&](std::size_t p) { return edits::line_start_char(text, p); };
  const auto end = [&](std::size_t p) { return edits::line_end_char(text, p); };
  const auto extend = [&](std::size_t target) {
    frame.selection = std::pair{anchor, target};
    frame.selection_set = true;
  };
  if (take({.key = SDLK_HOME, .shift = true})) extend(start(caret));
  else if (take({.key = SDLK_END, .shift = true})) extend(end(caret));
  else if (take({.key = SDLK_HOME})) moved_carets(frame, start);
  else if (take({.key = SDLK_END})) moved_carets(frame, end);
}

void TextEditor::handle_line_delete(Frame& frame, std::string& text) {
  // Delete is looked at only when Backspace was not pressed, so one of them acts per frame. With a
  // selection both do the same: they remove it and leave the caret at its lower end.
  const bool backward = take({.key = SDLK_BACKSPACE, .ctrl = true});
  if (!backward && !take({.key = SDLK_DELETE, .ctrl = true})) return;
  edits::Edit edit;
  if (caret == anchor) {
    edit = backward ? edits::delete_to_line_start(text, caret) : edits::delete_to_line_end(text, caret);
  } else {
    const std::size_t first = std::min(caret, anchor);
    edit = {edits::remove_chars(text, first, std::max(caret, anchor)), first};
  }
  text = std::move(edit.text);
  frame.selection = std::pair{edit.caret, edit.caret};
  frame.selection_set = true;
  frame.rewritten = true;
}

void TextEditor::handle_move_and_swap(Frame& frame, std::string& text) {
  using lineops::SegmentKind;
  struct Entry {
    bool ctrl;
    bool shift;
    SegmentKind kind;
  };
  // Alt is part of every chord. Alone it moves a line, with Shift a paragraph, and with Ctrl a
  // section, whether or not Shift is held.
  constexpr Entry table[] = {{true, true, SegmentKind::Section},
                             {true, false, SegmentKind::Section},
                             {false, true, SegmentKind::Paragraph},
                             {false, false, SegmentKind::Line}};
  const auto move = [&](SegmentKind kind, bool down) {
    if (caret == anchor) {
      // No result means that nothing can move, and then both the text and the frame stay as they
      // were.
      const auto moved = lineops::move_segment(text, caret, kind, down);
      if (!moved) return;
      text = moved->text;
      frame.selection = std::pair{moved->caret, moved->caret};
    } else {
      const auto moved = lineops::move_segments(text, anchor, caret, kind, down);
      if (!moved) return;
      text = moved->text;
      // The new ends are kept as (anchor, caret), so the moved block stays selected and the chord
      // can be repeated.
      frame.selection = std::pair{moved->first, moved->second};
    }
    frame.selection_set = true;
    frame.rewritten = true;
  };
  for (const Entry& entry : table) {
    for (const SDL_Keycode key : {SDLK_UP, SDLK_DOWN}) {
      if (take({.key = key, .ctrl = entry.ctrl, .shift = entry.shift, .alt = true})) move(entry.kind, key == SDLK_DOWN);
    }
  }

  // Shared by the word swaps and the case changes. An empty rewrite leaves everything alone;
  // otherwise the returned range becomes the selection.
  const auto apply = [&](const std::optional<wordops::Rewrite>& rewrite) {
    if (!rewrite) return;
    text = rewrite->text;
    frame.selection = std::pair{rewrite->first, rewrite->second};
    frame.selection_set = true;
    frame.rewritten = true;
  };
  if (take({.key = SDLK_LEFT, .alt = true})) apply(wordops::swap(text, anchor, caret, false));
  if (take({.key = SDLK_RIGHT, .alt = true})) apply(wordops::swap(text, anchor, caret, true));
  using wordops::CaseStyle;
  constexpr std::pair<Chord, CaseStyle> cases[] = {
      {{.key = SDLK_s, .shift = true, .alt = true}, CaseStyle::Snake},
      {{.key = SDLK_c, .shift = true, .alt = true}, CaseStyle::Camel},
      {{.key = SDLK_u, .alt = true}, CaseStyle::Upper},
      {{.key = SDLK_l, .alt = true}, CaseStyle::Lower},
      {{.key = SDLK_c, .alt = true}, CaseStyle::Capitalized},
  };
  for (const auto& [chord, style] : cases) {
    if (take(chord)) apply(wordops::change_case(text, anchor, caret, style));
  }
}

void TextEditor::handle_suggest_navigation(Frame&) {
  if (!suggest.is_list()) return;
  // Setting suppressed as well marks the list as dismissed; text input clears the mark in
  // handle_indent_and_suggest.
  const auto hide = [&] {
    suggest.shown = false;
    suggest.suppressed = true;
  };
  // Up on the first candidate closes the list instead of wrapping round. The key is still taken,
  // so this press is spent on closing.
  if (suggest.selected == 0 && chords::pressed(SDLK_UP) && chords::no_modifier()) {
    take({.key = SDLK_UP});
    hide();
  } else if (take({.key = SDLK_UP})) {
    suggest.selected = suggest.selected == 0 ? 0 : suggest.selected - 1;
  }
  // The Up branch may just have hidden the list, so it is checked again before Down is handled.
  if (!suggest.is_list()) return;
  const std::size_t n = suggest.candidates.size();
  // Mirrors the top end: with three candidates, Down goes from index 1 to 2, and one more press
  // closes the list.
  if (suggest.selected + 1 == n && chords::pressed(SDLK_DOWN) && chords::no_modifier()) {
    take({.key = SDLK_DOWN});
    hide();
  } else if (take({.key = SDLK_DOWN})) {
    suggest.selected = std::min(suggest.selected + 1, n - 1);
  }
}

void TextEditor::handle_indent_and_suggest(Frame& frame, std::string& text) {
  if (take({.key = SDLK_ESCAPE})) {
    suggest.shown = false;
    suggest.suppressed = true;
  } else if (frame.typed) {
    suggest.suppressed = false;
  }
  // Both states are read before any key acts, because accepting a suggestion refreshes them. The
  // branches below mostly go by what was on offer when the keys arrived.
  const bool list = suggest.is_list();
  const bool ghost = suggest.has_ghost();

  const auto collapse_at = [&](std::size_t position) {
    frame.selection = std::pair{position, position};
    frame.selection_set = true;
    frame.rewritten = true;
  };
  const auto accept_highlighted = [&] {
    // Uses the frame's latest caret, so that an acceptance after another command in the same frame
    // goes in at the right place.
    if (const auto accepted = suggest.accept(text, latest_caret(frame.selection, caret))) {
      suggest.refresh(text, *accepted, words);
      collapse_at(*accepted);
      return true;
    }
    return false;
  };
  const auto reindent = [&](bool indent) {
    const edits::Reindented result = edits::reindent(text, anchor, caret, indent_width, indent);
    text = result.text;
    // Both ends are carried through the reindent, so a selection over several lines survives it.
    frame.selection = std::pair{result.anchor, result.head};
    frame.selection_set = true;
    frame.rewritten = true;
  };

  bool tab_accepted = false;
  if (take({.key = SDLK_TAB, .shift = true}) || take({.key = SDLK_TAB, .ctrl = true})) {
    reindent(false);
  } else if (take({.key = SDLK_TAB})) {
    // Tab accepts a list entry or ghost text when there is one, and indents only when there is
    // neither.
    if (list || ghost) tab_accepted = accept_highlighted();
    else reindent(true);
  }
  // Testing ghost first leaves Right untaken when there is nothing to accept, so it still moves
  // the caret.
  if (ghost && take({.key = SDLK_RIGHT})) accept_highlighted();
  if (take({.key = SDLK_RETURN})) {
    // The second condition covers Tab and Return in one frame: Tab accepts ghost text, the refresh
    // opens a list, and Return accepts from that list instead of breaking the line.
    if (list || (tab_accepted && suggest.is_list())) {
      accept_highlighted();
    } else {
      const edits::Edit edit = edits::newline_indent(text, latest_caret(frame.selection, caret));
      text = edit.text;
      collapse_at(edit.caret);
    }
  }
}

}  // namespace kestrune
