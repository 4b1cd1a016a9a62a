#pragma once
// A song whose layers are streamed, with what they are rendered from: its render
// thread fills a fresh set of lanes for each mixer that plays it, so the song
// playing serves a new start of itself (a seek, a jump into itself) at once. The
// render stops once the player lets go of the song.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"
#include "streamed_song.hpp"

namespace ostrel::track::player::song_player {

// How the render's thread ended, when it ended with an error.
struct StreamFailure {
  // Written before `failed` is set.
  std::optional<PlayerError> error;
  std::atomic<bool> failed = false;
};

struct OpenedSong {
  std::shared_ptr<const multisong::TrackDocument> document;
  std::optional<std::filesystem::path> origin;
  std::string song;
  song::Tempo tempo;
  ParamMap params;
  std::shared_ptr<StreamedSong> streamed;
  std::shared_ptr<StreamFailure> failure = std::make_shared<StreamFailure>();

  OpenedSong() = default;
  OpenedSong(const OpenedSong&) = delete;
  OpenedSong& operator=(const OpenedSong&) = delete;
  ~OpenedSong() {
    if (streamed) streamed->stop();
  }

  bool has_failed() const { return failure->failed.load(std::memory_order_acquire); }
  const PlayerError& error() const { return *failure->error; }
  // Whether its layers, being rendered, serve a song rendered from these.
  bool serves(const std::shared_ptr<const multisong::TrackDocument>& other_document,
              const std::optional<std::filesystem::path>& other_origin, const std::string& other_song,
              const song::Tempo& other_tempo, const ParamMap& other_params) const {
    const bool same_document = document == other_document || document->sections == other_document->sections;
    return song == other_song && tempo == other_tempo && params == other_params && origin == other_origin &&
           same_document && !streamed->stopping() && !has_failed();
  }
};

}  // namespace ostrel::track::player::song_player
