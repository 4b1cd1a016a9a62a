#pragma once
// Replaying at the extra carets an edit that the text area made at the primary one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::carets {

// At `start`, `removed` characters were replaced by `inserted`.
struct CaretEdit {
  std::string inserted;
  std::size_t start = 0;
  std::size_t removed = 0;
  bool operator==(const CaretEdit&) const = default;
};

std::optional<CaretEdit> taken(std::string_view before, std::string_view after);

// Applies the edit at every extra caret (sorted in place and moved), rewriting the
// text; returns the primary caret's final position.
std::size_t spread(std::string& text, const CaretEdit& edit, std::size_t old_caret, std::size_t caret,
                   std::vector<std::size_t>& extras);

}  // namespace kestrune::carets
