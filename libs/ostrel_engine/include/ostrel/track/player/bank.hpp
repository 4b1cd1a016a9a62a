#pragma once
// Name lookups of the items a song needs, and the operations that turn those names
// into playable material: sounds with the built-in fallback for bare waveform names,
// wavetables of waves, one wavetable per harmonic, and whether a sound is sung.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/sample.hpp"
#include "ostrel/song/scale.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/synth/wavetable.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/reverb.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/player_error.hpp"

namespace ostrel::track::player::bank {

using synth::Wavetable;
// Every table made by the bank has this many entries.
using synth::table_size;

// The items of a song by exact name (bytes compared, case matters, nothing trimmed).
// Each lookup gives a read-only reference into the bank's source, or null when no
// item has that name.
class SoundBank {
 public:
  virtual ~SoundBank() = default;

  virtual const multisong::ReverbPreset* reverb_preset(std::string_view name) const = 0;
  // The points of the custom wave of that name.
  virtual const std::vector<song::WavePoint>* wave(std::string_view name) const = 0;
  virtual const multisong::Layer* layer(std::string_view name) const = 0;
  // The notes of the motif of that name.
  virtual const std::vector<song::Note>* motif(std::string_view name) const = 0;
  virtual const song::Scale* scale(std::string_view name) const = 0;
  virtual const song::Sound* sound(std::string_view name) const = 0;
  virtual const song::Sample* sample(std::string_view name) const = 0;
  virtual const song::Tuning* tuning(std::string_view name) const = 0;

 protected:
  SoundBank() = default;
  SoundBank(const SoundBank&) = default;
  SoundBank& operator=(const SoundBank&) = default;
};

// The bank over one resolved document (imports already merged): each lookup scans
// the matching section list in order and takes the first item of that name. It
// owns nothing; the document must outlive it. Only reads, so several threads may
// share one.
class DocumentBank final : public SoundBank {
 public:
  explicit DocumentBank(const multisong::TrackSections& document) : document_(&document) {}
  // A bank over a temporary would outlive its document.
  explicit DocumentBank(const multisong::TrackSections&&) = delete;

  const multisong::ReverbPreset* reverb_preset(std::string_view name) const override;
  const std::vector<song::WavePoint>* wave(std::string_view name) const override;
  const multisong::Layer* layer(std::string_view name) const override;
  const std::vector<song::Note>* motif(std::string_view name) const override;
  const song::Scale* scale(std::string_view name) const override;
  const song::Sound* sound(std::string_view name) const override;
  const song::Sample* sample(std::string_view name) const override;
  const song::Tuning* tuning(std::string_view name) const override;

 private:
  const multisong::TrackSections* document_;
};

// The bank's sound of that name, else the plain instrument of a standard waveform
// name, else "unknown sound '{}'".
std::expected<song::Sound, PlayerError> resolve_sound(const SoundBank& bank, std::string_view name);

// The bank's custom wave of that name sampled over one cycle (it may take a standard
// name and so replace that waveform), else the standard waveform of that name, else
// "unknown wave '{}'". Built anew on every call.
std::expected<Wavetable, PlayerError> resolve_table(const SoundBank& bank, std::string_view name);

// The table of a vibrato or tremolo shape; an empty shape name means "sine".
std::expected<Wavetable, PlayerError> resolve_lfo_table(const SoundBank& bank, std::string_view shape);

// One table per harmonic in order: the pulse of its duty when that is above 0 (its
// wave name is then not looked at), else the table of its wave. The first error is
// returned, never a part of the list.
std::expected<std::vector<Wavetable>, PlayerError> resolve_waves(const SoundBank& bank, const song::Sound& sound);

// n entries: +1 where i / n is below the duty, -1 elsewhere, so the high part comes
// first; a duty of 0 or less is all -1, of 1 or more all +1.
Wavetable pulse_table(float duty, std::size_t n);

// Whether the named sound sings: the bank's sound names a voice preset; a standard
// waveform name that the bank does not define is not sung; any other name is
// "unknown sound '{}'".
std::expected<bool, PlayerError> sound_is_voice(const SoundBank& bank, std::string_view name);

}  // namespace ostrel::track::player::bank
