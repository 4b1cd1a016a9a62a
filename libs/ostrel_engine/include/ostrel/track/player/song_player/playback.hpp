#pragma once
// One playback of a song program: the song sounding now, what its jump-ats and end
// decisions have used up, and the random stream of its jump conditions.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/playback/source.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/song_player/bindings.hpp"

namespace ostrel::track::player::song_player {

// Where the random stream of every playback starts.
inline constexpr std::uint32_t initial_random_state = 0x2545F491;

// One step of the 32-bit xorshift generator; 0 stays 0.
constexpr std::uint32_t xorshift32(std::uint32_t state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A generator state as a draw from 0 up to 1 (states near 2^32 round to 1).
float unit_draw(std::uint32_t state);

struct Playback {
  std::string song;
  // One per jump-at of the song, set once it has been reached.
  std::vector<bool> fired;
  // The folder relative sample paths are resolved against.
  std::optional<std::filesystem::path> origin;
  // On the mixer clock; none for a song that loops inside its mixer, or once its end
  // has been settled.
  std::optional<playback::Duration> song_end;
  std::shared_ptr<const multisong::TrackDocument> document;
  // How often each song reached its end decision.
  std::map<std::string, std::uint32_t> plays;
  std::uint32_t rng = initial_random_state;

  // Whether the condition holds; a random condition takes the next draw.
  bool test_condition(const multisong::JumpCondition& condition, std::uint32_t plays_so_far, const ParamMap& first,
                      const ParamMap& second);
};

// The bpm a jump's target is entered at, from the tempo now playing: none to keep the
// target's own, the given bpm, or the carried factor times the tempo this song reaches
// at the end of its ramp.
std::optional<float> tempo_override(const multisong::JumpTempo& rule, const song::Tempo& current);

}  // namespace ostrel::track::player::song_player
