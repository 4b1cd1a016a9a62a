#pragma once
// Hands out one shared copy of each distinct text. A song's notes name their sound,
// and the hundred thousand notes of a layer mostly name the same few: read through
// a pool, they hold one copy of each name between them instead of one each.

#include <string_view>
#include <unordered_map>

#include "tamsel/shared_text.hpp"

namespace tamsel {

class TextPool {
 public:
  // The pool's copy of the text, made on its first request.
  SharedText share(std::string_view text);

 private:
  // The keys view the texts they map to, which never move or change.
  std::unordered_map<std::string_view, SharedText> held_;
  // Runs of notes name the same sound; the last one handed out is asked first.
  SharedText last_;
};

}  // namespace tamsel
