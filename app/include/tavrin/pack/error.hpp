/*
 * Carries one reason out of the collecting and merging steps, which return it through
 * std::expected.
 */
#pragma once
// Why a song file could not be packed with its imports.

#include <string>
#include <variant>
#include <vector>

#include "quillet/parse_error.hpp"

namespace tavrin::pack {

struct PackError {
  struct CannotRead {
    std::string path;
  };
  struct Parse {
    std::string path;
    quillet::ParseError error;
  };
  struct NoSong {
    std::string path;
  };
  struct AliasedImport {
    std::string path;
  };
  // Raised when two files give one song name different canonical texts; identical texts merge
  // silently.
  struct SongConflict {
    std::string song;
    std::string first_file;
    std::string second_file;
  };
  struct DoesNotLoad {
    quillet::ParseError error;
  };
  struct Problems {
    std::vector<std::string> problems;
  };

  // CannotRead comes first, so a default-constructed error reads as that with an empty path.
  std::variant<CannotRead, Parse, NoSong, AliasedImport, SongConflict, DoesNotLoad, Problems> kind;

  std::string message() const;
};

}  // namespace tavrin::pack
