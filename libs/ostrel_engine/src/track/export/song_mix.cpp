#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>

#include "../player/in_parallel.hpp"
#include "../player/release_pages.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/render_time.hpp"
#include "ostrel/track/player/song_layers.hpp"

namespace ostrel::track::song_export {
namespace {

namespace render = player::render;
namespace render_time = player::render_time;
using render::StereoBuffer;
using LayerBuffers = std::vector<std::optional<StereoBuffer>>;
using player::detail::in_parallel;

// The frames of the song's length under its tempo: 0 for a length that is not a
// positive number, held at a slowing tempo's stop, failing past the longest render.
std::expected<std::uint64_t, PlayerError> song_frames(float length, const song::Tempo& tempo, std::string_view song) {
  if (!(length > 0.0f)) return 0;
  const auto seconds = render_time::end_seconds(tempo, length);
  const std::uint64_t frames = seconds ? player::frame_of(*seconds) : render_time::max_render_frames + 1;
  if (frames > render_time::max_render_frames) {
    return std::unexpected(PlayerError::TooLong{"song '" + std::string(song) + "'"});
  }
  return frames;
}

// The frame a looping layer wraps back to: its loop skip under the tempo; a skip
// the song never reaches gives no wrap.
std::optional<std::uint64_t> loop_start_frame(const multisong::Layer& layer, const song::Tempo& tempo) {
  const auto seconds = render_time::start_seconds(tempo, std::fmax(layer.loop_skip, 0.0f));
  if (!seconds) return std::nullopt;
  return player::frame_of(*seconds);
}

// Plays a looping layer on up to `frames` as the live mixer does: through once,
// then from the loop start to the end again and again.
void repeat_loop(StereoBuffer& buffer, std::uint64_t loop_start, std::uint64_t frames) {
  const std::size_t once = buffer.size();
  const std::size_t wrap = 2 * static_cast<std::size_t>(std::min<std::uint64_t>(loop_start, once / 2));
  const std::size_t target = 2 * static_cast<std::size_t>(frames);
  if (wrap + 1 >= once || target <= once) return;
  buffer.reserve(target);
  buffer.resize(target);
  const std::size_t period = once - wrap;
  for (std::size_t k = once; k < target; ++k) buffer[k] = buffer[wrap + (k - once) % period];
}

float finite_or_one(float gain) { return std::isfinite(gain) ? gain : 1.0f; }

float layer_gain(const multisong::Layer& layer, const render::Params& params) {
  if (!layer.volume_param) return finite_or_one(layer.volume);
  const float gain = finite_or_one(render::param_value(params, layer.volume_param->param) * layer.volume_param->scale);
  return std::max(gain, 0.0f);
}

// A rendered layer as it sounds in the mix: repeated when it loops, through its
// bound lowpass, times its gain.
void finish_layer(StereoBuffer& buffer, const multisong::Layer& layer, const player::song_layers::SongLayers& song,
                  std::uint64_t frames) {
  const auto loop = render::loop_frames(layer, song.tempo);
  const auto wrap = loop_start_frame(layer, song.tempo);
  if (loop && *loop && wrap) repeat_loop(buffer, *wrap, frames);
  if (layer.cutoff_param) {
    const float cutoff = layer.cutoff_param->cutoff_at(render::param_value(song.params, layer.cutoff_param->param));
    player::effects::apply_lowpass(buffer, cutoff, static_cast<float>(player::sample_rate));
  }
  const float gain = layer_gain(layer, song.params);
  for (float& sample : buffer) sample *= gain;
}

// Every heard layer as it sounds in the mix: repeated when it loops, through its
// bound lowpass, times its gain; none for a layer left out.
std::expected<LayerBuffers, PlayerError> mixed_layers(const multisong::TrackSections& document, std::string_view name,
                                                      const std::optional<std::filesystem::path>& base_folder,
                                                      bool respect_mute_solo) {
  auto song = player::song_layers::resolve_song_layers(document, name);
  if (!song) return std::unexpected(std::move(song.error()));
  const float length = player::song_layers::song_length(document, *document.songs.get(name), song->layers);
  auto frames = song_frames(length, song->tempo, name);
  if (!frames) return std::unexpected(std::move(frames.error()));
  const player::bank::DocumentBank bank(document);
  auto buffers = render::render_layers_threaded(song->layers, bank, base_folder, song->tempo, song->params,
                                                respect_mute_solo, false);
  if (!buffers) return std::unexpected(std::move(buffers.error()));
  // Each layer is finished on a thread of its own, as it was rendered: these are long
  // loops over separate buffers, which would otherwise leave all cores but one idle.
  std::vector<std::optional<PlayerError>> failures(buffers->size());
  in_parallel(buffers->size(), [&](std::size_t i) {
    std::optional<StereoBuffer>& buffer = (*buffers)[i];
    if (!buffer) return;
    const multisong::Layer& layer = *song->layers[i];
    try {
      finish_layer(*buffer, layer, *song, *frames);
    } catch (const std::bad_alloc&) {
      failures[i] = PlayerError::RenderFailed{layer.name, "out of memory"};
    }
  });
  for (std::optional<PlayerError>& failure : failures) {
    if (failure) return std::unexpected(std::move(*failure));
  }
  return buffers;
}

// Adds the layers into the mix and clips it, one stretch of frames per core, and
// gives each stretch of a layer's memory back once it is in the mix: the layers
// are spent afterwards. Each sample sums the layers in their order, as one thread
// would, so the mix is the same.
void sum_into(StereoSamples& mix, const std::vector<StereoBuffer*>& layers) {
  const std::size_t parts = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t stretch = (mix.size() / parts + 2) & ~std::size_t{1};  // whole frames
  in_parallel(parts, [&](std::size_t part) {
    const std::size_t first = std::min(part * stretch, mix.size());
    const std::size_t end = std::min(first + stretch, mix.size());
    for (StereoBuffer* layer : layers) {
      const std::size_t last = std::min(end, layer->size());
      for (std::size_t k = first; k < last; ++k) mix[k] += (*layer)[k];
      if (first < last) player::detail::release_pages(std::span(*layer).subspan(first, last - first));
    }
    for (std::size_t k = first; k < end; ++k) mix[k] = render::soft_clip(mix[k]);
  });
}

std::size_t longest(const LayerBuffers& buffers) {
  std::size_t size = 0;
  for (const auto& buffer : buffers) size = std::max(size, buffer ? buffer->size() : 0);
  return size;
}

// The heard layers summed and clipped.
std::expected<StereoSamples, PlayerError> song_mix(const multisong::TrackSections& document, std::string_view song,
                                                   const std::optional<std::filesystem::path>& base_folder,
                                                   bool respect_mute_solo) {
  auto layers = mixed_layers(document, song, base_folder, respect_mute_solo);
  if (!layers) return std::unexpected(std::move(layers.error()));
  // The first heard layer becomes the mix (0 + x is x), so the sum needs no buffer
  // of its own.
  StereoSamples mix;
  const std::size_t size = longest(*layers);
  std::vector<StereoBuffer*> rest;
  for (std::optional<StereoBuffer>& buffer : *layers) {
    if (!buffer) continue;
    if (mix.empty() && !buffer->empty()) {
      mix = std::move(*buffer);
      buffer.reset();
    } else {
      rest.push_back(&*buffer);
    }
  }
  mix.resize(size, 0.0f);
  sum_into(mix, rest);
  return mix;
}

// Every layer as it sounds in the mix, all of the same length.
std::expected<std::vector<StereoSamples>, PlayerError> song_stems(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo) {
  auto layers = mixed_layers(document, song, base_folder, respect_mute_solo);
  if (!layers) return std::unexpected(std::move(layers.error()));
  const std::size_t size = longest(*layers);
  std::vector<StereoSamples> stems;
  stems.reserve(layers->size());
  for (std::optional<StereoBuffer>& buffer : *layers) {
    StereoSamples stem = buffer ? std::move(*buffer) : StereoSamples{};
    if (!stem.empty()) stem.resize(size, 0.0f);
    stems.push_back(std::move(stem));
  }
  return stems;
}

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

}  // namespace

std::expected<StereoSamples, PlayerError> render_song_stereo_with(const multisong::TrackSections& document,
                                                                  std::string_view song,
                                                                  const std::optional<std::filesystem::path>& base_folder,
                                                                  bool respect_mute_solo) {
  return memory_guarded([&] { return song_mix(document, song, base_folder, respect_mute_solo); });
}

std::expected<StereoSamples, PlayerError> render_song_stereo(const multisong::TrackSections& document,
                                                             std::string_view song,
                                                             const std::optional<std::filesystem::path>& base_folder) {
  return render_song_stereo_with(document, song, base_folder, true);
}

std::expected<std::vector<StereoSamples>, PlayerError> render_song_stems_with(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo) {
  return memory_guarded([&] { return song_stems(document, song, base_folder, respect_mute_solo); });
}

}  // namespace ostrel::track::song_export
