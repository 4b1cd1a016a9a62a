#pragma once
// What the edits need of the transport: where playback is, and moving the play
// position as a seek does.

#include <optional>

#include "tavrin/app/app.hpp"

namespace tavrin::play_position {

// The beat playback is at; none while stopped.
std::optional<float> playing_beat(const App& app);
// The edit cursor and the play start move to the beat (at least 0).
void seek(App& app, float beat);

}  // namespace tavrin::play_position
