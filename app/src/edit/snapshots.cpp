/*
 * Gives a fade's progress, capped at 1; a length that is zero, negative or NaN counts as finished.
 */
#include "tavrin/edit/snapshots.hpp"

#include <algorithm>

namespace tavrin {

float ParamFade::progress(std::chrono::steady_clock::time_point now) const {
  if (!(seconds > 0.0f)) return 1.0f;
  const float elapsed = std::chrono::duration<float>(now - start).count();
  return std::min(elapsed / seconds, 1.0f);
}

}  // namespace tavrin
