#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {

// The build passes the tree's absolute path to this one file, so the tests find it
// whatever folder they run in and however their own sources were compiled.
std::filesystem::path source_file(const std::filesystem::path& relative) {
  return std::filesystem::path(TAVRIN_SOURCE_TREE) / relative;
}

}  // namespace tavrin::test
