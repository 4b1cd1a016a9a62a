/*
 * Turns layers and their rendered samples into the parts of a mixer, with volume, pan and cutoff
 * worked out from the song's parameters and the overrides. Owned buffers are first moved into
 * shared samples, then take the same path as samples already shared. Mixer layers, volumes, pans
 * and cutoffs grow together, so one index reads all four; the slots follow the input layers
 * instead and lead to that index.
 */
#include "ostrel/track/player/mixer_build.hpp"

#include <algorithm>

#include "ostrel/track/player/frames.hpp"

namespace ostrel::track::player::mixer_build {

SharedLayerSamples shared_samples(LayerBuffers buffers) {
  SharedLayerSamples samples;
  for (std::optional<std::vector<float>>& buffer : buffers) {
    // A missing buffer becomes a null entry, so the samples keep the same indices as the layers.
    samples.push_back(buffer ? std::make_shared<mixer::LayerSamples>(std::move(*buffer)) : nullptr);
  }
  return samples;
}

MixerBuild build_mixer_from(std::span<const multisong::Layer* const> layers, LayerBuffers buffers,
                            const song_player::ParamMap& song_params, const song::Tempo& tempo,
                            std::uint64_t start_frame, const song_player::ParamMap& overrides) {
  return build_mixer_from(layers, shared_samples(std::move(buffers)), song_params, tempo, start_frame, overrides);
}

MixerBuild build_mixer_from(std::span<const multisong::Layer* const> layers, SharedLayerSamples samples,
                            const song_player::ParamMap& song_params, const song::Tempo& tempo,
                            std::uint64_t start_frame, const song_player::ParamMap& overrides) {
  MixerBuild build;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // A layer not opened yet may turn out empty; it keeps its slot and stays silent.
    if (i >= samples.size() || !samples[i] || (samples[i]->is_open() && samples[i]->size() == 0)) {
      build.layer_slots.emplace_back(std::nullopt);
      continue;
    }
    const multisong::Layer& layer = *layers[i];
    // Taken before the layer is added, so it is the index that layer is about to get: if the
    // second of three layers is empty, the slots are 0, none, 1.
    build.layer_slots.emplace_back(build.mixer_layers.size());
    build.mixer_layers.emplace_back(std::move(samples[i]), loop_start_frame(layer, tempo), start_frame);
    build.volumes.push_back(layer.volume_param
                                ? song_player::eval_volume_binding(*layer.volume_param, overrides, song_params)
                                : layer.volume);
    build.pans.push_back(layer.pan_param ? song_player::eval_pan_binding(*layer.pan_param, overrides, song_params)
                                         : layer.pan);
    // A layer without a cutoff parameter still adds a 0, or later cutoffs would slip out of step
    // with their layers.
    build.cutoffs.push_back(
        layer.cutoff_param ? song_player::eval_cutoff_binding(*layer.cutoff_param, overrides, song_params) : 0.0f);
  }
  return build;
}

std::optional<std::uint64_t> loop_start_frame(const multisong::Layer& layer, const song::Tempo& tempo) {
  if (!layer.loop_length) return std::nullopt;
  return frame_of_beat(tempo, std::max(layer.loop_skip, 0.0f));
}

std::uint64_t frame_of_beat(const song::Tempo& tempo, float beat) {
  // A time before the start counts as 0, so it lands on the first frame.
  return frame_of(std::max(tempo.seconds_at(beat), 0.0f));
}

std::filesystem::path resolve_path(const std::optional<std::filesystem::path>& origin,
                                   const std::filesystem::path& path) {
  if (!origin || path.is_absolute()) return path;
  return *origin / path;
}

}  // namespace ostrel::track::player::mixer_build
