/*
 * Words the question asked before a path is moved to the trash. A folder's files are counted on a
 * thread while a provisional text is shown; the finished question crosses over under a mutex, and
 * calling known or text picks it up.
 */
#include "brevik/browser/delete_question.hpp"

#include <utility>

#include "brevik/browser/listing.hpp"
#include "tamsel/work_count.hpp"

namespace brevik::browser {

DeleteQuestion::DeleteQuestion(const std::filesystem::path& path, Count count) {
  std::error_code error;
  // The link itself is examined, so a link to a folder counts as one file and needs no thread.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
    text_ = delete_question(path, FileCount{1, true});
    return;
  }
  text_ = "Move the folder " + label_of(path) + " and the files in it to the trash? counting\u2026";
  shared_ = std::make_shared<Shared>();
  worker_ = std::jthread([shared = shared_, path, count = std::move(count),
                          underway = tamsel::work::Underway()](std::stop_token stop) mutable {
    const FileCount counted = count(path, stop);
    // A stopped count may be partial, so it is not published.
    if (stop.stop_requested()) return;
    std::string question = delete_question(path, counted);
    {
      const std::lock_guard lock(shared->mutex);
      shared->question = std::move(question);
    }
    underway.end();
  });
}

bool DeleteQuestion::known() {
  if (!shared_) return true;
  {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->question) return false;
    text_ = std::move(*shared_->question);
  }
  worker_.join();
  // A null shared_ marks the text as final.
  shared_.reset();
  return true;
}

const std::string& DeleteQuestion::text() {
  known();
  return text_;
}

}  // namespace brevik::browser
