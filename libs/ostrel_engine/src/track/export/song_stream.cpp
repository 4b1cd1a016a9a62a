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
#include "repeated_pass.hpp"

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

// Silence as a layer's stretch gives it: +0.0 times its gain, one stretch of each
// sign, shared by the layers.
struct Silence {
  std::vector<float> positive;
  std::vector<float> negative;

  explicit Silence(std::uint64_t frames)
      : positive(2 * static_cast<std::size_t>(frames), 0.0f), negative(2 * static_cast<std::size_t>(frames), -0.0f) {}

  std::span<const float> of(float gain, std::uint64_t frames) const {
    return std::span(std::signbit(gain) ? negative : positive).first(2 * static_cast<std::size_t>(frames));
  }
  bool holds(std::span<const float> samples) const {
    return samples.data() == positive.data() || samples.data() == negative.data();
  }
};

// A layer's part of one stretch: its samples, or silence of that many frames.
struct Part {
  render::StereoBuffer samples;
  std::uint64_t frames = 0;
  bool silent = false;
};

// One heard layer on its way into the mix.
struct SongLayer {
  render::LayerStream stream;
  std::optional<Repeat> repeat;
  std::optional<RepeatedPass> repeats;
  std::optional<player::effects::EffectChain> lowpass;
  // Whether anything has gone through the lowpass: its state may sound on after.
  bool lowpass_heard = false;
  float gain = 1.0f;
  std::uint64_t position = 0;
  // The stretches rendered and not yet given back, each in its slot.
  std::vector<Part> out;

  std::uint64_t frames() const { return repeat ? repeat->length : stream.frames(); }

  // The layer's part of the next stretch of the song, cut at the layer's end.
  void render_stretch(std::size_t slot, std::uint64_t stretch_frames) {
    const std::uint64_t count = std::min(stretch_frames, frames() - std::min(frames(), position));
    Part& part = out[slot];
    part.frames = count;
    part.silent = is_silent(count);
    if (part.silent) {
      // Nothing kept for a layer while it rests: what is held follows what sounds.
      part.samples = render::StereoBuffer();
      skip_silence(count);
      position += count;
      return;
    }
    part.samples.resize(2 * static_cast<std::size_t>(count));
    const std::span<float> all(part.samples);
    const std::uint64_t done = first_pass(all);
    if (repeats) repeats->render(all.subspan(2 * static_cast<std::size_t>(done)), position + done);
    if (lowpass) {
      lowpass->run(all);
      lowpass_heard = true;
    }
    for (float& sample : all) sample *= gain;
    position += count;
  }

 private:
  // The whole part lies in the stream's first pass, which is silent there, with no
  // lowpass still ringing.
  bool is_silent(std::uint64_t count) const {
    return !lowpass_heard && stream.position() + count <= stream.frames() && stream.silent_frames(count) == count;
  }

  // Skips `count` silent frames of the first pass, handing a copy of the stream to
  // the repeats if it passes where they start.
  void skip_silence(std::uint64_t count) {
    if (repeats && !repeats->has_start() && stream.position() <= repeats->start_frame() &&
        repeats->start_frame() < stream.position() + count) {
      const std::uint64_t before = repeats->start_frame() - stream.position();
      stream.skip_silence(before);
      repeats->set_start(stream.fork());
      count -= before;
    }
    stream.skip_silence(count);
  }

  // Renders what the stream still gives of `out`, handing a copy of it to the
  // repeats where they start; returns the frames rendered.
  std::uint64_t first_pass(std::span<float> out) {
    std::uint64_t done = 0;
    while (2 * done < out.size() && stream.position() < stream.frames()) {
      std::uint64_t count = out.size() / 2 - done;
      if (repeats && !repeats->has_start()) {
        if (stream.position() == repeats->start_frame()) repeats->set_start(stream.fork());
        if (stream.position() < repeats->start_frame()) {
          count = std::min(count, repeats->start_frame() - stream.position());
        }
      }
      done += stream.render_next(out.subspan(2 * static_cast<std::size_t>(done), 2 * static_cast<std::size_t>(count)));
    }
    return done;
  }
};

// The most slots of each layer that what the stretches may hold at once allows.
std::size_t deepest_for(std::size_t layers, std::size_t looping, std::uint64_t stretch_frames) {
  const std::size_t parts = SongStream::held_bytes / (2 * sizeof(float) * static_cast<std::size_t>(stretch_frames));
  if (layers == 0 || parts <= looping) return 0;
  return (parts - looping) / layers;
}

// Layers share the render threads' turns in lanes of a few, so that a song of
// thousands of layers is handed over in as many pieces as a song of a hundred.
constexpr std::size_t most_lanes = 64;

}  // namespace

std::uint64_t SongStream::stretch_frames_for(std::size_t layers, std::size_t looping) {
  // Each layer holds a part per slot; a looping one may keep its pass as long.
  const std::size_t parts = layers * RenderAhead::least_depth + looping;
  std::uint64_t frames = longest_stretch;
  while (frames > shortest_stretch && parts * 2 * sizeof(float) * frames > held_bytes) frames /= 2;
  return frames;
}

struct SongStream::State {
  std::shared_ptr<const player::bank::DocumentBank> bank;
  // One per song layer; none for a layer left out. Only the render threads touch
  // them, but for the slot of the stretch the caller holds.
  std::vector<std::optional<SongLayer>> layers;
  // Each layer's frames, fixed once opened, for the caller to read while the
  // layers render.
  std::vector<std::uint64_t> layer_frames;
  // The layers each lane renders: lane i those from lane_starts[i] to lane_starts[i + 1].
  std::vector<std::size_t> lane_starts;
  std::uint64_t frames = 0;
  std::uint64_t stretch_frames = longest_stretch;
  // Each layer's slots: the stretch the caller holds and those rendered ahead.
  std::size_t depth = RenderAhead::least_depth;
  std::optional<Silence> silence;
  // The parts of the stretch taken that sound, for the caller's mix.
  std::vector<std::span<const float>> heard_parts;
  std::uint64_t position = 0;  // where the stretch to take next begins
  std::size_t next_stretch = 0;
  // A layer that ran out of memory leaves its stream unfinished: no layer renders
  // on from there.
  std::atomic<bool> out_of_memory = false;
  // Last, so that its threads stop before the layers they render go.
  std::optional<RenderAhead> ahead;

  std::size_t stretches() const { return static_cast<std::size_t>((frames + stretch_frames - 1) / stretch_frames); }
  std::size_t held_slot() const { return (next_stretch - 1) % depth; }

  void split_into_lanes() {
    const std::size_t lanes = std::min(layers.size(), most_lanes);
    for (std::size_t lane = 0; lane <= lanes; ++lane) lane_starts.push_back(lane * layers.size() / std::max<std::size_t>(lanes, 1));
  }

  void render(std::size_t lane, std::size_t stretch) {
    for (std::size_t layer = lane_starts[lane]; layer < lane_starts[lane + 1]; ++layer) {
      if (!layers[layer] || out_of_memory) continue;
      try {
        layers[layer]->render_stretch(stretch % depth, stretch_frames);
      } catch (const std::bad_alloc&) {
        out_of_memory = true;
      } catch (const std::length_error&) {
        out_of_memory = true;
      }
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
                                                        bool respect_mute_solo, LayerRange rendered) {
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
    if (i < rendered.first || i >= rendered.last) return;
    if (respect_mute_solo && render::is_silenced(layer, song->layers)) return;
    opened[i] = render::LayerStream::open(layer, *bank, base_folder, song->tempo, song->params, false);
  });
  state->layers.resize(opened.size());
  state->layer_frames.resize(opened.size());
  for (std::size_t i = 0; i < opened.size(); ++i) {
    if (!opened[i]) continue;
    if (!*opened[i]) return std::unexpected(std::move(opened[i]->error()));
    const multisong::Layer& layer = *song->layers[i];
    SongLayer& heard = state->layers[i].emplace(SongLayer{std::move(**opened[i]), {}, {}, {}, false, 1.0f, 0, {}});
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
  const auto heard = std::ranges::count_if(state->layers, [](const auto& layer) { return layer.has_value(); });
  const auto looping = std::ranges::count_if(state->layers, [](const auto& layer) { return layer && layer->repeat; });
  state->stretch_frames = stretch_frames_for(static_cast<std::size_t>(heard), static_cast<std::size_t>(looping));
  state->silence.emplace(state->stretch_frames);
  for (auto& layer : state->layers) {
    if (layer && layer->repeat) {
      layer->repeats.emplace(layer->repeat->wrap, layer->stream.frames(), state->stretch_frames);
    }
  }
  state->split_into_lanes();
  State& running = *state;
  const std::size_t lanes = running.lane_starts.size() - 1;
  running.depth = RenderAhead::depth_for(
      lanes, lanes, deepest_for(static_cast<std::size_t>(heard), static_cast<std::size_t>(looping), running.stretch_frames));
  for (auto& layer : state->layers) {
    if (layer) layer->out.resize(running.depth);
  }
  state->ahead.emplace(lanes, running.stretches(), lanes, running.depth,
                       [&running](std::size_t lane, std::size_t stretch) { running.render(lane, stretch); });
  return SongStream(std::move(state));
}

std::uint64_t SongStream::frames() const { return state_->frames; }

std::uint64_t SongStream::stretch_frames() const { return state_->stretch_frames; }

std::size_t SongStream::layer_count() const { return state_->layers.size(); }

bool SongStream::sounds(std::size_t layer) const { return state_->layer_frames[layer] > 0; }

std::uint64_t SongStream::next() {
  State& state = *state_;
  if (state.position >= state.frames) return 0;
  const std::uint64_t count = std::min(state.stretch_frames, state.frames - state.position);
  state.ahead->take(state.next_stretch);
  if (state.out_of_memory) throw std::bad_alloc();
  ++state.next_stretch;
  state.position += count;
  return count;
}

std::span<const float> SongStream::stretch(std::size_t layer) const {
  const auto& heard = state_->layers[layer];
  if (!heard || state_->next_stretch == 0) return {};
  const Part& part = heard->out[state_->held_slot()];
  if (part.silent) return state_->silence->of(heard->gain, part.frames);
  return std::span(part.samples).first(2 * static_cast<std::size_t>(part.frames));
}

bool SongStream::holds_zeros(std::size_t layer) const {
  const auto& heard = state_->layers[layer];
  return heard && state_->next_stretch > 0 && heard->out[state_->held_slot()].silent && !std::signbit(heard->gain);
}

void SongStream::mix_into(std::vector<float>& mix) const {
  // The layers are summed from -0.0, which leaves the first one's samples as they
  // are. A silent part adds nothing to a sample, but that +0.0 turns a -0.0 sum
  // into +0.0: such parts, like the zeros past the first layer's end, only mark the
  // samples where that is done once the layers are summed.
  std::vector<std::span<const float>>& heard = state_->heard_parts;
  heard.clear();
  std::size_t plus_zero_to = 0;
  std::size_t first_end = mix.size();
  bool first = true;
  for (std::size_t i = 0; i < layer_count(); ++i) {
    if (!sounds(i)) continue;
    const std::span<const float> samples = stretch(i);
    if (first) first_end = samples.size();
    first = false;
    if (!state_->silence->holds(samples)) {
      heard.push_back(samples);
    } else if (!samples.empty() && !std::signbit(samples.front())) {
      plus_zero_to = std::max(plus_zero_to, samples.size());
    }
  }
  // A block of samples at a time, every layer added into it while it stays in the
  // first level of the cache, then clipped into the mix.
  constexpr std::size_t block = 512;
  std::array<float, block> sum;
  for (std::size_t at = 0; at < mix.size(); at += block) {
    const std::size_t count = std::min(block, mix.size() - at);
    std::fill_n(sum.begin(), count, -0.0f);
    for (const std::span<const float> samples : heard) {
      const std::size_t here = std::min(count, samples.size() - std::min(samples.size(), at));
      for (std::size_t k = 0; k < here; ++k) sum[k] += samples[at + k];
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t sample = at + k;
      mix[sample] = render::soft_clip(sample < plus_zero_to || sample >= first_end ? sum[k] + 0.0f : sum[k]);
    }
  }
}

}  // namespace ostrel::track::song_export::detail
