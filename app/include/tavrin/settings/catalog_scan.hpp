#pragma once
// The catalogue scan off the frame: one scan of the configured folders at a time, on
// a thread of its own, whose result the frame polls while it goes on showing the last
// catalogue. Starting another scan stops the one running without waiting for it.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tavrin/settings/catalog.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin::settings {

class CatalogScan {
 public:
  CatalogScan() = default;
  ~CatalogScan();
  CatalogScan(CatalogScan&&) noexcept = default;
  CatalogScan& operator=(CatalogScan&&) noexcept = default;

  // Scans the settings' folders; the result of a scan still running is dropped.
  void start(const Settings& settings);
  // The catalogue of the scan started last, once, when it has finished.
  std::optional<std::vector<CatalogEntry>> poll();
  // True from `start` until its catalogue has been polled.
  bool pending() const { return shared_ != nullptr; }

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<std::vector<CatalogEntry>> result;
    std::atomic<bool> finished = false;
  };
  struct Stopping {
    std::shared_ptr<Shared> shared;
    std::jthread thread;
  };

  // Joins the stopped scans that have ended; joining one of those never waits.
  void reap();

  std::shared_ptr<Shared> shared_;
  std::jthread thread_;
  std::vector<Stopping> stopping_;
};

}  // namespace tavrin::settings
