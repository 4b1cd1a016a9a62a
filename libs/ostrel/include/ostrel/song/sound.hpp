#pragma once
// A synthesised instrument of the # Sounds section: its partials, envelope,
// modulation, sample zones and singing voice.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"
#include "quillet/section.hpp"

namespace ostrel::song {

// One partial of a sound. A non-zero duty makes it a pulse of that width
// whatever the waveform.
struct Harmonic {
  std::string wave;  // a standard waveform name or the name of a # Waves item
  float multiplier = 1.0f;
  float weight = 0.0f;
  float duty = 0.0f;

  bool operator==(const Harmonic&) const = default;
};

// A low-frequency wobble of pitch (vibrato) or volume (tremolo).
struct Modulation {
  std::string shape;  // waveform that drives the wobble; empty means sine
  float rate = 0.0f;  // Hz
  float depth = 0.0f;

  bool operator==(const Modulation&) const = default;
};

struct EnvelopeStage {
  float seconds = 0.0f;
  CurveShape shape = CurveShape::ease();

  bool operator==(const EnvelopeStage&) const = default;
};

// Where a sample zone's recording comes from: a # Samples item or a file path.
struct SampleSource {
  enum class Kind { Named, File };

  Kind kind = Kind::Named;
  std::string value;  // the sample's name, or the file path

  static SampleSource named(std::string name) { return {Kind::Named, std::move(name)}; }
  static SampleSource file(std::string path) { return {Kind::File, std::move(path)}; }
  // A file source for a path given by the user; a path that a document cannot
  // hold is refused (`writable_file_path`).
  static std::expected<SampleSource, std::string> checked_file(std::string_view path);

  bool operator==(const SampleSource&) const = default;
};

// One recording of a sound with the pitch range it serves.
struct SampleZone {
  SampleSource source;
  float low = -std::numeric_limits<float>::infinity();
  float high = std::numeric_limits<float>::infinity();

  // True when the zone has no pitch range and so serves every pitch.
  bool covers_all() const;

  bool operator==(const SampleZone&) const = default;
};

enum class VoiceParam { FormantShift, Tilt, Breathiness, Vibrato };

struct VoiceOverride {
  VoiceParam param = VoiceParam::FormantShift;
  float value = 0.0f;

  bool operator==(const VoiceOverride&) const = default;
};

// The most singers a sound may stack: each sings the whole phrase, so a larger
// choir would take longer to sing than anyone waits.
inline constexpr std::uint64_t max_ensemble_singers = 64;

struct Sound {
  std::vector<Harmonic> harmonics;
  std::vector<SampleZone> sample_zones;
  std::string voice;  // singing-voice preset; empty for none
  std::vector<VoiceOverride> voice_overrides;
  std::uint64_t ensemble = 0;  // stacked singers; 0 is a single voice; at most `max_ensemble_singers`
  Arpeggio arpeggio;
  float distortion = 0.0f;
  float detune = 0.0f;      // random pitch spread per note, semitones
  float vol_jitter = 0.0f;  // random volume spread per note, fraction
  std::uint32_t steps = 0;  // stairs per waveform period; 0 is continuous
  EnvelopeStage attack;
  EnvelopeStage decay;
  EnvelopeStage release;
  float sustain = 1.0f;
  float noise = 0.0f;
  Modulation vibrato;  // depth in semitones
  Modulation tremolo;  // depth 0..1
  float slide_amount = 0.0f;
  float slide_time = 0.0f;     // seconds
  float filter_cutoff = 0.0f;  // 0 is no filter
  float filter_env = 0.0f;
  EnvelopeStage filter_envelope;
  float duty_sweep = 0.0f;
  float volume = 1.0f;

  // The item of a # Sounds block (read and written in track/format/sounds).
  // Reads the body lines (numbered from 1, blank lines counted); the first
  // failing line ends the reading with a `Line` error at its block line,
  // handed on at that block line so that the section list moves it to the
  // document line.
  static std::expected<Sound, quillet::ParseError> parse(const quillet::TextLines& lines);
  // Appends the block body, every line ended by a line feed.
  void serialize(std::string& out) const;
  // Renames the waves of the harmonics and the named sample sources.
  void rename_references(const quillet::RenameMap& renames);

  // Presets the engine can fall back on; the editor does not offer them.
  static Sound bass_dirty();
  static Sound bass();
  static Sound guitar();
  static Sound chiptune();

  bool operator==(const Sound&) const = default;
};

}  // namespace ostrel::song
