#include "tavrin/subtitles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ostrel/song/playable_tempo.hpp"
#include "ostrel/song/total_order.hpp"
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

}  // namespace

std::string time_code(float seconds, char separator) {
  const auto milliseconds = tamsel::saturate_cast<std::uint64_t>(std::round(seconds * 1000.0f));
  return padded(milliseconds / 3'600'000, 2) + ":" + padded(milliseconds / 60'000 % 60, 2) + ":" +
         padded(milliseconds / 1'000 % 60, 2) + separator + padded(milliseconds % 1'000, 3);
}

std::string subtitle_cues(const edit_song::Song& model, std::string_view header, char separator, bool numbered) {
  std::vector<Subtitle> sorted = model.subtitles;
  ostrel::song::stable_sort_by_total_order(sorted, &Subtitle::beat);
  const ostrel::song::Tempo tempo = cue_tempo(model);
  std::string out(header);
  std::size_t number = 1;
  for (std::size_t index = 0; index < sorted.size(); ++index) {
    const Subtitle& subtitle = sorted[index];
    if (subtitle.text.empty()) continue;
    const float start = std::fmax(tempo.seconds_at(subtitle.beat), 0.0f);
    const float end_beat = index + 1 < sorted.size() ? sorted[index + 1].beat : subtitle.beat + last_cue_beats;
    const float end = std::fmax(tempo.seconds_at(end_beat), start + least_cue_seconds);
    if (numbered) out += std::to_string(number) + "\n";
    out += time_code(start, separator) + " --> " + time_code(end, separator) + "\n" + subtitle.text + "\n\n";
    ++number;
  }
  return out;
}

std::string subtitles_srt(const edit_song::Song& model) { return subtitle_cues(model, "", ',', true); }

std::string subtitles_vtt(const edit_song::Song& model) { return subtitle_cues(model, "WEBVTT\n\n", '.', false); }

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
