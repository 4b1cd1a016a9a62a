#pragma once
// Flushing denormal floats to zero while a render runs: decaying filters and
// reverb tails would otherwise spend most of their time on numbers too small to
// hear.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace ostrel::track::player::detail {

// Sets the flush-to-zero and denormals-are-zero bits of this thread's floating
// point control for its lifetime, and restores them after.
class ScopedDenormalFlush {
 public:
#if defined(__SSE__) || defined(__x86_64__)
  ScopedDenormalFlush() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | flush_bits); }
  ~ScopedDenormalFlush() { _mm_setcsr(saved_); }
#else
  ScopedDenormalFlush() = default;
#endif
  ScopedDenormalFlush(const ScopedDenormalFlush&) = delete;
  ScopedDenormalFlush& operator=(const ScopedDenormalFlush&) = delete;

 private:
#if defined(__SSE__) || defined(__x86_64__)
  // Flush to zero (bit 15) and denormals are zero (bit 6).
  static constexpr unsigned flush_bits = 0x8040u;
  unsigned saved_;
#endif
};

}  // namespace ostrel::track::player::detail
