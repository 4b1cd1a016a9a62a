/*
 * Colours packed at compile time into Dear ImGui's 32-bit format, ready to hand to its draw lists.
 * Each constant holds its own literal, so colours that match by value do not follow one another
 * when one is edited.
 */
#pragma once
// The fixed colours the sheet paints with, in one list so that they are chosen
// together: the canvas and its chrome, the grid and gutter, and the notes.

#include <imgui.h>

namespace tavrin::ui::sheet::palette {

// The canvas and its chrome.
inline constexpr ImU32 canvas_fill = IM_COL32(24, 24, 24, 255);
inline constexpr ImU32 gutter_fill = IM_COL32(18, 18, 18, 255);
// The RGB of loop_edge at alpha 50 of 255, about a fifth, so what was painted beneath still shows;
// the edge itself is opaque.
inline constexpr ImU32 loop_fill = IM_COL32(120, 200, 255, 50);
inline constexpr ImU32 loop_edge = IM_COL32(120, 200, 255, 255);
inline constexpr ImU32 empty_text = IM_COL32(110, 110, 110, 255);
inline constexpr ImU32 playhead = IM_COL32(255, 255, 255, 255);

// The ruler, grid, gutter, band labels, waveform and sample profile.
inline constexpr ImU32 ruler_background = IM_COL32(32, 32, 32, 255);
inline constexpr ImU32 ruler_line = IM_COL32(70, 70, 70, 255);
inline constexpr ImU32 bar_number = IM_COL32(150, 150, 150, 255);
inline constexpr ImU32 marker_colour = IM_COL32(230, 180, 90, 255);
// Slightly darker than canvas_fill, 20 against 24, while row_line at 34 is lighter than both.
inline constexpr ImU32 black_key_row = IM_COL32(20, 20, 20, 255);
inline constexpr ImU32 octave_row_line = IM_COL32(55, 55, 55, 255);
inline constexpr ImU32 row_line = IM_COL32(34, 34, 34, 255);
inline constexpr ImU32 shaded_bar = IM_COL32(28, 28, 28, 255);
inline constexpr ImU32 bar_line = IM_COL32(60, 60, 60, 255);
// Fainter than bar_line, 38 against 60 on a canvas of 24, so bars stand out over beats.
inline constexpr ImU32 beat_line = IM_COL32(38, 38, 38, 255);
inline constexpr ImU32 white_key = IM_COL32(200, 200, 200, 255);
inline constexpr ImU32 black_key = IM_COL32(30, 30, 30, 255);
inline constexpr ImU32 c_label = IM_COL32(10, 10, 10, 255);
inline constexpr ImU32 period_start_key = IM_COL32(210, 210, 210, 255);
inline constexpr ImU32 slot_key = IM_COL32(150, 150, 150, 255);
inline constexpr ImU32 outside_scale_key = IM_COL32(90, 90, 90, 255);
inline constexpr ImU32 tuning_label = IM_COL32(10, 10, 10, 255);
inline constexpr ImU32 band_outline_emphasised = IM_COL32(90, 90, 90, 255);
inline constexpr ImU32 band_outline_plain = IM_COL32(52, 52, 52, 255);
// The RGB of gutter_fill at alpha 220, so about 14 percent of what lies beneath shows through.
inline constexpr ImU32 name_plate = IM_COL32(18, 18, 18, 220);
inline constexpr ImU32 band_name_emphasised = IM_COL32(210, 210, 210, 255);
inline constexpr ImU32 band_name_plain = IM_COL32(110, 110, 110, 255);
inline constexpr ImU32 waveform_colour = IM_COL32(255, 255, 255, 200);
inline constexpr ImU32 profile_pitch_line = IM_COL32(255, 255, 255, 255);

// Notes.
inline constexpr ImU32 selection_halo = IM_COL32(255, 255, 255, 255);
// Grey and translucent: over canvas_fill it blends to about 109, from 160 * 160/255 + 24 * 95/255.
inline constexpr ImU32 hovered_motif_outline = IM_COL32(160, 160, 160, 160);
inline constexpr ImU32 note_edge = IM_COL32(12, 12, 12, 255);
inline constexpr ImU32 start_handle = IM_COL32(120, 200, 255, 255);
inline constexpr ImU32 end_handle = IM_COL32(255, 200, 120, 255);

}  // namespace tavrin::ui::sheet::palette
