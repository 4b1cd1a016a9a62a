#include "tavrin/ui/sheet/waveform.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavrin::ui::sheet {

namespace {

constexpr std::size_t kept_entries = 16;
constexpr std::size_t probe_points = 64;
// The samples read for one column at most: the columns of an hour of audio are found
// on the frame in well under a millisecond, from evenly spaced samples.
constexpr std::size_t reads_per_column = 1024;

// A few values spread over the list, so a new list at a freed list's address with
// its length is not taken for it.
std::uint64_t probe_of(std::span<const float> samples) {
  std::uint64_t hash = 14695981039346656037ull;
  if (samples.empty()) return hash;
  for (std::size_t i = 0; i < probe_points; ++i) {
    hash = (hash ^ std::bit_cast<std::uint32_t>(samples[i * (samples.size() - 1) / (probe_points - 1)])) *
           1099511628211ull;
  }
  return hash;
}

}  // namespace

std::vector<WaveColumn> waveform_columns(std::span<const float> samples, std::size_t columns) {
  std::vector<WaveColumn> out(columns);
  if (columns == 0) return out;
  const std::size_t per_column = std::max<std::size_t>(samples.size() / columns, 1);
  const std::size_t stride = std::max<std::size_t>(per_column / reads_per_column, 1);
  for (std::size_t i = 0; i < columns; ++i) {
    const std::size_t first = i * per_column;
    if (first >= samples.size()) break;
    const std::size_t last = std::min(first + per_column, samples.size());
    WaveColumn column;
    for (std::size_t k = first; k < last; k += stride) {
      if (std::isnan(samples[k])) continue;
      column.lo = std::min(column.lo, samples[k]);
      column.hi = std::max(column.hi, samples[k]);
    }
    out[i] = column;
  }
  return out;
}

const std::vector<WaveColumn>& WaveformCache::columns(std::span<const float> samples, std::size_t count) {
  const std::uint64_t probe = probe_of(samples);
  const auto same = [&](const Entry& entry) {
    return entry.data == samples.data() && entry.size == samples.size() && entry.probe == probe && entry.count == count;
  };
  if (const auto found = std::ranges::find_if(entries_, same); found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
    return entries_.front().columns;
  }
  entries_.push_front({samples.data(), samples.size(), probe, count, waveform_columns(samples, count)});
  if (entries_.size() > kept_entries) entries_.pop_back();
  return entries_.front().columns;
}

}  // namespace tavrin::ui::sheet
