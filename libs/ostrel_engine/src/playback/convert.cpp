/*
 * Wraps a source so that it plays as stereo at the bus rate. Both wrappers draw their input
 * through StereoReader, which maps channels and remembers when the inner source has ended. In
 * Resampled the control runs backwards: read asks libsamplerate for output, and the library calls
 * refill whenever it needs more input. The retirer that refill must pass on is therefore kept in a
 * member for the length of each read.
 */
#include "ostrel/playback/convert.hpp"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ostrel::playback {

namespace {

// Frames taken from the inner source per refill of the converter.
constexpr std::size_t block_frames = 512;

// libsamplerate's own limits on the conversion ratio.
constexpr double min_ratio = 1.0 / 256.0;
constexpr double max_ratio = 256.0;

// Stereo frames from interleaved frames of any channel count.
void map_to_stereo(std::span<const float> in, std::uint16_t channels, std::span<float> out) {
  const std::size_t frames = out.size() / 2;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float left = in[frame * channels];
    out[frame * 2] = left;
    // Mono goes to both sides; of three or more channels only the first two are heard.
    out[frame * 2 + 1] = channels == 1 ? left : in[frame * channels + 1];
  }
}

// Reads the inner source and maps its frames to stereo, block by block.
class StereoReader {
 public:
  // The channel count is asked once and held at 1 or more, as it divides sample counts and sizes
  // the block.
  explicit StereoReader(std::unique_ptr<Source> inner)
      : inner_(std::move(inner)),
        channels_(std::max<std::uint16_t>(inner_->channels(), 1)),
        raw_(block_frames * channels_) {}

  // Up to `out.size() / 2` frames of the inner source as stereo; fewer when it ended.
  std::size_t read_frames(std::span<float> out, Retirer& retirer) {
    std::size_t done = 0;
    const std::size_t wanted = out.size() / 2;
    while (done < wanted && !ended_) {
      // Longer requests are split to fit raw_: 1200 wanted frames are read as 512, 512 and 176.
      const std::size_t frames = std::min(block_frames, wanted - done);
      const std::size_t got = inner_->read(std::span(raw_).first(frames * channels_), retirer) / channels_;
      map_to_stereo(raw_, channels_, out.subspan(done * 2, got * 2));
      done += got;
      // A short read counts as the end, and the inner source is not read again until a seek
      // succeeds.
      if (got < frames) ended_ = true;
    }
    return done;
  }

  bool try_seek(Duration time) {
    if (!inner_->try_seek(time)) return false;
    ended_ = false;
    return true;
  }

  std::uint32_t rate() const { return inner_->sample_rate(); }

 private:
  // Declared first, because the initialisers of the channel count and the block depend on it.
  std::unique_ptr<Source> inner_;
  std::uint16_t channels_;
  std::vector<float> raw_;
  bool ended_ = false;
};

class PassThrough final : public Source {
 public:
  explicit PassThrough(std::unique_ptr<Source> inner) : reader_(std::move(inner)) {}

  std::uint16_t channels() const override { return bus_channels; }
  std::uint32_t sample_rate() const override { return bus_rate; }
  std::size_t read(std::span<float> out, Retirer& retirer) override {
    return reader_.read_frames(out, retirer) * 2;
  }
  bool try_seek(Duration time) override { return reader_.try_seek(time); }

 private:
  StereoReader reader_;
};

class Resampled final : public Source {
 public:
  Resampled(std::unique_ptr<Source> inner, std::shared_ptr<const FloatCell> speed)
      : reader_(std::move(inner)), speed_(std::move(speed)), block_(block_frames * 2) {
    int error = 0;
    // The library keeps `this` for its callbacks, so the object must stay at one address. On
    // failure the state is null, and read and try_seek then do nothing.
    state_ = src_callback_new(&Resampled::refill, SRC_SINC_FASTEST, bus_channels, &error, this);
  }
  ~Resampled() override {
    if (state_) src_delete(state_);
  }
  Resampled(const Resampled&) = delete;
  Resampled& operator=(const Resampled&) = delete;

  std::uint16_t channels() const override { return bus_channels; }
  std::uint32_t sample_rate() const override { return bus_rate; }

  std::size_t read(std::span<float> out, Retirer& retirer) override {
    if (!state_) return 0;
    retirer_ = &retirer;
    const long frames = static_cast<long>(out.size() / 2);
    long done = 0;
    while (done < frames) {
      // The ratio is worked out anew for each call, so a changed speed takes effect while the
      // source plays.
      const long got = src_callback_read(state_, ratio(), frames - done, out.data() + done * 2);
      if (got <= 0) break;
      done += got;
    }
    retirer_ = nullptr;
    return static_cast<std::size_t>(done) * 2;
  }

  bool try_seek(Duration time) override {
    if (!state_ || !reader_.try_seek(time)) return false;
    // Clears the input and filter history from before the jump, which would otherwise run on into
    // the new position. A failed seek leaves it alone.
    src_reset(state_);
    return true;
  }

 private:
  // Output frames per input frame. Speed multiplies the input rate, so pitch moves with it: a
  // 44100 Hz source at speed 2 on a 48000 Hz bus gives 48000 / 88200, about 0.54.
  double ratio() const {
    const float speed = speed_ ? playable_speed(speed_->load()) : 1.0f;
    const double rate = std::max<double>(reader_.rate(), 1.0);
    return std::clamp(static_cast<double>(bus_rate) / (rate * speed), min_ratio, max_ratio);
  }

  static long refill(void* self_pointer, float** data) {
    auto& self = *static_cast<Resampled*>(self_pointer);
    *data = self.block_.data();
    // Returning 0 tells the library that the input has ended.
    if (!self.retirer_) return 0;
    return static_cast<long>(self.reader_.read_frames(self.block_, *self.retirer_));
  }

  StereoReader reader_;
  std::shared_ptr<const FloatCell> speed_;
  std::vector<float> block_;
  SRC_STATE* state_ = nullptr;
  Retirer* retirer_ = nullptr;
};

}  // namespace

// The test comes first because std::clamp would let a NaN through.
float playable_speed(float speed) {
  if (!std::isfinite(speed)) return 1.0f;
  return std::clamp(speed, min_speed, max_speed);
}

std::unique_ptr<Source> to_bus_format(std::unique_ptr<Source> source, std::shared_ptr<const FloatCell> speed) {
  // A speed cell forces resampling even at the bus rate, since its value can change during
  // playback.
  if (!speed && source->sample_rate() == bus_rate) return std::make_unique<PassThrough>(std::move(source));
  return std::make_unique<Resampled>(std::move(source), std::move(speed));
}

}  // namespace ostrel::playback
