#pragma once
// Search and replace, always ignoring case, and the state of the find and replace
// bar. Positions are character indexes; a match is named by its first character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ImGuiContext;

namespace kestrune::search {

std::vector<std::size_t> find_matches(std::string_view text, std::string_view term);
// Every start at which the term matches: each character equal or with equal full
// lower-case mappings; overlapping matches included.
std::vector<std::size_t> find_matches_in(std::u32string_view text, std::u32string_view term);

// Left to right without overlaps: the new text and how many were replaced.
std::pair<std::string, std::size_t> replace_all(std::string_view text, std::string_view term,
                                                std::string_view replacement);
std::string replace_range(std::string_view text, std::size_t start, std::size_t length,
                          std::string_view replacement);

// A selection pair: the editor puts its anchor on `first` and its caret on `second`.
using Selection = std::pair<std::size_t, std::size_t>;

struct SearchOutcome {
  std::optional<Selection> selection;
  std::vector<std::size_t> carets;
  bool changed = false;
};

class Search {
 public:
  std::string query;
  std::string replacement;
  std::optional<std::string> active_term;
  bool is_open = false;
  bool replace_mode = false;
  bool focus_request = false;

  void open(std::string_view text, bool replace);
  // The next match after the caret (or the previous one before the selection),
  // wrapping around, as (match end, match start).
  std::optional<Selection> jump_to_match(std::string_view text, std::size_t caret, std::size_t anchor,
                                         bool forward) const;

  // One frame of the bar; may rewrite the text.
  SearchOutcome draw(std::string& text, std::size_t caret, std::size_t anchor, std::uint64_t id_salt);

 private:
  struct Requests;
  bool fields();
  void run_replace(std::string& text, std::size_t caret, std::size_t anchor, SearchOutcome& outcome);
};

// A plain button of the bar; true when clicked.
bool action(const char* label);

}  // namespace kestrune::search
