#pragma once
// The McLeod pitch method: the normalised square difference of a window with
// itself at every lag, from an autocorrelation taken by FFT over the zero-padded
// window, and the first of its key maxima that comes close to the highest.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace tavrin::hum {

class McLeodDetector {
 public:
  // For windows of `window` samples followed by `padding` zeros; every buffer and
  // FFT plan is made here, none during detection. FFTW's planner serves one thread
  // at a time: detectors are made on the user-interface thread.
  McLeodDetector(std::size_t window, std::size_t padding);
  ~McLeodDetector();
  McLeodDetector(McLeodDetector&&) noexcept;
  McLeodDetector& operator=(McLeodDetector&&) noexcept;

  // The frequency in Hz of the window's pitch; none when the window's power (the
  // sum of its squared samples) is under `power_threshold`, when no key maximum
  // stands out, or when the chosen one's clarity (its normalised value, from 0 to
  // 1) is under `clarity_threshold`. A window longer than the detector's is cut to
  // its first samples, a shorter one padded with zeros.
  std::optional<double> pitch(std::span<const double> signal, double sample_rate, double power_threshold,
                              double clarity_threshold);

  std::size_t window() const;

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

}  // namespace tavrin::hum
