#include "brevik/browser/search.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "arbolet/text.hpp"
#include "brevik/browser/listing.hpp"
#include "tamsel/unicode.hpp"
#include "tamsel/work_count.hpp"

namespace brevik::browser {

namespace fs = std::filesystem;

namespace {

using FolderKey = std::pair<dev_t, ino_t>;

std::optional<FolderKey> folder_key(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderKey{info.st_dev, info.st_ino};
}

bool name_matches(const fs::path& path, const std::string& needle) {
  const std::string name = path.filename().native();
  return tamsel::is_valid_utf8(name) && arbolet::lower_case(name).find(needle) != std::string::npos;
}

class Walk {
 public:
  Walk(const std::string& needle, const SearchLimits& limits, std::stop_token stop)
      : needle_(needle), limits_(limits), stop_(std::move(stop)) {}

  // Depth first in the order the platform lists each folder, without recursion so
  // that a deep tree cannot exhaust the stack.
  void root(const fs::path& root) {
    std::vector<fs::directory_iterator> stack;
    enter(root, stack);
    while (!stack.empty() && !done()) {
      fs::directory_iterator& entries = stack.back();
      if (entries == fs::directory_iterator()) {
        stack.pop_back();
        continue;
      }
      const fs::directory_entry entry = *entries;
      std::error_code error;
      entries.increment(error);
      if (error) entries = fs::directory_iterator();
      visit(entry, stack);
    }
  }

  SearchResult result(std::string query) && {
    std::ranges::stable_sort(hits_, {}, [](const fs::path& hit) { return hit.filename().native(); });
    return {std::move(query), std::move(hits_), truncated_ || stop_.stop_requested()};
  }

 private:
  bool done() {
    if (stop_.stop_requested()) return true;
    if (hits_.size() >= limits_.hits || folders_ >= limits_.folders) truncated_ = true;
    return truncated_;
  }

  void enter(const fs::path& folder, std::vector<fs::directory_iterator>& stack) {
    const std::optional<FolderKey> key = folder_key(folder);
    if (!key || !visited_.insert(*key).second) return;
    ++folders_;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (!error) stack.push_back(std::move(entries));
  }

  void visit(const fs::directory_entry& entry, std::vector<fs::directory_iterator>& stack) {
    if (is_ignored(entry.path())) return;
    std::error_code error;
    const fs::file_status own = entry.symlink_status(error);
    if (error) return;
    if (fs::is_directory(own)) {
      enter(entry.path(), stack);
      return;
    }
    // A link to a folder is not walked into: links are how a tree loops.
    if (fs::is_symlink(own) && fs::is_directory(entry.path(), error)) return;
    if (name_matches(entry.path(), needle_)) hits_.push_back(entry.path());
  }

  const std::string& needle_;
  const SearchLimits& limits_;
  std::stop_token stop_;
  std::set<FolderKey> visited_;
  std::vector<fs::path> hits_;
  std::size_t folders_ = 0;
  bool truncated_ = false;
};

}  // namespace

SearchResult search_files(const std::vector<fs::path>& roots, const std::string& needle, const SearchLimits& limits,
                          std::stop_token stop) {
  Walk walk(needle, limits, std::move(stop));
  for (const fs::path& root : roots) walk.root(root);
  return std::move(walk).result({});
}

std::string search_label(const std::vector<fs::path>& roots, const fs::path& path) {
  for (const fs::path& root : roots) {
    const auto [root_end, path_end] = std::ranges::mismatch(root, path);
    if (root_end != root.end()) continue;
    fs::path base = root;
    if (roots.size() > 1 && root.has_parent_path() && root.parent_path() != root) base = root.parent_path();
    return tamsel::to_valid_utf8(path.lexically_relative(base).native());
  }
  return label_of(path);
}

struct SearchWorker::Shared {
  std::mutex mutex;
  std::optional<SearchResult> result;
};

SearchWorker::SearchWorker() : shared_(std::make_shared<Shared>()) {}
SearchWorker::~SearchWorker() = default;
SearchWorker::SearchWorker(SearchWorker&&) noexcept = default;
SearchWorker& SearchWorker::operator=(SearchWorker&&) noexcept = default;

void SearchWorker::start(std::vector<fs::path> roots, std::string query, SearchLimits limits) {
  stop();
  query_ = query;
  shared_ = std::make_shared<Shared>();
  std::string needle = arbolet::lower_case(tamsel::trim(query));
  thread_ = std::jthread([shared = shared_, roots = std::move(roots), query = std::move(query),
                          needle = std::move(needle), limits, underway = tamsel::work::Underway()](std::stop_token stop) mutable {
    SearchResult result = search_files(roots, needle, limits, stop);
    result.query = std::move(query);
    if (stop.stop_requested()) return;
    {
      const std::lock_guard lock(shared->mutex);
      shared->result = std::move(result);
    }
    underway.end();
  });
}

void SearchWorker::stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  query_.reset();
}

std::optional<SearchResult> SearchWorker::poll() {
  if (!shared_) return std::nullopt;
  const std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->result, std::nullopt);
}

}  // namespace brevik::browser
