#pragma once
// The question asked before a deletion, worked out off the frame: a folder's files
// are counted on a thread of their own, since a deep folder or a slow disk takes
// long to walk, and until they are known the question says it is "counting…".

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "brevik/browser/trash.hpp"

namespace brevik::browser {

class DeleteQuestion {
 public:
  using Count = std::function<FileCount(const std::filesystem::path&, std::stop_token)>;

  // A file's question is known at once; a folder's files are counted by `count`,
  // which stops when its token asks.
  explicit DeleteQuestion(const std::filesystem::path& path, Count count = count_files_to_remove);

  // The question once the count is known; until then the folder's question saying
  // that its files are being counted.
  const std::string& text();
  bool known();

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<std::string> question;
  };

  std::string text_;
  std::shared_ptr<Shared> shared_;
  std::jthread worker_;  // asked to stop and joined when the question goes
};

}  // namespace brevik::browser
