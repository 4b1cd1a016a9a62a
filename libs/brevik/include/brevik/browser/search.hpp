#pragma once
// The search of file names under the browser's roots. The walk visits each folder
// once (by device and inode), does not go into links to folders, skips hidden and
// "target" names, and stops at a bound, so that no tree of links or folders can keep
// it going; it runs on a worker thread whose result the frame polls.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace brevik::browser {

struct SearchLimits {
  std::size_t folders = 100'000;  // folders read before the walk gives up
  std::size_t hits = 10'000;
};

struct SearchResult {
  std::string query;  // as typed
  std::vector<std::filesystem::path> hits;  // sorted by file name, walk order among equal names
  bool truncated = false;  // a limit or a stop ended the walk early

  bool operator==(const SearchResult&) const = default;
};

// Every file under the roots whose name, in lower case, contains the needle (already
// trimmed and in lower case), in walk order.
SearchResult search_files(const std::vector<std::filesystem::path>& roots, const std::string& needle,
                          const SearchLimits& limits, std::stop_token stop = {});

// The label of a hit: its path relative to its root (to the root's parent when there
// are several roots); its name when no root holds it.
std::string search_label(const std::vector<std::filesystem::path>& roots, const std::filesystem::path& path);

// One search at a time on a thread of its own; starting another stops the last.
class SearchWorker {
 public:
  SearchWorker();
  ~SearchWorker();
  SearchWorker(SearchWorker&&) noexcept;
  SearchWorker& operator=(SearchWorker&&) noexcept;

  void start(std::vector<std::filesystem::path> roots, std::string query, SearchLimits limits = {});
  void stop();
  // The finished search, once; none while it runs or when none was started.
  std::optional<SearchResult> poll();
  // The query of the search started last, finished or not.
  const std::optional<std::string>& query() const { return query_; }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::optional<std::string> query_;
  std::jthread thread_;
};

}  // namespace brevik::browser
