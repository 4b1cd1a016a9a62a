#pragma once
// The numbered default names of new items: "{base} {n}" for the first n from 1
// that is free.

#include <functional>
#include <string>
#include <string_view>

namespace tavrin {

// The base, a space and the smallest n ≥ 1 whose name `is_taken` refuses not; the
// base alone never comes first, and only when every 32-bit number is taken.
std::string unique_name(std::string_view base, const std::function<bool(const std::string&)>& is_taken);

}  // namespace tavrin
