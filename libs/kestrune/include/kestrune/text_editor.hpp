#pragma once
// The code editor widget, drawn once per frame over a text its caller owns: extra
// carets, editor key commands, a find and replace bar, word completion with a list
// and ghost text, folding of '#' headings, line, paragraph, section and word moves,
// case changes, indentation, bracket marks, an optional line-number gutter, page
// keys and optional syntax colouring. It keeps positions, folds and bar state
// between frames, never the text.

#include <imgui.h>

#include "kestrune/chars.hpp"
#include "kestrune/completion.hpp"
#include "kestrune/folding.hpp"
#include "kestrune/search.hpp"
#include "kestrune/suggest.hpp"
#include "kestrune/syntax.hpp"
#include "kestrune/text_field.hpp"

#include "uikit/widget_id.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct ShowResult {
  field::FieldResponse response;
  bool changed = false;  // the text was modified this frame, by any means
};

class TextEditor {
 public:
  std::size_t caret = 0;
  std::size_t anchor = 0;
  std::vector<std::size_t> carets;  // extra carets, ascending, no duplicates
  std::optional<std::pair<std::size_t, std::size_t>> pending_selection;  // (caret, anchor)
  completion::WordIndex words;
  suggest::Suggest suggest;
  search::Search search;
  std::optional<syntax::Syntax> syntax;
  folding::FoldSet folds;
  std::optional<std::size_t> desired_rows;
  std::size_t indent_width = 4;
  bool wrap = false;
  std::uint64_t id_salt = 0;
  bool grab_focus = false;
  bool line_numbers = false;

  ShowResult show(std::string& text);

  uikit::WidgetId editor_id() const;
  bool has_focus() const;
  void request_focus() const;
  void open_find(bool replace);
  void set_search_terms(std::string_view query, std::string_view replacement);
  void step_match(std::string_view text, bool forward);
  bool toggle_fold(std::string_view text);
  void clear_folds() { folds.clear(); }
  bool is_folded(std::size_t line) const { return folds.is_folded(line); }
  void set_syntax(std::optional<syntax::Syntax> definition) { syntax = std::move(definition); }
  void clamp_cursor(std::string_view text);
  void refresh_words(std::string_view text) { words.rebuild(text); }
  std::optional<std::size_t> accept_suggestion(std::string& text);

 private:
  struct Frame;

  void prepare_frame(Frame& frame, std::string& text);
  void handle_search_shortcuts(Frame& frame, std::string& text);
  bool handle_caret_shortcuts(Frame& frame, std::string& text);
  void handle_caret_moves(Frame& frame, std::string& text);
  void handle_word_skip(Frame& frame, std::string& text);
  void handle_line_ends(Frame& frame, std::string& text);
  void handle_line_delete(Frame& frame, std::string& text);
  void handle_move_and_swap(Frame& frame, std::string& text);
  void handle_suggest_navigation(Frame& frame);
  void handle_indent_and_suggest(Frame& frame, std::string& text);
  void apply_search_outcome(Frame& frame, search::SearchOutcome outcome);
  void settle_new_selection(Frame& frame, std::string_view text);
  ShowResult draw_text_area(Frame& frame, std::string& text);
  void after_change(const Frame& frame, std::string_view text, bool typed_by_field,
                    std::optional<chars::Located> known_caret);
  void draw_suggestions(const field::FieldResult& field, std::string_view shown, std::size_t shown_caret);

  // Applies one caret step to the caret and every extra caret.
  template <typename Step>
  void moved_carets(Frame& frame, Step step);
  void add_caret(std::size_t position);
};

}  // namespace kestrune
