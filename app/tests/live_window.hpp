#pragma once
// What the window tests of live playback share: the sound and the stinger motif of
// their songs of short beeps, where the Live panel's controls stand in the default
// layout's window, and the check of a stinger fired from there.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "captured_sound.hpp"
#include "driven_window.hpp"

namespace tavrin::test {

// A plain sine "beep" for the songs' notes, and a motif "hit" of one short note of it
// to fire as a stinger.
inline constexpr std::string_view beep_and_hit = R"(# Sounds

## beep
sine 1

# Motifs

## hit
0 0 0.25
)";

// The Live tab of the right dock, and the stinger button of a song's one motif in its
// panel (a song without params or snapshots).
inline constexpr Point live_tab{1175, 210};
inline constexpr Point hit_stinger{1182, 510};

// A stinger fired by a click sounds on a bar line of the song that began at the
// frame `song_start`, to the millisecond: the first bar line after the mixer's beat
// when the click came, which lies between the sound written before the click and
// what the device held once it was made (up to a few buffers past what it had
// written).
inline void expect_on_the_bar_after_the_click(double stinger, double song_start, double bar, double written_before,
                                              double written_after) {
  constexpr double held_by_the_device = 2048.0;
  const double bar_line = song_start + std::round((stinger - song_start) / bar) * bar;
  EXPECT_NEAR(stinger, bar_line, bus_millisecond)
      << "the stinger came " << (stinger - bar_line) / bus_millisecond << " ms off its bar line";
  EXPECT_GT(bar_line, written_before) << "the stinger's bar line had passed when it was fired";
  EXPECT_LE(bar_line - bar, written_after + held_by_the_device) << "the stinger waited a bar too many";
}

}  // namespace tavrin::test
