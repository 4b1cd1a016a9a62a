/*
 * Makes a uniquely named folder, writes files beneath it and removes the tree when its object
 * ends; reading a file needs no such object.
 */
#include "tavrin_test/scratch_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace tavrin::test {

ScratchFolder::ScratchFolder(std::string_view purpose) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(purpose) + "-XXXXXX")).native();
  // mkdtemp overwrites the six X's in place, so it needs a writable string ending in them;
  // `pattern` then holds the created path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("could not make a temporary folder");
  path_ = std::filesystem::canonical(pattern);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes with this statement, so the bytes are flushed before the caller
  // gets the path.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace tavrin::test
