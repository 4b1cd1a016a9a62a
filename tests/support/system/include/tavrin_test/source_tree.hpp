#pragma once
// Files of the source tree that tests read: the example songs, the corpus, fixtures.

#include <filesystem>

namespace tavrin::test {

// The source tree's path joined with a path relative to it.
std::filesystem::path source_file(const std::filesystem::path& relative);

}  // namespace tavrin::test
