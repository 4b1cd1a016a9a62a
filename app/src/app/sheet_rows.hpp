#pragma once
// The note lists a sheet row stands for: a layer of the current song, the motif
// being edited, or the motif that the placement being edited plays.

#include <cstddef>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::sheet_rows {

// The note of a layer row or the motif row; none for the placement row and for a
// note that does not exist.
ostrel::song::Note* own_note(App& app, std::size_t row, std::size_t note);
const ostrel::song::Note* own_note(const App& app, std::size_t row, std::size_t note);

// The placement being edited, when its layer and placement exist.
ostrel::song::MotifInstance* edited_placement(App& app);
const ostrel::song::MotifInstance* edited_placement(const App& app);

// The notes of the motif the placement being edited plays; none when it is gone.
const std::vector<ostrel::song::Note>* placement_notes(const App& app);

// The override of a note of the placement being edited (made when missing), when
// the placement's motif has that note.
std::optional<sheet_ops::InstanceEdit> placed_note_edit(App& app, std::size_t note);

}  // namespace tavrin::sheet_rows
