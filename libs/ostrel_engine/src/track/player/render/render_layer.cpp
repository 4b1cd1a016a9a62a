#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "layer_render.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render_time.hpp"

namespace ostrel::track::player::render {
namespace {

using detail::LayerRender;

const song::Tuning& default_tuning() {
  static const song::Tuning tuning = song::Tuning::default_tuning();
  return tuning;
}

float layer_pan(const multisong::Layer& layer, bool centre_pan, const Params& params) {
  if (centre_pan) return 0.0f;
  if (layer.pan_param) return layer.pan_param->pan_at(param_value(params, layer.pan_param->param));
  return layer.pan;
}

// The frames every note and phrase reaches: the loop's length for a looping layer,
// which cuts what sounds past it; else the latest end, which must stay within the
// longest render.
class Extent {
 public:
  Extent(const LayerRender& render) : render_(render) {}  // NOLINT: only built from a render

  std::expected<void, PlayerError> reach(std::uint64_t end_frame) {
    if (render_.loop_frames) return {};
    if (end_frame > render_time::max_render_frames) return std::unexpected(render_.too_long());
    frames_ = std::max(frames_, end_frame);
    return {};
  }
  std::uint64_t frames() const { return render_.loop_frames.value_or(frames_); }

 private:
  const LayerRender& render_;
  std::uint64_t frames_ = 0;
};

// The notes of a layer: those that are not sung with the frames they reach, and
// the sung ones, in flattening order.
struct MeasuredNotes {
  std::vector<detail::PlacedNote> placed;
  flatten::FlatNotes sung;
};

// Notes that are not sung, planned once to learn how far they reach, so that the
// buffer is sized once; the sung ones are set aside.
std::expected<MeasuredNotes, PlayerError> measure_notes(LayerRender& render, const flatten::PlacedNotes& notes,
                                                        Extent& extent) {
  MeasuredNotes measured;
  measured.placed.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    flatten::FlatNote flat = notes.note(i);
    auto material = render.material(flat.note.sound);
    if (!material) return std::unexpected(std::move(material.error()));
    if ((*material)->sings) {
      measured.sung.push_back(std::move(flat));
      continue;
    }
    auto plan = detail::plan_note(render, flat);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (!*plan) continue;
    const std::uint64_t end_frame = (*plan)->end_frame();
    if (auto reached = extent.reach(end_frame); !reached) return std::unexpected(std::move(reached.error()));
    measured.placed.push_back({i, (*plan)->start_frame, end_frame});
  }
  return measured;
}

// The layer's notes and sung phrases mixed into a buffer of the frames it lasts.
StereoBuffer mixed(detail::PreparedLayer& prepared) {
  LayerRender& render = *prepared.render;
  // Sized once, in ordinary pages: huge pages cost several times more system time
  // to clear here, the more so with many render threads on few cores.
  render.buffer.resize(2 * static_cast<std::size_t>(prepared.frames), 0.0f);
  detail::mix_placed_notes(render, prepared.notes, prepared.placed);
  // Sung one at a time, so that no more than one phrase is held beside the buffer.
  for (const detail::SungPhrase& phrase : prepared.phrases) {
    const std::vector<float> samples = phrase.planned.sing();
    voices::mix_mono_into_stereo(render.buffer, voices::SampleSpan{samples}, phrase.start_frame, render.gains,
                                 render.loop_frames);
  }
  return std::move(render.buffer);
}

}  // namespace

namespace detail {

Params finite_params(const Params& params) {
  Params copy = params;
  for (auto& [name, value] : copy) {
    if (!std::isfinite(value)) value = 0.0f;
  }
  return copy;
}

std::expected<PreparedLayer, PlayerError> prepare_layer(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                        const std::optional<std::filesystem::path>& base_folder,
                                                        const song::Tempo& tempo, bool centre_pan,
                                                        const Params& params) {
  PreparedLayer prepared;
  prepared.render = std::make_unique<LayerRender>(
      LayerRender{layer, bank, base_folder, tempo, finite_params(params), std::nullopt, {}, {}, {}, {}});
  LayerRender& render = *prepared.render;
  auto tuning = flatten::named_tuning(layer.tuning, bank);
  if (!tuning) return std::unexpected(std::move(tuning.error()));
  auto loop = loop_frames(layer, tempo);
  if (!loop) return std::unexpected(std::move(loop.error()));
  render.loop_frames = *loop;
  auto notes = flatten::place_layer_notes(layer, *tuning ? **tuning : default_tuning(), layer.root, bank);
  if (!notes) return std::unexpected(std::move(notes.error()));
  prepared.notes = std::move(*notes);
  render.gains = voices::pan_gains(layer_pan(layer, centre_pan, render.params));

  Extent extent(render);
  auto measured = measure_notes(render, prepared.notes, extent);
  if (!measured) return std::unexpected(std::move(measured.error()));
  auto phrases = plan_sung_notes(render, measured->sung);
  if (!phrases) return std::unexpected(std::move(phrases.error()));
  for (const SungPhrase& phrase : *phrases) {
    if (auto reached = extent.reach(phrase.end_frame()); !reached) {
      return std::unexpected(std::move(reached.error()));
    }
  }
  prepared.placed = std::move(measured->placed);
  prepared.phrases = std::move(*phrases);
  prepared.frames = extent.frames();
  return prepared;
}

}  // namespace detail

float param_value(const Params& params, std::string_view name) {
  const auto found = params.find(std::string(name));
  return found != params.end() && std::isfinite(found->second) ? found->second : 0.0f;
}

std::expected<std::optional<std::uint64_t>, PlayerError> loop_frames(const multisong::Layer& layer,
                                                                     const song::Tempo& tempo) {
  if (!layer.loop_length || std::isnan(*layer.loop_length)) return std::nullopt;
  if (*layer.loop_length <= 0.0f) return std::uint64_t{0};
  const auto seconds = render_time::end_seconds(tempo, *layer.loop_length);
  const std::uint64_t frames = seconds ? frame_of(*seconds) : std::numeric_limits<std::uint64_t>::max();
  if (frames > render_time::max_render_frames) {
    return std::unexpected(PlayerError::TooLong{"loop of layer '" + layer.name + "'"});
  }
  return frames;
}

std::expected<StereoBuffer, PlayerError> render_layer(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                      const std::optional<std::filesystem::path>& base_folder,
                                                      const song::Tempo& tempo, bool centre_pan,
                                                      const Params& params) {
  return detail::guarded(layer, [&]() -> std::expected<StereoBuffer, PlayerError> {
    auto prepared = detail::prepare_layer(layer, bank, base_folder, tempo, centre_pan, params);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    return mixed(*prepared);
  });
}

std::expected<StereoBuffer, PlayerError> render_layer_buffer(const multisong::Layer& layer,
                                                             const bank::SoundBank& bank,
                                                             const std::optional<std::filesystem::path>& base_folder,
                                                             const song::Tempo& tempo, const Params& params,
                                                             bool centre_pan) {
  return detail::guarded(layer, [&]() -> std::expected<StereoBuffer, PlayerError> {
    auto prepared = detail::prepare_layer(layer, bank, base_folder, tempo, centre_pan, params);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    auto effects = detail::layer_effects(*prepared);
    if (!effects) return std::unexpected(std::move(effects.error()));
    prepared->frames = effects->frames;
    StereoBuffer buffer = mixed(*prepared);
    effects->chain.run(buffer);
    effects->fade(buffer, 0);
    return buffer;
  });
}

}  // namespace ostrel::track::player::render
