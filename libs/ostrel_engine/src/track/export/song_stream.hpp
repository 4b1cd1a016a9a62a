#pragma once
// A song's layers as they sound in its mix, a stretch of frames at a time, so that
// an export holds a few stretches of each layer instead of the whole song.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <string_view>
#include <vector>

#include "ostrel/track/export.hpp"

namespace ostrel::track::song_export::detail {

// The song's layers from `first` to before `last`, in layer order.
struct LayerRange {
  std::size_t first = 0;
  std::size_t last = SIZE_MAX;
};

// Every heard layer rendered from the song's start, a looping layer repeated up to
// the song's length as the player repeats it, through its bound lowpass, times its
// gain. The layers render on threads of their own, a few stretches ahead of the
// one the caller holds, so the caller mixes and writes one stretch while the next
// ones render. What the stretches of all the layers hold is bounded whatever the
// number of layers and the song's length: the more layers, the shorter the
// stretches, and a layer silent in a stretch holds nothing for it. The document
// and base folder must outlive it.
class SongStream {
 public:
  // The longest and the shortest stretch: multiples of the layer streams' blocks.
  static constexpr std::uint64_t longest_stretch = std::uint64_t{1} << 13;
  static constexpr std::uint64_t shortest_stretch = std::uint64_t{1} << 10;
  // What the stretches of all the layers may hold at once, in bytes, as long as
  // each can be a shortest one.
  static constexpr std::size_t held_bytes = std::size_t{48} << 20;

  // The frames of each stretch for that many heard layers, some of them looping.
  static std::uint64_t stretch_frames_for(std::size_t layers, std::size_t looping);

  // The errors of resolving the song and of rendering its layers, the first in
  // layer order. The layers outside `rendered` are left out as muted ones are.
  static std::expected<SongStream, PlayerError> open(const multisong::TrackSections& document, std::string_view song,
                                                     const std::optional<std::filesystem::path>& base_folder,
                                                     bool respect_mute_solo, LayerRange rendered = {});
  SongStream(SongStream&&) noexcept;
  SongStream& operator=(SongStream&&) noexcept;
  ~SongStream();

  // The longest layer's frames: the length of the mix.
  std::uint64_t frames() const;
  // The frames of every stretch but the last.
  std::uint64_t stretch_frames() const;
  // One per layer of the song, in layer order.
  std::size_t layer_count() const;
  // Whether the layer has any frame: it is heard and not empty.
  bool sounds(std::size_t layer) const;

  // Takes the next stretch of every layer, waiting for it to be rendered (and
  // rendering part of it meanwhile), and returns its frames, 0 at the end. The
  // stretch taken before is given back. Throws std::bad_alloc when memory runs out.
  std::uint64_t next();
  // The layer's part of the stretch taken, cut at the layer's own end. A part that
  // is silence is the stream's own silence, as +0.0 times the layer's gain.
  std::span<const float> stretch(std::size_t layer) const;
  // Whether that part is silence of +0.0 alone.
  bool holds_zeros(std::size_t layer) const;
  // The stretch taken mixed: the sounding layers summed in layer order
  // (the first one's samples taken as they are), then soft-clipped.
  void mix_into(std::vector<float>& mix) const;

 private:
  struct State;
  explicit SongStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Runs a song render; memory running out on this thread, where the rendered
// layers are put together, is an error of the render, not the end of the program.
template <class Render>
auto memory_guarded(const Render& render) -> decltype(render()) {
  try {
    return render();
  } catch (const std::bad_alloc&) {
    return std::unexpected(PlayerError::OutOfMemory{});
  } catch (const std::length_error&) {
    return std::unexpected(PlayerError::OutOfMemory{});
  }
}

}  // namespace ostrel::track::song_export::detail
