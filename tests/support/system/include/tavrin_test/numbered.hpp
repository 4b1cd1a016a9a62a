#pragma once
// Names of a prefix and a number, as "l3", for tests that make many of a kind.

#include <concepts>
#include <string>
#include <string_view>

namespace tavrin::test {

// Built by appending: GCC 12 at -O2 and above, inlining `"l" + std::to_string(3)`,
// warns of a copy beyond any object's size that cannot happen.
inline std::string numbered(std::string_view prefix, std::integral auto number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}

}  // namespace tavrin::test
