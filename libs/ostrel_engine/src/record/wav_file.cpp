#include "ostrel/record/wav_file.hpp"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace ostrel::record {

namespace {

// Room kept for the header chunks in front of the sample data.
constexpr std::size_t header_room = 4096;

using track::format::IoError;

IoError writer_error(std::string text) { return IoError{std::make_error_code(std::errc::io_error), std::move(text)}; }

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Closes the descriptor after the writer that uses it has closed.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(descriptor_); }

 private:
  int descriptor_;
};

// Writes the whole frames, then the incomplete last frame filled with silence.
bool write_frames(SNDFILE* file, std::span<const float> samples, std::size_t channels) {
  const std::size_t whole = samples.size() / channels;
  if (sf_writef_float(file, samples.data(), static_cast<sf_count_t>(whole)) != static_cast<sf_count_t>(whole)) {
    return false;
  }
  const auto rest = samples.subspan(whole * channels);
  if (rest.empty()) return true;
  std::vector<float> last(channels, 0.0F);
  std::ranges::copy(rest, last.begin());
  return sf_writef_float(file, last.data(), 1) == 1;
}

// Writes the file at `path`, which the caller removes when this fails.
std::expected<void, IoError> write_file(const std::filesystem::path& path, std::span<const float> samples,
                                        std::uint16_t channels, std::uint32_t sample_rate) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = static_cast<int>(std::min<std::uint32_t>(sample_rate, INT_MAX));
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // A stale partial file is removed and the new one made exclusively, so the
  // write never goes through a link planted under the partial file's name.
  ::unlink(path.c_str());
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (descriptor < 0) {
    const std::error_code error(errno, std::system_category());
    return std::unexpected(IoError{error, error.message()});
  }
  const Descriptor owned(descriptor);
  SndfileHandle file(sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE));
  if (!file) return std::unexpected(writer_error(sf_strerror(nullptr)));
  if (!write_frames(file.get(), samples, channels)) return std::unexpected(writer_error(sf_strerror(file.get())));
  sf_write_sync(file.get());
  if (const int code = sf_close(file.release()); code != 0) {
    return std::unexpected(writer_error(sf_error_number(code)));
  }
  return {};
}

}  // namespace

std::size_t wav_float_sample_limit(std::uint16_t channels) {
  const std::size_t frame = std::max<std::size_t>(channels, 1);
  const std::size_t samples = (std::size_t{UINT32_MAX} - header_room) / sizeof(float);
  return samples / frame * frame;
}

std::expected<void, IoError> write_float_wav(const std::filesystem::path& path, std::span<const float> samples,
                                             std::uint16_t channels, std::uint32_t sample_rate) {
  if (samples.size() > wav_float_sample_limit(channels)) {
    return std::unexpected(writer_error(std::to_string(samples.size()) + " samples do not fit in a WAV file"));
  }
  // Written beside the target and moved over it when complete, so a failed write
  // leaves any earlier file of that name as it was.
  std::filesystem::path partial = path;
  partial += ".new";
  auto written = write_file(partial, samples, channels, sample_rate);
  std::error_code error;
  if (written) {
    std::filesystem::rename(partial, path, error);
    if (!error) return {};
    written = std::unexpected(IoError{error, error.message()});
  }
  std::filesystem::remove(partial, error);
  return written;
}

}  // namespace ostrel::record
