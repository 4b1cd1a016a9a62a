#pragma once
// Sample files decoded off the frame. The sheet asks for every sample file on every
// frame; each is decoded and profiled once on a worker thread while the sheet draws
// its notes without it, and the frame picks the results up. A file that would not
// decode is remembered: the worker looks at it again at most every few seconds and
// decodes it again only once it has changed on disk.

#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "tamsel/channel.hpp"
#include "tamsel/work_count.hpp"
#include "tavrin/app/records.hpp"

namespace tavrin {

// The cache entry of a file: decoded with its length and profile, or why not.
std::expected<CachedAudio, std::string> decode_for_cache(const std::filesystem::path& file);
// The file as it is on disk now, to tell whether a failed one has changed.
FailedAudio stamp_of(const std::filesystem::path& file, std::string message);

struct AudioLoad {
  struct Unchanged {};  // a failed file looked at again, still as it was
  std::filesystem::path file;
  std::variant<CachedAudio, FailedAudio, Unchanged> result;
};

class AudioLoader {
 public:
  AudioLoader();
  ~AudioLoader();
  AudioLoader(const AudioLoader&) = delete;
  AudioLoader& operator=(const AudioLoader&) = delete;

  // Asks for a file the cache lacks, with its remembered failure if it has one.
  // Asking again while the file is queued does nothing.
  void want(const std::filesystem::path& file, const FailedAudio* failed, std::chrono::steady_clock::time_point now);
  // The loads finished since the last call, in the order they finished.
  std::vector<AudioLoad> finished();
  bool busy() const { return !queued_.empty(); }

 private:
  struct Job {
    std::filesystem::path file;
    std::optional<FailedAudio> failed;  // set: decode only when the file changed
    tamsel::work::Underway underway;    // from the ask until its result is sent
  };

  using Jobs = std::pair<tamsel::ChannelSender<Job>, tamsel::ChannelReceiver<Job>>;
  using Done = std::pair<tamsel::ChannelSender<AudioLoad>, tamsel::ChannelReceiver<AudioLoad>>;
  AudioLoader(Jobs jobs, Done done);
  static AudioLoad run(const Job& job);

  std::map<std::filesystem::path, std::chrono::steady_clock::time_point> looked_at_;
  std::set<std::filesystem::path> queued_;
  tamsel::ChannelReceiver<AudioLoad> done_;
  std::jthread worker_;
  // Destroyed first, which closes the queue and lets the worker end.
  std::optional<tamsel::ChannelSender<Job>> jobs_;
};

}  // namespace tavrin
