#pragma once
// The sung phrases of a layer as its streams hear them: each phrase is sung when a
// stream first reaches it and held while any stream still mixes it, so that what is
// held follows what sounds, and streams standing in the same phrase share it.

#include <cstddef>
#include <memory>
#include <vector>

#include "layer_render.hpp"

namespace ostrel::track::player::render::detail {

class HeldPhrases {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  explicit HeldPhrases(std::size_t phrases) : held_(phrases) {}

  // The samples of `phrases[index]`, sung now unless a stream still holds them.
  // Throws std::bad_alloc when memory runs out.
  Samples samples(const std::vector<SungPhrase>& phrases, std::size_t index) {
    if (Samples held = held_[index].lock()) return held;
    Samples sung = std::make_shared<const std::vector<float>>(phrases[index].planned.sing());
    held_[index] = sung;
    return sung;
  }

 private:
  std::vector<std::weak_ptr<const std::vector<float>>> held_;
};

}  // namespace ostrel::track::player::render::detail
