#pragma once
// Joins pieces of text into one string (the messages and heading lines of the library).

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillet {

inline std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view part : parts) joined += part;
  return joined;
}

}  // namespace quillet
