#pragma once
// The sung phrases of a layer as its streams hear them: each phrase is sung on a
// thread of its own once a stream comes within a stretch of it, so that a long
// phrase is ready when it begins, and let go with the last stream that still holds
// it, so that what is held follows what sounds. Streams standing in the same phrase
// share it.

#include <cstddef>
#include <future>
#include <memory>
#include <vector>

#include "layer_render.hpp"

namespace ostrel::track::player::render::detail {

class HeldPhrases {
 public:
  // One phrase being sung, or sung.
  class Singing {
   public:
    explicit Singing(speech::PlannedPhrase planned);
    // Waits for the singing; throws what it threw, std::bad_alloc when memory ran out.
    const std::vector<float>& samples() const { return sung_.get(); }

   private:
    std::shared_future<std::vector<float>> sung_;
  };
  using Held = std::shared_ptr<const Singing>;

  explicit HeldPhrases(std::size_t phrases) : held_(phrases) {}

  // The singing of `phrases[index]`, begun now unless a stream still holds it.
  Held reach(const std::vector<SungPhrase>& phrases, std::size_t index);

 private:
  std::vector<std::weak_ptr<const Singing>> held_;
};

}  // namespace ostrel::track::player::render::detail
