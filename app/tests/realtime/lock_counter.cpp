/*
 * Stands in front of the C library's locking functions: a call from this executable reaches the
 * wrapper of that name, which looks up the real function, counts the call if its thread is being
 * watched, and passes on the arguments and the result. Being watched is a depth kept for each
 * thread, while the count is a single atomic for the process, so one thread can read what another
 * has added. Reset the count before the watched work and read it afterwards.
 */
#include "lock_counter.hpp"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>

namespace tavrin::testing {

namespace {

std::atomic<std::size_t> locks{0};
thread_local int watch_depth = 0;  // constant-initialised: reading it takes no lock

void count() {
  if (watch_depth > 0) locks.fetch_add(1, std::memory_order_relaxed);
}

// The library's own function of that name, found on first use. A plain atomic
// rather than a guarded static: the guard itself could take a lock.
template <class Function>
Function next(std::atomic<Function>& found, const char* name) {
  Function function = found.load(std::memory_order_acquire);
  // Two threads may both find null and look the name up; they store the same address, so no lock
  // is needed.
  if (function == nullptr) {
    function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    found.store(function, std::memory_order_release);
  }
  return function;
}

}  // namespace

// A depth rather than a flag, so that an inner watch ending leaves the outer one counting.
WatchLocks::WatchLocks() { ++watch_depth; }
WatchLocks::~WatchLocks() { --watch_depth; }

std::size_t counted_locks() { return locks.load(); }
void reset_lock_count() { locks = 0; }

}  // namespace tavrin::testing

using tavrin::testing::count;
using tavrin::testing::next;

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static std::atomic<int (*)(pthread_mutex_t*)> found{nullptr};
  const auto real = next(found, "pthread_mutex_lock");
  count();
  return real(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static std::atomic<int (*)(pthread_mutex_t*)> found{nullptr};
  const auto real = next(found, "pthread_mutex_trylock");
  // Counted before the attempt, so a try that fails counts too.
  count();
  return real(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static std::atomic<int (*)(pthread_rwlock_t*)> found{nullptr};
  const auto real = next(found, "pthread_rwlock_rdlock");
  count();
  return real(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static std::atomic<int (*)(pthread_rwlock_t*)> found{nullptr};
  const auto real = next(found, "pthread_rwlock_wrlock");
  count();
  return real(lock);
}

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  static std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*)> found{nullptr};
  const auto real = next(found, "pthread_cond_wait");
  count();
  return real(condition, mutex);
}

int sem_wait(sem_t* semaphore) {
  static std::atomic<int (*)(sem_t*)> found{nullptr};
  const auto real = next(found, "sem_wait");
  count();
  return real(semaphore);
}

}  // extern "C"
