#pragma once
// The suggestion popup of one editor: the candidates for the word at the caret, the
// highlighted row, and whether it shows. It draws either a list next to the caret
// or, with a single candidate, the rest of that word as dimmed ghost text.

#include "kestrune/completion.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune::draw {
struct TextOutput;
}

namespace kestrune::suggest {

inline constexpr std::size_t max_candidates = 8;

class Suggest {
 public:
  completion::WordList candidates;
  std::string typed_word;
  std::size_t selected = 0;
  bool shown = false;
  bool suppressed = false;

  void refresh(std::string_view text, std::size_t caret, const completion::WordIndex& words);
  // The same at a caret whose byte offset is known.
  void refresh_at(std::string_view text, chars::Located caret, const completion::WordIndex& words);
  // Replaces the word at the caret with the highlighted candidate; the caret after it.
  std::optional<std::size_t> accept(std::string& text, std::size_t caret);
  std::optional<std::string> ghost() const;

  // Shown with at least two candidates.
  bool is_list() const { return shown && candidates.size() >= 2; }
  bool has_ghost() const { return ghost().has_value(); }

  // The list popup below the caret (above it when it would leave the screen).
  void draw(const draw::TextOutput& output, std::size_t caret, std::uint64_t id_salt) const;
  // The ghost text with its top-left corner at the cursor box of `position`.
  void draw_ghost(const draw::TextOutput& output, std::size_t position) const;
};

}  // namespace kestrune::suggest
