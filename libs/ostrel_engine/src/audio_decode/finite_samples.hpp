#pragma once
// Samples of a float file that are no numbers: a NaN would spread through the
// rate conversion over everything after it, an infinity would sound at any gain.

#include <expected>

#include "ostrel/audio_decode.hpp"

struct AVFrame;

namespace ostrel::audio_decode {

// Replaces, in a decoded frame of float or double samples, each NaN by 0 and
// each infinity by full scale of its sign (1 or -1); a frame without such
// samples, or of integer samples, is left as it is.
std::expected<void, DecodeError> make_samples_finite(AVFrame& frame);

}  // namespace ostrel::audio_decode
