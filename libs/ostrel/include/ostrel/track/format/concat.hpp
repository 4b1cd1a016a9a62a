#pragma once
// Texts joined from parts in one pass. Writers and messages build their text
// this way rather than by chains of `+`, which also keeps g++ 12's false
// string-overlap warnings out of the optimised build.

#include <initializer_list>
#include <string>
#include <string_view>

namespace ostrel::track::format {

inline std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace ostrel::track::format
