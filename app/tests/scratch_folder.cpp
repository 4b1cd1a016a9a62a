/*
 * Ties a folder on disk to the lifetime of one object. Two objects with the same purpose in one
 * test share a path, and the second empties the first's folder.
 */
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace tavrin::test {

ScratchFolder::ScratchFolder(const std::string& purpose) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string test_name = test != nullptr ? test->name() : "none";
  path_ = std::filesystem::temp_directory_path() /
          ("tavrin-" + purpose + "-" + test_name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // A failed removal must not throw here: an exception leaving a destructor ends the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace tavrin::test
