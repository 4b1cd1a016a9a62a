#pragma once
// The sheet's vertical layout: one band of pitch rows, or one band per layer stacked
// top to bottom with a gap between them. Every band shows the same pitch range; the
// range is ±24 slots around A4 widened by whole octaves to hold every note.

#include <cstddef>
#include <utility>

namespace tavrin::edit_song {
struct Song;
}

namespace tavrin::ui::sheet {

// The gap between two stacked bands at a zoom.
float band_gap(float px_per_semitone);

struct LayerBands {
  std::size_t band_count = 1;
  float top = 0.0f;  // screen y of band 0's top
  float band_height = 0.0f;
  float highest_pitch = 0.0f;  // its row centre lies on the band's top edge
  float px_per_semitone = 8.0f;
  bool stacked = false;

  static LayerBands make(float top, std::pair<float, float> range, float px_per_semitone, std::size_t band_count,
                         bool stacked);

  float gap() const { return band_gap(px_per_semitone); }
  float stride() const { return band_height + gap(); }
  std::size_t band_of(std::size_t layer) const;
  float band_top(std::size_t band) const;
  float pitch_y(std::size_t band, float pitch) const;
  std::size_t band_at(float y) const;
  float pitch_at(float y) const;
  // The pitch at y read in the given band, even where y lies in another.
  float pitch_in_band(std::size_t band, float y) const;
  // The same content point in another layout: inside a band it keeps its pitch, in
  // the gap after a band its relative depth in the gap.
  float map_y(float y, const LayerBands& other) const;

  // Pixels per semitone that fit `count` bands of the range into `height`.
  static float semitone_height_to_fit(float height, std::pair<float, float> range, std::size_t count);
};

// The lowest and highest note pitch of the song's layers, of every motif and of
// every placed motif, starting from (0, 0); curves and subtracks do not count.
std::pair<float, float> pitch_range(const edit_song::Song& model);

// The range a fit of the sheet shows for a fold: at least -24 … +24, grown by whole
// octaves to hold it, but never past `farthest_displayed_pitch` either way, so that a
// note at pitch 1e6 cannot make a band millions of pixels high.
inline constexpr float farthest_displayed_pitch = 144.0f;
std::pair<float, float> fitted_range(std::pair<float, float> fold);

// The range the sheet lays out, to scroll to: the fitted range, reaching down by whole
// octaves to the lowest pitch a note is given, so that a bass line can be placed with
// the mouse. Only its bottom grows, so the rows of the fitted range keep their places.
std::pair<float, float> displayed_range(std::pair<float, float> fold);

}  // namespace tavrin::ui::sheet
