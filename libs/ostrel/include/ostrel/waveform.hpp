#pragma once
// Standard waveforms, wavetables of custom waves, the reading of point curves,
// the two-point ramps of glides and volume ramps, and the sound that a bare
// standard waveform name stands for. All arithmetic is in 32-bit floats so the
// tables and curve values are the same on every machine.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/sound.hpp"

namespace ostrel::waveform {

inline constexpr float pi = 3.1415927f;
inline constexpr float half_pi = 1.5707964f;
inline constexpr float two_pi = 6.2831855f;

// True for the six names that need no custom wave: sine, triangle,
// hard_square, saw, soft_square and hill (compared exactly).
bool is_standard_waveform(std::string_view name);

// The named standard waveform at the phase angle in radians; none for any other name.
std::optional<float> standard_waveform_at(std::string_view name, float angle);

// One period of the named standard waveform in n samples; none for any other name.
std::optional<std::vector<float>> standard_waveform(std::string_view name, std::size_t n);

// The eased fraction of a segment of the given shape at t in 0..1.
float eased(song::CurveShape shape, float t);

// A custom wave (points sorted by x within 0..1) at phase x, wrapping from the
// last point to the first one period later.
float sample_wave_at(std::span<const song::WavePoint> points, float x);

// One period of a custom wave in n samples; no points give an empty table.
std::vector<float> sample_wave(std::span<const song::WavePoint> points, std::size_t n);

// A note curve at position x, held flat before its first and after its last point.
float sample_envelope(std::span<const song::WavePoint> points, float x);

// A glide by `value` slots over the whole note; no points when the value is 0.
std::vector<song::WavePoint> ramp_curve(float value, bool eases_in, bool eases_out);

// A volume ramp from 1 to `value`; no points when the value is 1.
std::vector<song::WavePoint> volume_ramp(float value, bool eases_in, bool eases_out);

// The plain instrument that a bare standard waveform name stands for.
std::optional<song::Sound> default_instrument(std::string_view name);

// True when the text after the last '.' is wav, mp3, ogg or flac, in any ASCII case.
bool is_audio_filename(std::string_view name);

}  // namespace ostrel::waveform
