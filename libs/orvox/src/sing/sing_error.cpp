#include "orvox/sing/sing_error.hpp"

#include <charconv>

namespace orvox::sing {

std::ostream& operator<<(std::ostream& out, const SingError& error) { return out << error.message(); }

std::string number_text(double value) {
  char buffer[400];  // room for the largest double in positional notation
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace orvox::sing
