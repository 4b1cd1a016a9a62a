#include "tavrin/app/unique_name.hpp"

#include <cstdint>
#include <limits>

namespace tavrin {

std::string unique_name(std::string_view base, const std::function<bool(const std::string&)>& is_taken) {
  for (std::uint32_t number = 1; number < std::numeric_limits<std::uint32_t>::max(); ++number) {
    std::string name = std::string(base) + " " + std::to_string(number);
    if (!is_taken(name)) return name;
  }
  return std::string(base);
}

}  // namespace tavrin
