#include "tavrin/hum/mcleod.hpp"

#include <fftw3.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tavrin::hum {

namespace {

// A key maximum is chosen when it reaches this share of the highest one: lower,
// and a formant's early peak could win; higher, and noise pushes the answer an
// octave down.
constexpr double key_maximum_share = 0.9;

struct RealDeleter {
  void operator()(double* memory) const { fftw_free(memory); }
};
struct ComplexDeleter {
  void operator()(fftw_complex* memory) const { fftw_free(memory); }
};
struct PlanDeleter {
  void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};

struct Peak {
  double lag = 0.0;  // fractional
  double value = 0.0;
};

// The vertex of the parabola through the values at lag − 1, lag and lag + 1.
Peak interpolated(std::span<const double> nsdf, std::size_t lag) {
  const double at = nsdf[lag];
  if (lag == 0 || lag + 1 >= nsdf.size()) return {static_cast<double>(lag), at};
  const double before = nsdf[lag - 1];
  const double after = nsdf[lag + 1];
  const double curve = before - 2.0 * at + after;
  if (curve == 0.0) return {static_cast<double>(lag), at};
  const double offset = 0.5 * (before - after) / curve;
  return {static_cast<double>(lag) + offset, at - 0.25 * (before - after) * offset};
}

// The highest value of each positive run of the curve after its first fall below
// zero (the run around lag 0 is the window matching itself).
const std::vector<std::size_t>& key_maxima(std::span<const double> nsdf, std::vector<std::size_t>& found) {
  found.clear();
  std::size_t lag = 0;
  while (lag < nsdf.size() && nsdf[lag] > 0.0) ++lag;
  // An index rather than an optional: GCC 12 warns falsely on the optional here.
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::size_t best = none;
  for (; lag + 1 < nsdf.size(); ++lag) {
    if (nsdf[lag] > 0.0) {
      if (best == none || nsdf[lag] > nsdf[best]) best = lag;
    } else if (best != none) {
      found.push_back(best);
      best = none;
    }
  }
  // A run still rising at the end of the curve has no maximum inside it.
  if (best != none && best + 2 < nsdf.size()) found.push_back(best);
  return found;
}

}  // namespace

struct McLeodDetector::Buffers {
  std::size_t window = 0;
  std::size_t size = 0;  // window and padding: the FFT's length
  std::unique_ptr<double, RealDeleter> time;
  std::unique_ptr<fftw_complex, ComplexDeleter> spectrum;
  std::unique_ptr<fftw_plan_s, PlanDeleter> forward;
  std::unique_ptr<fftw_plan_s, PlanDeleter> backward;
  std::vector<double> nsdf;
  std::vector<std::size_t> maxima;
};

McLeodDetector::McLeodDetector(std::size_t window, std::size_t padding) : buffers_(std::make_unique<Buffers>()) {
  Buffers& b = *buffers_;
  b.window = std::max<std::size_t>(window, 2);
  b.size = b.window + padding;
  const std::size_t bins = b.size / 2 + 1;
  b.time.reset(fftw_alloc_real(b.size));
  b.spectrum.reset(fftw_alloc_complex(bins));
  const int n = static_cast<int>(b.size);
  b.forward.reset(fftw_plan_dft_r2c_1d(n, b.time.get(), b.spectrum.get(), FFTW_ESTIMATE));
  b.backward.reset(fftw_plan_dft_c2r_1d(n, b.spectrum.get(), b.time.get(), FFTW_ESTIMATE));
  // Lags beyond half the window compare too few samples to mean anything.
  b.nsdf.resize(b.window / 2);
  b.maxima.reserve(b.window / 2);
}

McLeodDetector::~McLeodDetector() = default;
McLeodDetector::McLeodDetector(McLeodDetector&&) noexcept = default;
McLeodDetector& McLeodDetector::operator=(McLeodDetector&&) noexcept = default;

std::size_t McLeodDetector::window() const { return buffers_->window; }

std::optional<double> McLeodDetector::pitch(std::span<const double> signal, double sample_rate, double power_threshold,
                                            double clarity_threshold) {
  Buffers& b = *buffers_;
  const std::span<const double> used = signal.first(std::min(signal.size(), b.window));
  double power = 0.0;
  for (const double x : used) power += x * x;
  if (!(power >= power_threshold) || power == 0.0) return std::nullopt;

  // Autocorrelation: the inverse transform of the power spectrum of the padded window.
  double* time = b.time.get();
  std::fill(time, time + b.size, 0.0);
  std::copy(used.begin(), used.end(), time);
  fftw_execute(b.forward.get());
  fftw_complex* spectrum = b.spectrum.get();
  for (std::size_t k = 0; k < b.size / 2 + 1; ++k) {
    spectrum[k][0] = spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1];
    spectrum[k][1] = 0.0;
  }
  fftw_execute(b.backward.get());

  // m(τ) = Σ x[j]² + x[j+τ]² over the overlap, shrinking one sample at each end per lag.
  const double scale = 1.0 / static_cast<double>(b.size);
  const std::size_t n = used.size();
  double squares = 2.0 * power;
  for (std::size_t lag = 0; lag < b.nsdf.size(); ++lag) {
    if (lag > 0 && lag <= n) squares -= used[lag - 1] * used[lag - 1] + used[n - lag] * used[n - lag];
    const double correlation = time[lag] * scale;
    b.nsdf[lag] = squares > 0.0 && lag < n ? 2.0 * correlation / squares : 0.0;
  }

  const auto& maxima = key_maxima(b.nsdf, b.maxima);
  if (maxima.empty()) return std::nullopt;
  double highest = 0.0;
  for (const std::size_t lag : maxima) highest = std::max(highest, b.nsdf[lag]);
  const auto chosen =
      std::find_if(maxima.begin(), maxima.end(), [&](std::size_t lag) { return b.nsdf[lag] >= key_maximum_share * highest; });
  const Peak peak = interpolated(b.nsdf, *chosen);
  if (!(peak.value >= clarity_threshold) || !(peak.lag > 0.0)) return std::nullopt;
  return sample_rate / peak.lag;
}

}  // namespace tavrin::hum
