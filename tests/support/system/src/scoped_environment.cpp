/*
 * Each constructor saves the current state before changing it and each destructor puts it back, so
 * overlapping objects must end in reverse order of their making.
 */
#include "tavrin_test/scoped_environment.hpp"

#include <cstdlib>
#include <system_error>

namespace tavrin::test {
namespace {

void set_or_unset(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, as setenv may invalidate getenv's pointer. A variable that was unset
  // leaves `previous_` empty, which makes the destructor unset it again.
  if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
  set_or_unset(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { set_or_unset(name_, previous_); }

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace tavrin::test
