/*
 * Lowers the calling thread's scheduling class and priority, and sizes the render to the usable
 * cores.
 */
#include "render_priority.hpp"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tamsel/in_parallel.hpp"

namespace ostrel::track::player::song_player {

void give_way_to_playback() {
  const auto thread = static_cast<id_t>(gettid());
  const sched_param batch{};
  (void)sched_setscheduler(0, SCHED_BATCH, &batch);
  // A nice value of -1 is valid, so only errno, cleared beforehand, tells it from a failure.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  (void)setpriority(PRIO_PROCESS, thread, std::min(nice + render_nice_step, 19));
}

std::size_t render_threads() { return std::max<std::size_t>(1, tamsel::usable_cores() - 1); }

}  // namespace ostrel::track::player::song_player
