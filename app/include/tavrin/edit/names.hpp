#pragma once
// The names the edit operations give and accept: numbered default names, the test
// of a typed library name, the sound a new document item starts from, and whether
// two import paths name one source.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ostrel/song/sound.hpp"

namespace tavrin::editing {

// `base`, `separator` and n for the first n from `first` that is not taken; the
// fallback once the 32-bit counter reaches its largest value.
std::string numbered_name(std::string_view base, std::string_view separator, std::uint32_t first,
                          std::string_view fallback, const std::function<bool(const std::string&)>& taken);

// A name a rename may give a library item: at least one character, none of them
// white space.
bool is_plain_name(std::string_view name);

// One harmonic of the wave "sine" at multiplier and weight 1, the rest at defaults.
ostrel::song::Sound default_sound();

// True when path `a` names the source that `b` does: equal by components, `a`
// ending with `b` by whole components, or the same file name (or neither has one).
bool same_source(std::string_view a, std::string_view b);

}  // namespace tavrin::editing
