// The songs of a document: the current one unpacked into the model's fields, the
// others packed as records, and the moves between the two.

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {
namespace {

// Moves into the current song the first layer of each listed name, in the
// record's order; what no name takes stays behind in its order.
void take_layers(std::vector<multisong::Layer>& all, const std::vector<std::string>& names,
                 std::vector<multisong::Layer>& taken) {
  // Marks the layers already moved out, whose names can no longer be relied on; that is why the
  // mark is tested before the name. A name listed twice takes the next layer of that name, if
  // there is one.
  std::vector<bool> used(all.size(), false);
  for (const std::string& name : names) {
    for (std::size_t index = 0; index < all.size(); ++index) {
      if (used[index] || all[index].name != name) continue;
      used[index] = true;
      taken.push_back(std::move(all[index]));
      break;
    }
  }
  std::vector<multisong::Layer> rest;
  for (std::size_t index = 0; index < all.size(); ++index) {
    if (!used[index]) rest.push_back(std::move(all[index]));
  }
  all = std::move(rest);
}

void drop_jumps_to(std::vector<multisong::Jump>& jumps, std::vector<multisong::JumpAt>& jumps_at,
                   const std::string& target) {
  std::erase_if(jumps, [&](const multisong::Jump& jump) { return jump.target == target; });
  std::erase_if(jumps_at, [&](const multisong::JumpAt& jump) { return jump.jump.target == target; });
}

bool lists(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

}  // namespace

// Packs the current song's fields into a record, the reverse of the unpacking in switch_song.
// Layers go in by name only; their contents stay in the model's layer lists.
multisong::Song Song::active_document_song() const {
  multisong::Song record;
  record.bpm = bpm;
  record.ramp = tempo_ramp;
  record.tempo_param = tempo_param;
  record.beats_per_bar = signature.beats_per_bar;
  record.beat_unit = signature.beat_unit;
  record.seed = seed;
  record.params = params;
  record.length = length;
  for (const multisong::Layer& layer : layers) record.layers.push_back(layer.name);
  record.markers = markers;
  record.jumps = jumps;
  record.jumps_at = jumps_at;
  record.subtitles = subtitles;
  return record;
}

void Song::switch_song(const std::string& name) {
  // The current song or an unknown name leaves the model as it is.
  if (name == song_name) return;
  const auto found = other_songs.find(name);
  if (found == other_songs.end()) return;
  multisong::Song record = std::move(found->second);
  other_songs.erase(found);
  // The current song has to be packed while song_name and the fields still describe it, before the
  // lines below overwrite them.
  other_songs.insert_or_assign(song_name, active_document_song());
  song_name = name;

  // Pools every layer, those of the song being left first, then hands the record's own back. With
  // layers [kick, bass], other_layers [lead, pad] and a record naming [lead, kick], layers becomes
  // [lead, kick] and other_layers [bass, pad].
  std::vector<multisong::Layer> all = std::move(layers);
  std::ranges::move(other_layers, std::back_inserter(all));
  layers.clear();
  take_layers(all, record.layers, layers);
  other_layers = std::move(all);

  jumps = std::move(record.jumps);
  jumps_at = std::move(record.jumps_at);
  markers = std::move(record.markers);
  subtitles = std::move(record.subtitles);
  bpm = record.bpm;
  tempo_ramp = record.ramp;
  tempo_param = std::move(record.tempo_param);
  length = record.length;
  signature = {record.beats_per_bar, record.beat_unit};
  seed = record.seed;
  params = std::move(record.params);
}

void Song::add_song(const std::string& name) {
  // A name already in the order is neither reset nor switched to.
  if (lists(song_order, name)) return;
  other_songs.insert_or_assign(name, multisong::Song{});
  song_order.push_back(name);
  // The new record names no layers, so the switch moves all current layers to other_layers and
  // leaves the new song without any.
  switch_song(name);
}

void Song::remove_song(const std::string& name) {
  // The last remaining song cannot be removed.
  if (song_order.size() < 2 || !lists(song_order, name)) return;
  if (name == song_name) {
    // Removing the current song first switches to the first other song in the order. The switch
    // packs the removed song into other_songs, so the erase below has to come after it.
    const auto next = std::ranges::find_if(song_order, [&](const std::string& other) { return other != name; });
    if (next != song_order.end()) switch_song(*next);
  }
  std::erase(song_order, name);
  other_songs.erase(name);

  // Jumps to the removed song would have no target left, so they go from the current song and from
  // every packed one.
  drop_jumps_to(jumps, jumps_at, name);
  for (auto& [other_name, record] : other_songs) drop_jumps_to(record.jumps, record.jumps_at, name);

  // Keeps a packed layer only while some remaining record names it, so one shared by two songs
  // outlives the removal of either. This must follow the erase from other_songs, or the removed
  // song's own record would still hold its layers.
  std::unordered_set<std::string> played;
  for (const auto& [other_name, record] : other_songs) played.insert(record.layers.begin(), record.layers.end());
  std::erase_if(other_layers, [&](const multisong::Layer& layer) { return !played.contains(layer.name); });
}

// Gives a copy, looked up in the current song, then the packed ones, then the imported ones. An
// empty list means a song without jumps, nullopt an unknown name.
std::optional<std::vector<multisong::Jump>> Song::jumps_of(const std::string& name) const {
  if (name == song_name) return jumps;
  if (const auto found = other_songs.find(name); found != other_songs.end()) return found->second.jumps;
  if (const auto found = imported_songs.find(name); found != imported_songs.end()) return found->second.jumps;
  return std::nullopt;
}

std::vector<std::string> Song::imported_song_names() const {
  std::vector<std::string> names;
  for (const auto& [name, record] : imported_songs) names.push_back(name);
  return names;
}

std::vector<std::string> Song::subtrack_candidates(const std::string& layer) const {
  std::vector<const multisong::Layer*> all;
  all.reserve(layers.size() + other_layers.size());
  for (const multisong::Layer& each : layers) all.push_back(&each);
  for (const multisong::Layer& each : other_layers) all.push_back(&each);

  // Placed layer to the layers that place it: one search backwards from the given
  // layer finds every layer that holds it, however deep, which are the ones that
  // would make a cycle if placed inside it.
  std::unordered_map<std::string_view, std::vector<std::string_view>> hosts;
  for (const multisong::Layer* each : all) {
    // The views point at names inside the model's layers, which do not change during this call.
    for (const song::SubtrackInstance& instance : each->subtracks) hosts[instance.layer].push_back(each->name);
  }
  // Starting with the layer itself keeps it out of its own candidates. If A places B and B places
  // C, asking for C collects C, B and A, while asking for A collects only A and leaves B and C as
  // candidates.
  std::unordered_set<std::string_view> holding{layer};
  std::vector<std::string_view> pending{layer};
  while (!pending.empty()) {
    const std::string_view current = pending.back();
    pending.pop_back();
    const auto found = hosts.find(current);
    if (found == hosts.end()) continue;
    for (const std::string_view host : found->second) {
      // Only a newly found host is queued, so the search ends even if the layers already form a
      // cycle.
      if (holding.insert(host).second) pending.push_back(host);
    }
  }

  std::vector<std::string> candidates;
  for (const multisong::Layer* each : all) {
    if (!holding.contains(each->name)) candidates.push_back(each->name);
  }
  return candidates;
}

}  // namespace tavrin::edit_song
