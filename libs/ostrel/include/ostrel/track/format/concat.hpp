#pragma once
// Texts joined from parts in one pass. Writers and messages build their text
// this way rather than by chains of `+`, which also keeps g++ 12's false
// string-overlap warnings out of the optimised build.

#include "quillet/concat.hpp"

namespace ostrel::track::format {

using quillet::concat;

}  // namespace ostrel::track::format
