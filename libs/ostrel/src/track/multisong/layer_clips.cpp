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

std::expected<ClipKind, format::ParseError> add_clip_line(Layer& layer, std::string_view line_text,
                                                          std::size_t line) {
  auto clip = format::clips::parse_track_line(line_text, line);
  if (!clip) return std::unexpected(clip.error());
  if (auto* note = std::get_if<song::Note>(&*clip)) return append(layer.notes, std::move(*note), ClipKind::Note);
  if (auto* motif = std::get_if<song::MotifInstance>(&*clip)) {
    return append(layer.motifs, std::move(*motif), ClipKind::Motif);
  }
  return append(layer.subtracks, std::get<song::SubtrackInstance>(std::move(*clip)), ClipKind::Subtrack);
}

}  // namespace ostrel::track::multisong
