#pragma once
// The sheet's painting operations: grid, ruler, markers, the piano or tuning gutter,
// band labels, ties of legato notes, the profile of a sampled note and a waveform.
// Each paints only what lies inside the painter's clip rectangle, so its work follows
// the screen and not the song (a note at beat 1e7 is a valid document), and changes
// no state.

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "brevik/rect.hpp"
#include "ostrel/song/scale.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/track/multisong/marker.hpp"
#include "tavrin/sample_profile.hpp"
#include "tavrin/ui/sheet/colours.hpp"
#include "tavrin/ui/sheet/geometry.hpp"
#include "tavrin/ui/sheet/ties.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet::draw {

ImU32 packed(Rgba colour);
// The painter's clip rectangle: what of the area is on screen.
brevik::Rect clip_of(const ImDrawList& painter);

void draw_ruler(ImDrawList& painter, const brevik::Rect& area, float top, double total, const SheetMapping& mapping,
                std::int32_t beats_per_bar);
void draw_markers(ImDrawList& painter, const brevik::Rect& area, float top,
                  std::span<const ostrel::track::multisong::Marker> markers, const SheetMapping& mapping, float left);
void draw_grid_rows(ImDrawList& painter, const brevik::Rect& area, std::pair<float, float> range,
                    const LayerBands& bands, std::size_t band);
void draw_grid_columns(ImDrawList& painter, const brevik::Rect& area, double total, const SheetMapping& mapping,
                       std::int32_t beats_per_bar);
void draw_pitch_gutter(ImDrawList& painter, const brevik::Rect& gutter, std::pair<float, float> range,
                       const LayerBands& bands, std::size_t band, const ostrel::song::Tuning* tuning,
                       const ostrel::song::Scale* scale);
void draw_band_label(ImDrawList& painter, const brevik::Rect& band, std::string_view name, bool emphasised);
// The ties of the layers the sheet shows, faint for layers outside the visible set.
void draw_phrase_ties(const App& app, ImDrawList& painter, const SheetMapping& mapping, TieCache& cache);
void draw_sample_profile(ImDrawList& painter, std::span<const ProfileFrame> frames, std::pair<float, float> xs,
                         float pitch, const LayerBands& bands, std::size_t band, float dy, Rgba colour,
                         float level_scale);
void draw_waveform(ImDrawList& painter, const brevik::Rect& area, std::span<const float> samples);

}  // namespace tavrin::ui::sheet::draw
