/*
 * Builds the stock sounds, each from a short table of partials that one helper turns into
 * harmonics, and makes file sample sources only from paths that pass the document check.
 */
#include "ostrel/song/sound.hpp"

#include <initializer_list>
#include <limits>

#include "ostrel/song/file_path.hpp"

namespace ostrel::song {

std::expected<SampleSource, std::string> SampleSource::checked_file(std::string_view path) {
  auto checked = writable_file_path(path);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return file(std::move(*checked));
}

namespace {

struct Partial {
  // Points at a string literal in the tables below, so it needs no owner.
  const char* wave;
  float multiplier;
  float weight;
};

// Keeps the partials in table order and their weights as given, without scaling them to a sum of
// 1: those of the guitar add up to 1.05.
Sound preset(std::initializer_list<Partial> partials, float distortion, float volume) {
  Sound sound;
  for (const Partial& partial : partials) {
    sound.harmonics.push_back(Harmonic{partial.wave, partial.multiplier, partial.weight, 0.0f});
  }
  sound.distortion = distortion;
  sound.volume = volume;
  return sound;
}

}  // namespace

bool SampleZone::covers_all() const {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // One finite bound is enough to make this false, and so is a NaN bound, which equals nothing.
  return low == -infinity && high == infinity;
}

Sound Sound::bass_dirty() {
  return preset({{"sine", 1.0f, 0.4f},
                 {"triangle", 1.0f, 0.2f},
                 {"soft_square", 1.0f, 0.1f},
                 {"triangle", 0.5f, 0.3f}},
                2.0f, 0.05f);
}

Sound Sound::bass() {
  return preset({{"sine", 1.0f, 0.5f}, {"triangle", 1.0f, 0.3f}, {"triangle", 0.5f, 0.2f}}, 0.0f,
                0.06f);
}

Sound Sound::guitar() {
  return preset({{"sine", 1.0f, 0.3f},
                 {"triangle", 1.0f, 0.3f},
                 {"soft_square", 1.0f, 0.2f},
                 {"sine", 2.0f, 0.15f},
                 {"sine", 1.5f, 0.1f}},
                3.0f, 0.05f);
}

Sound Sound::chiptune() {
  return preset({{"triangle", 1.0f, 0.6f},
                 {"soft_square", 1.0f, 0.2f},
                 {"sine", 2.0f, 0.1f},
                 {"triangle", 0.5f, 0.1f}},
                0.0f, 0.05f);
}

}  // namespace ostrel::song
