#pragma once
// The current song's subtitles: replacing the list, the cues they make under the
// song's tempo in SubRip and WebVTT form, and the line showing at a beat.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/multisong/subtitle.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin {
class App;
}

namespace tavrin::subtitles {

using ostrel::track::multisong::Subtitle;

// "HH:MM:SS{separator}mmm"; hours take more digits past 99.
std::string time_code(float seconds, char separator);

// What sets one cue file form apart from the other.
struct CueForm {
  std::string_view header;
  char separator = ',';
  bool numbered = false;
  // A line's text as the form must write it.
  std::string (*cue_text)(std::string_view text) = nullptr;
};

// The cue text of the model's current song: the header, then per subtitle with
// text (in beat order) an optional number line, "{start} --> {end}" and its text,
// each block followed by an empty line. A cue ends where the next line starts,
// two beats after its own start after the last line, and never after the song's end.
std::string subtitle_cues(const edit_song::Song& model, const CueForm& form);
std::string subtitles_srt(const edit_song::Song& model);
// With "&", "<" and ">" in the lines' texts escaped as WebVTT wants them.
std::string subtitles_vtt(const edit_song::Song& model);

// The place in the list of the subtitle showing at the beat: the latest one starting
// at or before it (the later in the list among equal beats); none before the first.
std::optional<std::size_t> current_subtitle_index(std::span<const Subtitle> list, float beat);
// The text of that subtitle of the model's current song.
std::optional<std::string> current_subtitle(const edit_song::Song& model, float beat);

// Replaces the current song's subtitles with the list, in its order, and commits.
void set_subtitles(App& app, std::span<const Subtitle> list);

}  // namespace tavrin::subtitles
