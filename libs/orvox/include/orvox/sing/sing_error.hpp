#pragma once
// The refusal of a phrase the singer cannot sing within its bounds.

#include <ostream>
#include <string>

namespace orvox::sing {

struct SingError {
  std::string text;

  const std::string& message() const { return text; }

  bool operator==(const SingError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SingError& error);

// The shortest text that reads back as the number, for messages.
std::string number_text(double value);

}  // namespace orvox::sing
