/*
 * Decodes sample files on one worker thread, so that callers need not wait for it. Requests enter
 * through want, cross the job channel to run, and return over a second channel that finished
 * empties. queued_ and looked_at_ belong to the calling side and have no lock here, so want and
 * finished must stay on one thread. A failure carries the file's time and size, by which a later
 * request tells whether another decode is worthwhile.
 */
#include "tavrin/app/audio_loader.hpp"

#include <algorithm>
#include <system_error>

#include "ostrel/audio_decode.hpp"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

// How long a failed file rests before the worker looks at it on disk again.
constexpr auto failure_rest = std::chrono::seconds(2);

}  // namespace

std::expected<CachedAudio, std::string> decode_for_cache(const fs::path& file) {
  auto audio = ostrel::audio_decode::decode_file(file);
  if (!audio) return std::unexpected(audio.error().message());
  const auto [channels, rate] = audio->format;
  // Lengths and the profile are measured against the rate.
  if (rate == 0) return std::unexpected(std::string("the file reports a sample rate of 0 Hz"));
  // Samples count every channel: 96000 of them in stereo at 48000 Hz last 96000 / 96000 = 1 s. The
  // floor of 1 prevents a division by zero when there are no channels.
  const double per_second = std::max(static_cast<double>(rate) * channels, 1.0);
  const auto duration = static_cast<float>(static_cast<double>(audio->samples.size()) / per_second);
  SampleProfile profile = SampleProfile::analyze(audio->samples, channels, rate);
  return CachedAudio{std::move(audio->samples), duration, std::move(profile)};
}

FailedAudio stamp_of(const fs::path& file, std::string message) {
  std::error_code error;
  const auto modified = fs::last_write_time(file, error);
  // A file that cannot be looked up gets no time and size 0, so its stamp stays equal until it
  // appears.
  if (error) return {std::nullopt, 0, std::move(message)};
  const auto size = fs::file_size(file, error);
  return {modified, error ? 0 : size, std::move(message)};
}

AudioLoader::AudioLoader() : AudioLoader(tamsel::channel<Job>(), tamsel::channel<AudioLoad>()) {}

AudioLoader::AudioLoader(Jobs jobs, Done done)
    : done_(std::move(done.second)),
      worker_([receiver = std::move(jobs.second), sender = std::move(done.first)](std::stop_token stop) mutable {
        std::optional<Job> job;
        while (!stop.stop_requested() && receiver.receive(job) == tamsel::ChannelStatus::Received) {
          // The stop may have come while receive was waiting, so it is tested again before a long
          // decode.
          if (!stop.stop_requested()) sender.send(run(*job));
          job.reset();
        }
      }),
      jobs_(std::move(jobs.first)) {}

// Queued decodes are dropped; one under way finishes before the worker ends.
AudioLoader::~AudioLoader() {
  worker_.request_stop();
  // The stop request alone does not end a wait in receive; dropping the sender does.
  jobs_.reset();
}

AudioLoad AudioLoader::run(const Job& job) {
  if (job.failed && stamp_of(job.file, job.failed->message) == *job.failed) return {job.file, AudioLoad::Unchanged{}};
  auto audio = decode_for_cache(job.file);
  if (!audio) return {job.file, stamp_of(job.file, std::move(audio.error()))};
  return {job.file, std::move(*audio)};
}

void AudioLoader::want(const fs::path& file, const FailedAudio* failed, std::chrono::steady_clock::time_point now) {
  if (queued_.contains(file)) return;
  if (failed != nullptr) {
    const auto looked = looked_at_.find(file);
    // After a look at 0 s, a request at 1.5 s is dropped and one at 2 s goes through.
    if (looked != looked_at_.end() && now - looked->second < failure_rest) return;
  }
  looked_at_.insert_or_assign(file, now);
  queued_.insert(file);
  jobs_->send(Job{file, failed ? std::optional<FailedAudio>(*failed) : std::nullopt, {}});
}

std::vector<AudioLoad> AudioLoader::finished() {
  std::vector<AudioLoad> out;
  std::optional<AudioLoad> load;
  while (done_.try_receive(load) == tamsel::ChannelStatus::Received) {
    // Until its answer is taken here, a file cannot be queued again.
    queued_.erase(load->file);
    out.push_back(std::move(*load));
    load.reset();
  }
  return out;
}

}  // namespace tavrin
