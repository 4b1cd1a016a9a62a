#include "held_phrases.hpp"

#include "../denormals.hpp"

namespace ostrel::track::player::render::detail {

// Sung where no thread can be started for it: on the stream's own, when it asks.
HeldPhrases::Singing::Singing(speech::PlannedPhrase planned)
    : sung_(std::async(std::launch::async | std::launch::deferred,
                       [planned = std::move(planned)] {
                         // As the whole render sings it.
                         const player::detail::ScopedDenormalFlush flush;
                         return planned.sing();
                       })
                .share()) {}

HeldPhrases::Held HeldPhrases::reach(const std::vector<SungPhrase>& phrases, std::size_t index) {
  if (Held held = held_[index].lock()) return held;
  Held singing = std::make_shared<const Singing>(phrases[index].planned);
  held_[index] = singing;
  return singing;
}

}  // namespace ostrel::track::player::render::detail
