#pragma once
// Assembling a song's live mixer from its rendered layers: which layers sound, their
// buffers as mixer layers with their loops, and the starting volume, pan and cutoff of
// each; and the frames of the song's beats.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/song/tempo.hpp"
#include "ostrel/track/mixer/layer_samples.hpp"
#include "ostrel/track/mixer/mixer_layer.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"

namespace ostrel::track::player::mixer_build {

// One rendered layer: interleaved stereo at 44100 Hz, or none for a layer that
// rendered nothing.
using LayerBuffers = std::vector<std::optional<std::vector<float>>>;
// The same, each heard layer's samples whole or streamed to the mixer by a thread
// of the player's; null for a layer that renders nothing.
using SharedLayerSamples = std::vector<std::shared_ptr<mixer::LayerSamples>>;

// Buffers rendered whole as shared samples.
SharedLayerSamples shared_samples(LayerBuffers buffers);

struct MixerBuild {
  std::vector<mixer::MixerLayer> mixer_layers;
  // Per song layer, its index among the mixer layers; none for a layer without sound.
  std::vector<std::optional<std::size_t>> layer_slots;
  // Per mixer layer; a cutoff of 0 is no live lowpass.
  std::vector<float> volumes;
  std::vector<float> pans;
  std::vector<float> cutoffs;
};

// Layers and buffers pairwise, in song layer order, the buffers moved into the mixer
// layers; bound controls start from their params (the live values first).
MixerBuild build_mixer_from(std::span<const multisong::Layer* const> layers, LayerBuffers buffers,
                            const song_player::ParamMap& song_params, const song::Tempo& tempo,
                            std::uint64_t start_frame, const song_player::ParamMap& overrides);
MixerBuild build_mixer_from(std::span<const multisong::Layer* const> layers, SharedLayerSamples samples,
                            const song_player::ParamMap& song_params, const song::Tempo& tempo,
                            std::uint64_t start_frame, const song_player::ParamMap& overrides);

// The frame a looping layer wraps to when it runs out; none for one that plays once.
std::optional<std::uint64_t> loop_start_frame(const multisong::Layer& layer, const song::Tempo& tempo);

// The frame of a beat under the tempo: its seconds, at least 0, × 44100, saturated.
std::uint64_t frame_of_beat(const song::Tempo& tempo, float beat);

// A sample file as the renderer opens it: an absolute path, or any path when
// there is no origin folder, as it is; otherwise joined to the origin folder.
std::filesystem::path resolve_path(const std::optional<std::filesystem::path>& origin,
                                   const std::filesystem::path& path);

}  // namespace ostrel::track::player::mixer_build
