#pragma once
// The note that places a new sample sound in the sheet: the sound new notes use, at
// pitch 0, on the focused layer (or the motif being edited), unless it would overlap
// a note of that sound and pitch.

#include <cstddef>
#include <optional>
#include <utility>

namespace tavrin {
class App;
}

namespace tavrin::io {

// The (row, note index) of the added note, which becomes the sheet's note
// selection, and the edit is committed; none when nothing was added (a placement is
// being edited, the motif is gone, or the note would overlap).
std::optional<std::pair<std::size_t, std::size_t>> add_sample_note(App& app, float start, float duration);

}  // namespace tavrin::io
