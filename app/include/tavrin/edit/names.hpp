#pragma once
// The names the edit operations give and accept: numbered default names, the test
// of a typed library name, the sound a new document item starts from, and whether
// two import paths name one source.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::editing {

// `base`, `separator` and n for the first n from `first` that is not taken; the
// fallback once the 32-bit counter reaches its largest value.
std::string numbered_name(std::string_view base, std::string_view separator, std::uint32_t first,
                          std::string_view fallback, const std::function<bool(const std::string&)>& taken);

// A numbered default name for an item that lines refer to by one word (a sound in a
// note line, a tuning after `@tuning`, a song as a jump's target): the base with each
// run of white space made one underscore, then the first n from 1 that is not taken,
// written straight after it ("sound1"), or after an underscore when the base ends in
// a digit ("take2_1", not "take21"). The one-word base alone once n runs out.
std::string one_word_name(std::string_view base, const std::function<bool(const std::string&)>& taken);

// A name a rename may give a library item: at least one character, none of them
// white space.
bool is_plain_name(std::string_view name);

// Whether the model's text reads back as the same text. A typed name may hold what
// the line that writes it gives another meaning (a sound named "@x" makes its notes
// read as a directive, "#x" starts a section), which would leave a file that no
// longer reads, or reads as something else.
bool text_reads_back(const edit_song::Song& model);
// The refusal of a name that would leave the text unreadable.
inline constexpr std::string_view unwritable_name = "A song file cannot hold that name";

// True when path `a` names the source that `b` does: equal by components, `a`
// ending with `b` by whole components, or the same file name (or neither has one).
bool same_source(std::string_view a, std::string_view b);

}  // namespace tavrin::editing
