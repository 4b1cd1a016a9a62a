#pragma once
// The offline renderer: one layer of a song into one interleaved stereo buffer at
// 44100 frames per second, every note as a sample voice, a synthesised voice or
// both, sung notes as phrases of the formant singer, panned and then run through
// the layer's effects; every layer of a song at once, one thread each; and the
// soft clipper of summed output.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/player_error.hpp"

namespace ostrel::track::player::render {

// Interleaved stereo: left and right of frame n at 2n and 2n + 1.
using StereoBuffer = std::vector<float>;
// A song's param values by name.
using Params = std::map<std::string, float>;

// A param's value; 0 when it is missing or not a finite number.
float param_value(const Params& params, std::string_view name);

// The frames of a looping layer's loop under the tempo: none for a layer that does
// not loop (or whose loop length is not a number), 0 for a loop of no length, a
// loop past a slowing tempo's stop held there; a loop past the longest render fails.
std::expected<std::optional<std::uint64_t>, PlayerError> loop_frames(const multisong::Layer& layer,
                                                                     const song::Tempo& tempo);

// The layer's notes mixed at their start frames under the tempo, with the layer's
// pan (or pan 0 with `centre_pan`, for a mixer that pans by itself). A looping
// layer's buffer is exactly its loop long. Notes whose start the song never
// reaches (not a number, past a slowing tempo's stop) are left out; a layer
// that would run past the longest render fails, as does any name that cannot
// be resolved and any sample that cannot be read.
std::expected<StereoBuffer, PlayerError> render_layer(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                      const std::optional<std::filesystem::path>& base_folder,
                                                      const song::Tempo& tempo, bool centre_pan,
                                                      const Params& params);

// `render_layer`, then the layer's effects over the buffer with the same params;
// "unknown reverb '{}'" for a reverb preset the bank does not hold. A layer that
// does not loop lasts on past its music while its effects ring, until they have died
// away below -90 dBFS, 8 s at most (a longer tail fades out over its last second);
// a looping layer keeps its loop's length. Running out of memory is an error of
// this render.
std::expected<StereoBuffer, PlayerError> render_layer_buffer(const multisong::Layer& layer,
                                                             const bank::SoundBank& bank,
                                                             const std::optional<std::filesystem::path>& base_folder,
                                                             const song::Tempo& tempo, const Params& params,
                                                             bool centre_pan);

// A layer rendered from its start a stretch of frames at a time, with its effects,
// so that it can be heard or written while the rest is still to come: every frame
// is the one `render_layer_buffer` gives, to the bit, however the frames are
// asked for (in whole blocks). The layer, bank and base folder must outlive it. Its
// sung phrases are sung as it goes, each on a thread of its own from about 12 s
// before it begins, and let go once every stream of the layer has passed it.
class LayerStream {
 public:
  // Frames are asked for in multiples of this, except the last of the layer: the
  // effects work on blocks of it from the layer's start.
  static constexpr std::uint64_t block_frames = 256;

  // The errors are those of `render_layer_buffer`; everything that can fail is
  // tried here, so rendering cannot fail but for memory.
  static std::expected<LayerStream, PlayerError> open(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                      const std::optional<std::filesystem::path>& base_folder,
                                                      const song::Tempo& tempo, const Params& params,
                                                      bool centre_pan);
  LayerStream(LayerStream&&) noexcept;
  LayerStream& operator=(LayerStream&&) noexcept;
  ~LayerStream();

  // Another stream of the same layer, standing at `frame` (a multiple of
  // `block_frames`, or the layer's end): from there on it gives what the layer gives
  // from its start, to the bit for a layer without effects. The notes still sounding
  // there are rendered from their own start, unheard; a layer with effects renders a
  // lead-in before the frame as long as their tails, so that what it gives stays
  // within -60 dB of the whole render, or renders from its start when they are
  // longer than about 40 s. The streams of a layer share what was opened and are
  // rendered on one thread at a time. Throws std::bad_alloc when memory runs out.
  LayerStream from_frame(std::uint64_t frame) const;

  // The layer's length in frames: the length of `render_layer_buffer`'s buffer / 2.
  std::uint64_t frames() const;
  // The frames rendered so far.
  std::uint64_t position() const;
  // Overwrites `out` with the next out.size() / 2 frames (fewer when the layer ends
  // first) and returns how many it wrote. Throws std::bad_alloc when memory runs out.
  std::uint64_t render_next(std::span<float> out);

  // How many of the next frames, at most `most`, are certainly silence: every sample
  // +0.0, as `render_next` would write it. Whole blocks, but for a run that reaches
  // the layer's end. Outside its notes a layer without effects is silent; one with
  // effects only before its first note, its effects' state untouched till then.
  std::uint64_t silent_frames(std::uint64_t most) const;
  // Moves on by `count` frames that `silent_frames` found silent, as rendering them
  // would, without rendering them.
  void skip_silence(std::uint64_t count);

  // Another stream standing where this one stands, that goes on as this one would,
  // to the bit. Throws std::bad_alloc when memory runs out.
  LayerStream fork() const;

 private:
  struct State;
  explicit LayerStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Whether a layer is left out when mute and solo are honoured: it is muted, or
// another layer of the list is soloed and it is not.
bool is_silenced(const multisong::Layer& layer, std::span<const multisong::Layer* const> layers);

// Every layer with `render_layer_buffer`, each on its own thread, joined in layer
// order. One entry per layer in the same order: none for a layer left out by
// `respect_mute_solo`, else its buffer. The first error in layer order is the
// result; the other threads still finish first.
std::expected<std::vector<std::optional<StereoBuffer>>, PlayerError> render_layers_threaded(
    std::span<const multisong::Layer* const> layers, const bank::SoundBank& bank,
    const std::optional<std::filesystem::path>& base_folder, const song::Tempo& tempo, const Params& params,
    bool respect_mute_solo, bool centre_pan);

// x up to magnitude 0.8; above it 0.8 + w * tanh((|x| - 0.8) / w) with w = 0.2 in
// single precision, the sign kept, so the magnitude approaches 1. NaN stays NaN.
float soft_clip(float x);

}  // namespace ostrel::track::player::render
