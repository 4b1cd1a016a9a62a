#pragma once
// Named beats of a song, and the positions at which a `@jump-at` is taken.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ostrel::track::multisong {

// Unique within a song; the name never reads as a number.
struct Marker {
  std::string name;
  float beat = 0.0f;

  bool operator==(const Marker&) const = default;
};

struct SongPosition {
  struct Beat {
    float beat = 0.0f;
    bool operator==(const Beat&) const = default;
  };
  struct Marker {
    std::string name;
    bool operator==(const Marker&) const = default;
  };

  std::variant<Beat, Marker> at;

  // A beat when the token reads as a number, else a marker of that name.
  static SongPosition from(std::string_view token);
  // The beat, or the marker's name.
  std::string text() const;
  // The beat of the first marker of that name; none when no marker has it.
  std::optional<float> beat_in(std::span<const multisong::Marker> markers) const;

  bool operator==(const SongPosition&) const = default;
};

}  // namespace ostrel::track::multisong
