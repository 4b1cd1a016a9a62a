/*
 * Adds the clip that one line describes to the end of the layer's notes, motifs or subtracks,
 * chosen by the line's first word, and returns its kind so that the caller knows what a following
 * indented line applies to.
 */
#include "ostrel/track/multisong/layer_clips.hpp"

#include <utility>
#include <variant>
#include <vector>

namespace ostrel::track::multisong {

namespace {

using format::clips::ClipKind;

template <class Clip>
ClipKind append(std::vector<Clip>& clips, Clip clip, ClipKind kind) {
  clips.push_back(std::move(clip));
  return kind;
}

}  // namespace

std::expected<ClipKind, format::ParseError> add_clip_line(Layer& layer, tamsel::TextPool& sounds,
                                                          std::string_view line_text, std::size_t line) {
  // A note, by far the most common line, is read straight into its place in the list.
  format::WordStream words(line_text);
  if (const auto sound = words.next(); sound && !format::clips::is_placement_keyword(*sound)) {
    song::Note& note = layer.notes.emplace_back();
    if (auto read = format::clips::read_note_line(note, *sound, sounds, words, line); !read) {
      // The place was made before the line was read, so a failed read must give it back or a
      // partly filled note would stay in the layer.
      layer.notes.edit().pop_back();
      return std::unexpected(read.error());
    }
    return ClipKind::Note;
  }
  // Starts again from the full text, because `words` has already lost its first word.
  auto clip = format::clips::parse_track_line(line_text, line);
  if (!clip) return std::unexpected(clip.error());
  if (auto* motif = std::get_if<song::MotifInstance>(&*clip)) {
    return append(layer.motifs, std::move(*motif), ClipKind::Motif);
  }
  return append(layer.subtracks, std::get<song::SubtrackInstance>(std::move(*clip)), ClipKind::Subtrack);
}

}  // namespace ostrel::track::multisong
