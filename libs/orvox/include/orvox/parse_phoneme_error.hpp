#pragma once
// The refusal of a character that is not in the singing alphabet.

#include <ostream>
#include <string>

namespace orvox::phoneme {

struct ParsePhonemeError {
  std::string character;  // the rejected character, lower-cased, as UTF-8

  std::string message() const;

  bool operator==(const ParsePhonemeError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ParsePhonemeError& error);

}  // namespace orvox::phoneme
