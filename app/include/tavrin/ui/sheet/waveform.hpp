#pragma once
// A waveform as columns of the lowest and highest sample (0 included) per pixel, the
// work of reading a whole file done once per file and width.

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <vector>

namespace tavrin::ui::sheet {

struct WaveColumn {
  float lo = 0.0f;
  float hi = 0.0f;
  bool operator==(const WaveColumn&) const = default;
};

// `columns` columns of ⌊samples / columns⌋ samples each (at least 1); samples that
// are no number are left out, columns past the end stay at 0. A column of more than
// a thousand samples reads a thousand or so of them, evenly spaced.
std::vector<WaveColumn> waveform_columns(std::span<const float> samples, std::size_t columns);

// The columns of the last few sample lists asked for, by where the list lives, its
// length, a few of its values and the column count: the cached audio of a file keeps
// its samples in place while it stays cached.
class WaveformCache {
 public:
  const std::vector<WaveColumn>& columns(std::span<const float> samples, std::size_t count);
  // How many lists it holds: never more than a few.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    const float* data = nullptr;
    std::size_t size = 0;
    std::uint64_t probe = 0;
    std::size_t count = 0;
    std::vector<WaveColumn> columns;
  };
  std::list<Entry> entries_;  // most recent first
};

}  // namespace tavrin::ui::sheet
