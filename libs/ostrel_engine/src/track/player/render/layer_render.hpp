#pragma once
// The working state of one layer render and the voices of its notes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "../denormals.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/flatten.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/resample.hpp"
#include "ostrel/track/player/samples.hpp"
#include "ostrel/track/player/voices.hpp"
#include "ostrel/track/speech.hpp"

namespace ostrel::track::player::render::detail {

// a + b, or 2^64 - 1 when that does not fit.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// A sound as every note of it uses it, resolved once per render.
struct SoundMaterial {
  song::Sound sound;
  bool sings = false;
  // Built with the first synthesised note of the sound.
  synth::SharedWavetables tables;
  voices::LfoTables lfo;
};

// One mono voice of a note.
struct NoteSource {
  std::variant<resample::Resampled, synth::Voice> voice;

  // Output samples before it ends, at most 2^64 - 1.
  std::uint64_t length() const;
};

struct NotePlan {
  std::uint64_t start_frame = 0;
  std::vector<NoteSource> sources;  // the sample voice first

  // The frame after the last one any source reaches, at most 2^64 - 1.
  std::uint64_t end_frame() const;
};

struct LayerRender {
  const multisong::Layer& layer;
  const bank::SoundBank& bank;
  const std::optional<std::filesystem::path>& base_folder;
  song::Tempo tempo;
  Params params;
  std::optional<std::uint64_t> loop_frames;
  voices::PanGains gains;
  std::unordered_map<std::string, SoundMaterial> materials;
  samples::SampleCache samples;
  StereoBuffer buffer;

  // The sound of that name, resolved on first use: "unknown sound '{}'".
  std::expected<SoundMaterial*, PlayerError> material(const std::string& name);
  // The sound's wavetables and LFO tables, built on first use.
  std::expected<void, PlayerError> prepare_synth(SoundMaterial& material);
  // "layer '{name}' would last longer than ...".
  PlayerError too_long() const;
};

// The voices of a note that is not sung, or none when the song never reaches it.
std::expected<std::optional<NotePlan>, PlayerError> plan_note(LayerRender& render, const flatten::FlatNote& flat);

// Adds every source of the plan into the buffer, cut at `end_frame`.
void mix_plan(LayerRender& render, NotePlan& plan, std::uint64_t end_frame);

// A note that is not sung, with the frames its voices reach.
struct PlacedNote {
  std::size_t note = 0;  // in the layer's placed notes
  std::uint64_t start_frame = 0;
  std::uint64_t end_frame = 0;  // the frame after the last one
};

// The song is cut into stretches of this many frames, about 12 s, and each note
// belongs to the stretch it starts in. A note that ends within the stretch after
// its own shares no frame with the notes of the stretch after that, so every
// other stretch can be mixed at once. The length is fixed, not drawn from the
// number of cores, so a layer renders to the same samples on every machine.
inline constexpr std::uint64_t stretch_frames = std::uint64_t{1} << 19;

// Within one frame the notes add up in this order, which fixes its value to the
// bit: those of the even stretch of the frame's own and the one before it, then
// those of the odd one, each stretch's in flattening order; then the notes that
// reach past the stretch after their own, in flattening order.
struct Stretches {
  std::vector<std::vector<const PlacedNote*>> starting;  // by the stretch a note starts in
  std::vector<const PlacedNote*> spanning;               // reaching past the stretch after their own
};

// The notes heard within the layer's first `frames` frames, by stretch.
Stretches group_by_stretch(std::span<const PlacedNote> notes, std::uint64_t frames);

// Adds the notes into the render's buffer, which is sized to hold every frame of
// the layer, several stretches of the song at once. Throws std::bad_alloc when
// memory runs out.
void mix_placed_notes(LayerRender& render, const flatten::PlacedNotes& flat, std::span<const PlacedNote> notes);

// A sung phrase of the notes, laid out to be sung when it is mixed, with the frame
// it starts at.
struct SungPhrase {
  std::uint64_t start_frame = 0;
  speech::PlannedPhrase planned;

  // The frame after its last sample, at most 2^64 - 1.
  std::uint64_t end_frame() const { return saturating_add(start_frame, planned.samples()); }
};
// Fails as the phrases' singing would.
std::expected<std::vector<SungPhrase>, PlayerError> plan_sung_notes(LayerRender& render,
                                                                     const flatten::FlatNotes& sung);

// A layer made ready to mix: its notes flattened and measured, its sung phrases
// laid out, and the frames it lasts: its loop's, else as far as its notes and
// phrases reach, until the tail of its effects is added (`layer_effects`). The
// placed notes count in `notes`. The sung phrases are mixed after every other
// note.
struct PreparedLayer {
  std::unique_ptr<LayerRender> render;
  flatten::PlacedNotes notes;
  std::vector<PlacedNote> placed;
  std::vector<SungPhrase> phrases;
  std::uint64_t frames = 0;
};
std::expected<PreparedLayer, PlayerError> prepare_layer(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                        const std::optional<std::filesystem::path>& base_folder,
                                                        const song::Tempo& tempo, bool centre_pan,
                                                        const Params& params);

// The longest an effect tail rings on past a layer's music: 8 s. A tail that would
// ring longer (a feedback near 1) is cut there and fades out over its last second,
// so that it ends without a click.
inline constexpr std::uint64_t longest_tail_frames = 8 * std::uint64_t{sample_rate};
inline constexpr std::uint64_t tail_fade_frames = sample_rate;

// A layer's effects made ready to run over its frames, and the frames the layer
// lasts with them: a layer that does not loop rings on past its music until its
// effects have died away below -90 dBFS, a looping one keeps its loop's length.
struct LayerEffects {
  effects::EffectChain chain;
  std::uint64_t frames = 0;
  // Where a tail cut at its longest begins to fade out.
  std::optional<std::uint64_t> fade_from;

  // Fades the frames of `out`, which begin at `first_frame`, that lie in a cut tail.
  void fade(std::span<float> out, std::uint64_t first_frame) const;
};

// The prepared layer's effects resolved against its song and document: "unknown
// reverb '{}'" for a reverb preset the bank does not hold.
std::expected<LayerEffects, PlayerError> layer_effects(const PreparedLayer& prepared);

// Runs a render of the layer with denormals flushed; running out of memory fails
// the render instead of the program.
template <class Render>
auto guarded(const multisong::Layer& layer, Render render) -> decltype(render()) {
  try {
    const player::detail::ScopedDenormalFlush flush;
    return render();
  } catch (const std::bad_alloc&) {
    return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
  } catch (const std::length_error&) {
    return std::unexpected(PlayerError::RenderFailed{layer.name, "out of memory"});
  }
}

// Values that are not finite numbers count as 0, so none reaches a gain or filter.
Params finite_params(const Params& params);

}  // namespace ostrel::track::player::render::detail
