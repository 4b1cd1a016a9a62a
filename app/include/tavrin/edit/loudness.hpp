#pragma once
// Volume sliders over 40 dB: the top is 0 dB (gain 1), the middle -20 dB, the
// bottom silence.

namespace tavrin::loudness {

// The gain of a slider position (clamped into 0 to 1); 0 is silence.
float gain_for_slider(float position);
// The slider position of a gain, 0 to 1: gains above 1 show at the top, those
// below -40 dB at the bottom.
float slider_for_gain(float gain);

}  // namespace tavrin::loudness
