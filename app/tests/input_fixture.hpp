#pragma once
// An editor state for the live-input tests: a song with one layer and a plain sine
// sound, a sound system pulled by hand, a clock the test moves, and key events
// handed to the piano as a frame would.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <span>
#include <vector>

#include "ostrel/system.hpp"
#include "tavrin/app/app.hpp"
#include "uikit/frame_input.hpp"

namespace tavrin::test {

class LiveInputTest : public ::testing::Test {
 protected:
  App app{App::Bare{}};
  Instant now{};

  LiveInputTest() {
    app.clock = [this] { return now; };
    app.model().bpm = 120.0f;
    ostrel::song::Sound sine;
    sine.harmonics.push_back({"sine", 1.0f, 1.0f, 0.0f});
    app.model().sounds.emplace("beep", sine);
    app.model().own_sounds.insert("beep");
    ostrel::track::multisong::Layer layer;
    layer.name = "lead";
    app.model().layers.push_back(layer);
    app.chosen_sound = "beep";
  }

  void hear_sound() { app.audio = ostrel::system::SoundSystem::pulled_by_hand(); }

  // At 120 beats per minute a beat is half a second.
  void wait_beats(double beats) {
    now += std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(beats * 0.5));
  }

  void keys(std::vector<uikit::KeyEvent> events, bool text_focus = false) {
    uikit::FrameInput input;
    input.begin_frame();
    for (const auto& event : events) input.push_key(event);
    app.handle_piano_keys(input, text_focus);
  }

  static uikit::KeyEvent down(SDL_Scancode key) {
    uikit::KeyEvent event;
    event.scancode = key;
    return event;
  }

  static uikit::KeyEvent up(SDL_Scancode key) {
    uikit::KeyEvent event = down(key);
    event.pressed = false;
    return event;
  }

  // The left channel of the next frames of the bus, 48000 per second.
  std::vector<float> pull(std::size_t frames) {
    std::vector<float> stereo(frames * 2);
    app.audio->bus()->pull(stereo);
    std::vector<float> left(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) left[frame] = stereo[2 * frame];
    return left;
  }

  static float peak(std::span<const float> samples) {
    float highest = 0.0f;
    for (const float sample : samples) highest = std::fmax(highest, std::fabs(sample));
    return highest;
  }

  const ostrel::song::Note& lead_note(std::size_t index) { return app.model().layers.at(0).notes.at(index); }
};

}  // namespace tavrin::test
