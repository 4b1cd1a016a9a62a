#pragma once
// The sound names an instrument bank defines itself, for the bank browser's buttons,
// read once per bank.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::banks {

// The names of the sounds the source at the import path defines (a `std:` bank or
// a file), in ascending byte order; sounds it would get through its own imports are
// not among them. Empty when the source cannot be read or does not parse.
std::vector<std::string> bank_sounds(std::string_view import_path);

// The sound names of the banks the library has shown: each bank is read the first
// time its names are asked for and kept while the program runs, even when it could
// not be read (its list is then empty).
class BankNames {
 public:
  using Reader = std::vector<std::string> (*)(std::string_view import_path);
  explicit BankNames(Reader reader = &bank_sounds) : reader_(reader) {}

  const std::vector<std::string>& of(const std::string& import_path);

 private:
  Reader reader_;
  std::map<std::string, std::vector<std::string>, std::less<>> names_;
};

}  // namespace tavrin::banks
