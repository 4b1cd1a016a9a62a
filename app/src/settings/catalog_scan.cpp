#include "tavrin/settings/catalog_scan.hpp"

#include <utility>

#include "tamsel/work_count.hpp"

namespace tavrin::settings {

CatalogScan::~CatalogScan() {
  if (thread_.joinable()) thread_.request_stop();
  for (Stopping& scan : stopping_) scan.thread.request_stop();
}

void CatalogScan::reap() {
  std::erase_if(stopping_, [](const Stopping& scan) { return scan.shared->finished.load(); });
}

void CatalogScan::start(const Settings& settings) {
  reap();
  // The scan running now may be deep inside a large file: it is told to stop and
  // left to end by itself, so the frame that starts the next one never waits.
  if (thread_.joinable()) {
    thread_.request_stop();
    stopping_.push_back({std::move(shared_), std::move(thread_)});
  }
  shared_ = std::make_shared<Shared>();
  thread_ = std::jthread([shared = shared_, settings, underway = tamsel::work::Underway()](std::stop_token stop) mutable {
    std::vector<CatalogEntry> catalog = scan_catalog(settings, stop);
    {
      const std::lock_guard lock(shared->mutex);
      if (!stop.stop_requested()) shared->result = std::move(catalog);
    }
    shared->finished = true;
    underway.end();
  });
}

std::optional<std::vector<CatalogEntry>> CatalogScan::poll() {
  reap();
  if (!shared_ || !shared_->finished.load()) return std::nullopt;
  std::optional<std::vector<CatalogEntry>> result;
  {
    const std::lock_guard lock(shared_->mutex);
    result = std::exchange(shared_->result, std::nullopt);
  }
  thread_.join();
  shared_.reset();
  return result;
}

}  // namespace tavrin::settings
