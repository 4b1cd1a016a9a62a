#include "tavrin/subtitles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ostrel/song/playable_tempo.hpp"
#include "ostrel/song/total_order.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "tamsel/saturate.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::subtitles {

namespace {

// The smallest span a tempo ramp may have: a shorter one would divide by zero.
constexpr float least_ramp_span = 1.1920929e-7f;
constexpr float least_cue_seconds = 0.1f;
constexpr float last_cue_beats = 2.0f;

std::string padded(std::uint64_t value, std::size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

ostrel::song::Tempo cue_tempo(const edit_song::Song& model) {
  const float span = model.length ? std::fmax(*model.length, least_ramp_span) : least_ramp_span;
  return ostrel::song::playable_tempo(model.bpm, model.tempo_ramp, span);
}

// Where the song stops playing, as the player measures it; none for a song with
// nothing in it, which has no end for a cue to run past.
std::optional<float> song_end(const edit_song::Song& model) {
  const std::optional<float> length = model.to_program(std::nullopt).song_length(model.song_name);
  if (!length || !(*length > 0.0f)) return std::nullopt;
  return length;
}

std::string raw_text(std::string_view text) { return std::string(text); }

// A WebVTT reader takes "<" for a tag and "&" for a character reference, and a
// line holding "-->" for the timing line of a new cue; escaping ">" too leaves no
// "-->" in any cue's text.
std::string webvtt_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

const CueForm subrip_form{"", ',', true, raw_text};
const CueForm webvtt_form{"WEBVTT\n\n", '.', false, webvtt_text};

}  // namespace

std::string time_code(float seconds, char separator) {
  const auto milliseconds = tamsel::saturate_cast<std::uint64_t>(std::round(seconds * 1000.0f));
  return padded(milliseconds / 3'600'000, 2) + ":" + padded(milliseconds / 60'000 % 60, 2) + ":" +
         padded(milliseconds / 1'000 % 60, 2) + separator + padded(milliseconds % 1'000, 3);
}

std::string subtitle_cues(const edit_song::Song& model, const CueForm& form) {
  std::vector<Subtitle> sorted = model.subtitles;
  ostrel::song::stable_sort_by_total_order(sorted, &Subtitle::beat);
  const ostrel::song::Tempo tempo = cue_tempo(model);
  const std::optional<float> end_of_song = song_end(model);
  std::string out(form.header);
  std::size_t number = 1;
  for (std::size_t index = 0; index < sorted.size(); ++index) {
    const Subtitle& subtitle = sorted[index];
    if (subtitle.text.empty()) continue;
    const float start = std::fmax(tempo.seconds_at(subtitle.beat), 0.0f);
    float end_beat = index + 1 < sorted.size() ? sorted[index + 1].beat : subtitle.beat + last_cue_beats;
    // No cue shows past the song's end: its text would hang over silence, or over
    // whatever plays next.
    if (end_of_song) end_beat = std::fmin(end_beat, *end_of_song);
    const float end = std::fmax(tempo.seconds_at(end_beat), start + least_cue_seconds);
    if (form.numbered) out += std::to_string(number) + "\n";
    out += time_code(start, form.separator) + " --> " + time_code(end, form.separator) + "\n" +
           form.cue_text(subtitle.text) + "\n\n";
    ++number;
  }
  return out;
}

std::string subtitles_srt(const edit_song::Song& model) { return subtitle_cues(model, subrip_form); }

std::string subtitles_vtt(const edit_song::Song& model) { return subtitle_cues(model, webvtt_form); }

std::optional<std::size_t> current_subtitle_index(std::span<const Subtitle> list, float beat) {
  std::optional<std::size_t> showing;
  for (std::size_t index = 0; index < list.size(); ++index) {
    if (ostrel::song::total_order_less(beat, list[index].beat)) continue;
    if (!showing || !ostrel::song::total_order_less(list[index].beat, list[*showing].beat)) showing = index;
  }
  return showing;
}

std::optional<std::string> current_subtitle(const edit_song::Song& model, float beat) {
  const std::optional<std::size_t> showing = current_subtitle_index(model.subtitles, beat);
  if (!showing) return std::nullopt;
  return model.subtitles[*showing].text;
}

void set_subtitles(App& app, std::span<const Subtitle> list) {
  app.model().subtitles.assign(list.begin(), list.end());
  app.reserialize();
}

}  // namespace tavrin::subtitles
