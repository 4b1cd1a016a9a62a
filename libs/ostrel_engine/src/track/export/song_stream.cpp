#include "song_stream.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <stdexcept>

#include "../player/parallel_rounds.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/render_time.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "render_ahead.hpp"

namespace ostrel::track::song_export::detail {
namespace {

namespace render = player::render;
namespace render_time = player::render_time;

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

float finite_or_one(float gain) { return std::isfinite(gain) ? gain : 1.0f; }

float layer_gain(const multisong::Layer& layer, const render::Params& params) {
  if (!layer.volume_param) return finite_or_one(layer.volume);
  const float gain = finite_or_one(render::param_value(params, layer.volume_param->param) * layer.volume_param->scale);
  return std::max(gain, 0.0f);
}

// How a looping layer goes on once through: from the wrap frame to its end, again
// and again, up to the song's length. A loop that ends before the wrap, or that
// the song does not outlast, plays once.
struct Repeat {
  std::uint64_t wrap = 0;
  std::uint64_t length = 0;  // the frames with the repeats
};

std::optional<Repeat> repeat_of(const multisong::Layer& layer, const song::Tempo& tempo, std::uint64_t once,
                                std::uint64_t song_frames) {
  const auto loop = render::loop_frames(layer, tempo);
  const auto wrap = loop_start_frame(layer, tempo);
  if (!loop || !*loop || !wrap) return std::nullopt;
  const std::uint64_t from = std::min(*wrap, once);
  if (2 * from + 1 >= 2 * once || song_frames <= once) return std::nullopt;
  return Repeat{from, song_frames};
}

// One heard layer on its way into the mix.
struct SongLayer {
  render::LayerStream stream;
  std::optional<Repeat> repeat;
  render::StereoBuffer once;  // a repeating layer's frames through once, kept for the repeats
  std::optional<player::effects::EffectChain> lowpass;
  float gain = 1.0f;
  std::uint64_t position = 0;
  // The stretches rendered and not yet given back, each in its slot.
  std::array<render::StereoBuffer, RenderAhead::depth> out;

  std::uint64_t frames() const { return repeat ? repeat->length : stream.frames(); }

  // The layer's part of the next stretch of the song, cut at the layer's end.
  void render_stretch(std::size_t slot) {
    const std::uint64_t count = std::min(SongStream::stretch_frames, frames() - std::min(frames(), position));
    render::StereoBuffer& samples = out[slot];
    samples.resize(2 * static_cast<std::size_t>(count));
    const std::span<float> all(samples);
    std::uint64_t done = 0;
    if (stream.position() < stream.frames()) {
      done = stream.render_next(all);
      if (repeat) once.insert(once.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(2 * done));
    }
    if (repeat) repeat_into(all.subspan(2 * static_cast<std::size_t>(done)), position + done);
    if (lowpass) lowpass->run(all);
    for (float& sample : samples) sample *= gain;
    position += count;
  }

  // The repeats' samples for the rest of the stretch, which begins at frame `from`.
  void repeat_into(std::span<float> rest, std::uint64_t from) {
    const std::size_t wrap = 2 * static_cast<std::size_t>(repeat->wrap);
    const std::size_t period = once.size() - wrap;
    std::size_t k = 2 * static_cast<std::size_t>(from);
    for (float& sample : rest) sample = once[wrap + (k++ - once.size()) % period];
  }
};

}  // namespace

struct SongStream::State {
  std::shared_ptr<const player::bank::DocumentBank> bank;
  // One per song layer; none for a layer left out. Only the render threads touch
  // them, but for the slot of the stretch the caller holds.
  std::vector<std::optional<SongLayer>> layers;
  // Each layer's frames, fixed once opened, for the caller to read while the
  // layers render.
  std::vector<std::uint64_t> layer_frames;
  std::uint64_t frames = 0;
  std::uint64_t position = 0;  // where the stretch to take next begins
  std::size_t next_stretch = 0;
  // A layer that ran out of memory leaves its stream unfinished: no layer renders
  // on from there.
  std::atomic<bool> out_of_memory = false;
  // Last, so that its threads stop before the layers they render go.
  std::optional<RenderAhead> ahead;

  std::size_t stretches() const { return static_cast<std::size_t>((frames + stretch_frames - 1) / stretch_frames); }
  std::size_t held_slot() const { return (next_stretch - 1) % RenderAhead::depth; }

  void render(std::size_t layer, std::size_t stretch) {
    if (!layers[layer] || out_of_memory) return;
    try {
      layers[layer]->render_stretch(stretch % RenderAhead::depth);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    } catch (const std::length_error&) {
      out_of_memory = true;
    }
  }
};

SongStream::SongStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
SongStream::SongStream(SongStream&&) noexcept = default;
SongStream& SongStream::operator=(SongStream&&) noexcept = default;
SongStream::~SongStream() = default;

std::expected<SongStream, PlayerError> SongStream::open(const multisong::TrackSections& document,
                                                        std::string_view name,
                                                        const std::optional<std::filesystem::path>& base_folder,
                                                        bool respect_mute_solo) {
  auto song = player::song_layers::resolve_song_layers(document, name);
  if (!song) return std::unexpected(std::move(song.error()));
  const float length = player::song_layers::song_length(document, *document.songs.get(name), song->layers);
  auto frames = song_frames(length, song->tempo, name);
  if (!frames) return std::unexpected(std::move(frames.error()));
  // The layer streams read the bank as they go, so it lives as long as they do.
  auto bank = std::make_shared<const player::bank::DocumentBank>(document);
  auto state = std::make_unique<State>();
  std::vector<std::optional<std::expected<render::LayerStream, PlayerError>>> opened(song->layers.size());
  player::detail::ParallelRounds(song->layers.size()).run(song->layers.size(), [&](std::size_t i) {
    const multisong::Layer& layer = *song->layers[i];
    if (respect_mute_solo && render::is_silenced(layer, song->layers)) return;
    opened[i] = render::LayerStream::open(layer, *bank, base_folder, song->tempo, song->params, false);
  });
  state->layers.resize(opened.size());
  state->layer_frames.resize(opened.size());
  for (std::size_t i = 0; i < opened.size(); ++i) {
    if (!opened[i]) continue;
    if (!*opened[i]) return std::unexpected(std::move(opened[i]->error()));
    const multisong::Layer& layer = *song->layers[i];
    SongLayer& heard = state->layers[i].emplace(SongLayer{std::move(**opened[i]), {}, {}, {}, 1.0f, 0, {}});
    heard.repeat = repeat_of(layer, song->tempo, heard.stream.frames(), *frames);
    if (layer.cutoff_param) {
      const float cutoff = layer.cutoff_param->cutoff_at(render::param_value(song->params, layer.cutoff_param->param));
      const song::Effect lowpass{song::Effect::Lowpass{cutoff}};
      heard.lowpass.emplace(std::span(&lowpass, 1), static_cast<float>(player::sample_rate), player::effects::Params{},
                            static_cast<std::size_t>(heard.frames()));
    }
    heard.gain = layer_gain(layer, song->params);
    state->layer_frames[i] = heard.frames();
    state->frames = std::max(state->frames, heard.frames());
  }
  state->bank = std::move(bank);
  State& rendered = *state;
  state->ahead.emplace(rendered.layers.size(), rendered.stretches(), rendered.layers.size(),
                       [&rendered](std::size_t layer, std::size_t stretch) { rendered.render(layer, stretch); });
  return SongStream(std::move(state));
}

std::uint64_t SongStream::frames() const { return state_->frames; }

std::size_t SongStream::layer_count() const { return state_->layers.size(); }

bool SongStream::sounds(std::size_t layer) const { return state_->layer_frames[layer] > 0; }

std::uint64_t SongStream::next() {
  State& state = *state_;
  if (state.position >= state.frames) return 0;
  const std::uint64_t count = std::min(stretch_frames, state.frames - state.position);
  state.ahead->take(state.next_stretch);
  if (state.out_of_memory) throw std::bad_alloc();
  ++state.next_stretch;
  state.position += count;
  return count;
}

std::span<const float> SongStream::stretch(std::size_t layer) const {
  const auto& heard = state_->layers[layer];
  if (!heard || state_->next_stretch == 0) return {};
  return heard->out[state_->held_slot()];
}

void SongStream::mix_into(std::vector<float>& mix) const {
  bool first = true;
  for (std::size_t i = 0; i < layer_count(); ++i) {
    if (!sounds(i)) continue;
    const std::span<const float> samples = stretch(i);
    if (first) {
      std::copy(samples.begin(), samples.end(), mix.begin());
      std::fill(mix.begin() + static_cast<std::ptrdiff_t>(samples.size()), mix.end(), 0.0f);
      first = false;
    } else {
      for (std::size_t k = 0; k < samples.size(); ++k) mix[k] += samples[k];
    }
  }
  for (float& sample : mix) sample = render::soft_clip(sample);
}

}  // namespace ostrel::track::song_export::detail
