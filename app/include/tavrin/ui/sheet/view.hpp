#pragma once
// The sheet's view decisions, apart from drawing: fitting the song into the panel,
// zooming about an anchor, the size of the scrollable content, revealing a note and
// centring the playhead; with the song's length and the name of a frequency.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "tavrin/ui/sheet/bands.hpp"
#include "tavrin/ui/sheet/geometry.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

inline constexpr float fit_spare = 16.0f;
inline constexpr float reveal_margin = 24.0f;
// The content never grows past this width, whatever beat a note starts at: a float
// scroll offset stays exact to the pixel and the layout stays bounded.
inline constexpr float widest_content = 8'388'608.0f;

struct Zoom {
  float px_per_beat = 60.0f;
  float px_per_semitone = 8.0f;
};

// The zoom that fits the song into an area, or none while the area is too small.
std::optional<Zoom> fit_zoom(std::pair<float, float> available, float song_length, std::pair<float, float> range,
                             std::size_t band_count);

// The zoom keys' pending factor: in (1.25) and out (0.8), compounding.
float compounded_factor(std::optional<float> pending, float step);

struct ZoomedView {
  Zoom zoom;
  std::pair<float, float> scroll;
};
struct ZoomAnchor {
  std::pair<float, float> available_min;
  std::pair<float, float> available_max;
  std::optional<std::pair<float, float>> point;  // none: the centre
};
// The zoom by `factor`, clamped, with the scroll that keeps the content point under
// the anchor where it was.
ZoomedView zoom_about(const Zoom& old, float factor, const ZoomAnchor& anchor, std::pair<float, float> scroll,
                      float range_span, std::size_t band_count, bool stacked);

// Beats the content spans: the song and the cursor, at least 16, plus a panel's
// width (at least 8), bounded by `widest_content`.
double total_beats(float song_length, float cursor, float available_width, float px_per_beat);
std::pair<float, float> content_size(double total, float px_per_beat, const LayerBands& bands, bool lane);

struct RevealTarget {
  std::size_t band = 0;
  std::optional<std::pair<float, float>> beats;
  float pitch = 0.0f;
};
struct RevealView {
  float px_per_beat = 60.0f;
  float top = 0.0f;  // highest pitch of the range
  LayerBands bands;
  std::pair<float, float> viewport;  // width, height
  bool centring = false;
};
// The scroll that shows the target with a margin; none when it is in view already.
std::optional<std::pair<float, float>> reveal_scroll(const RevealTarget& target, const RevealView& view,
                                                     std::pair<float, float> scroll);
float centred_scroll_x(float cursor, float px_per_beat, float viewport_width);

// The latest end of anything the subject plays, at least 4 beats; ends that are no
// finite number are left out.
float song_length(const App& app);

// "A4" for 440 Hz; "-" for 0 Hz and below.
std::string note_name(float frequency);

}  // namespace tavrin::ui::sheet
