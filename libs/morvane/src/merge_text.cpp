/*
 * Merges two edited texts against their common base in memory through libgit2, giving a result
 * only when no conflict is left. An empty optional stands alike for invalid UTF-8, a library that
 * did not start, a failed merge and a conflict.
 */
#include "morvane/merge_text.hpp"

#include <git2.h>

#include "tamsel/unicode.hpp"

namespace morvane {

namespace {

// Keeps the git library's global state alive for one merge; it counts its users,
// so merges on several threads may overlap.
class GitLibrary {
 public:
  // The call returns the number of users, or a negative error; only a counted start may be paired
  // with a shutdown.
  GitLibrary() : ready_(git_libgit2_init() > 0) {}
  GitLibrary(const GitLibrary&) = delete;
  GitLibrary& operator=(const GitLibrary&) = delete;
  ~GitLibrary() {
    if (ready_) {
      git_libgit2_shutdown();
    }
  }
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

// Borrows the bytes: the text must outlive the merge.
git_merge_file_input input_of(std::string_view text) {
  git_merge_file_input input = GIT_MERGE_FILE_INPUT_INIT;
  input.ptr = text.data();
  input.size = text.size();
  return input;
}

}  // namespace

std::optional<std::string> merge_text(std::string_view base, std::string_view ours,
                                      std::string_view theirs) {
  if (!tamsel::is_valid_utf8(base) || !tamsel::is_valid_utf8(ours) ||
      !tamsel::is_valid_utf8(theirs)) {
    return std::nullopt;
  }
  const GitLibrary library;
  if (!library.ready()) {
    return std::nullopt;
  }
  const git_merge_file_input ancestor = input_of(base);
  const git_merge_file_input our_side = input_of(ours);
  const git_merge_file_input their_side = input_of(theirs);
  git_merge_file_options options = GIT_MERGE_FILE_OPTIONS_INIT;
  git_merge_file_result result{};
  const int failed = git_merge_file(&result, &ancestor, &our_side, &their_side, &options);
  std::optional<std::string> merged;
  if (failed == 0 && result.automergeable != 0) {
    // A null pointer counts as an empty merged text, which is still a success. The bytes are
    // copied before the result is freed.
    merged.emplace(result.ptr == nullptr ? "" : std::string(result.ptr, result.len));
  }
  git_merge_file_result_free(&result);
  return merged;
}

}  // namespace morvane
