#pragma once
// The samples of one layer as the live mixer reads them: either rendered whole, or
// streamed, a short run of chunks ahead of the mixer at a time. A streamed layer is a
// lane from the renderer's thread to the mixer: the renderer hands over runs of the
// layer's frames in the order the mixer will play them (a run of silence holds no
// samples at all), and the mixer, once it has played a run, moves past it, which
// hands the run's samples back to the renderer. Each side writes only its own end of
// the lane, so neither ever waits for, locks or allocates for the other. The length
// of a streamed layer is known only once the renderer has opened it; until then the
// mixer reads nothing of it. The samples of the runs a lane still holds when it goes
// are handed back then, on whichever side lets go of it last (never the audio
// thread: a mixer is freed elsewhere).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel::track::mixer {

// Frames [first, first + count) of a layer, interleaved stereo; silence when there
// are no samples.
struct SampleRun {
  const float* samples = nullptr;
  std::uint64_t first = 0;
  std::uint64_t count = 0;

  bool holds(std::uint64_t frame) const { return frame >= first && frame - first < count; }
};

class LayerSamples {
 public:
  // The renderer's chunk: the most frames a run with samples holds.
  static constexpr std::size_t chunk_frames = 256;
  // The runs a lane holds at once.
  static constexpr std::size_t lane_runs = 512;

  // Samples rendered whole, all there from the start.
  explicit LayerSamples(std::vector<float> samples);
  // A lane of a layer not opened yet: no length, nothing to read. The samples of
  // each run it has held go to `give_back` once the mixer is done with them.
  using GiveBack = std::function<void(const float* samples)>;
  static std::shared_ptr<LayerSamples> streamed(GiveBack give_back);

  ~LayerSamples();
  LayerSamples(const LayerSamples&) = delete;
  LayerSamples& operator=(const LayerSamples&) = delete;

  bool is_streamed() const { return streamed_; }
  // Whether the length is known; the length may be read only once it is.
  bool is_open() const { return open_.load(std::memory_order_acquire); }
  // Samples: twice the frames, or the whole buffer's size (which may be odd).
  std::size_t size() const { return size_; }
  // The whole buffer; none for a streamed layer.
  const float* data() const { return whole_.data(); }

  // Mixer side: the run that holds the frame. A lane first moves past every run
  // before it that does not, handing those back; none when the frame has not come.
  std::optional<SampleRun> run_holding(std::uint64_t frame);

  // Renderer side, once: the layer's length in frames.
  void open(std::uint64_t frames);
  // Renderer side: how many more runs fit into the lane, once the ones the mixer
  // has moved past are taken back.
  std::size_t room() const;
  // Renderer side: hands a run over behind the others; false when the lane is full.
  bool push(SampleRun run);
  // Renderer side: gives back the samples of the runs the mixer has moved past.
  void take_back() { take_back_until(tail_.load(std::memory_order_acquire)); }
  // Renderer side: the runs handed over and not yet taken back.
  std::size_t held() const { return static_cast<std::size_t>(head_.load(std::memory_order_relaxed) - taken_back_); }

 private:
  LayerSamples() = default;
  void take_back_until(std::uint64_t run);

  std::vector<float> whole_;
  std::size_t size_ = 0;
  bool streamed_ = false;
  std::atomic<bool> open_{false};
  std::unique_ptr<SampleRun[]> runs_;
  GiveBack give_back_;
  // Runs handed over, runs the mixer moved past, runs the renderer took back: each
  // a count from the lane's start, the last one the renderer's own.
  std::atomic<std::uint64_t> head_{0};
  std::atomic<std::uint64_t> tail_{0};
  std::uint64_t taken_back_ = 0;
};

}  // namespace ostrel::track::mixer
