// The C library's file system functions, counted on the calling thread and passed on
// to the library. The benchmark executable defines them, so every call from the
// program's code and from the C++ library reaches these first. Of the system headers
// that declare them only fcntl.h is included, whose open and openat are the same.

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>

#include "file_calls.hpp"

namespace {

thread_local long calls = 0;
std::atomic<long> calls_anywhere{0};

void count() {
  ++calls;
  calls_anywhere.fetch_add(1, std::memory_order_relaxed);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// One function of the C library, counted and passed on.
#define TAVRIN_COUNTED(result, name, parameters, arguments)     \
  extern "C" result name parameters {                           \
    count();                                                    \
    static const auto real = next<result(*) parameters>(#name); \
    return real arguments;                                      \
  }

// The mode that open and openat take only when they create a file.
unsigned mode_of(int flags, va_list rest) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, unsigned) : 0;
}

}  // namespace

struct stat;
struct statx;
struct __dirstream;
struct _IO_FILE;

TAVRIN_COUNTED(int, stat, (const char* path, struct stat* out), (path, out))
TAVRIN_COUNTED(int, lstat, (const char* path, struct stat* out), (path, out))
TAVRIN_COUNTED(int, fstatat, (int folder, const char* path, struct stat* out, int flags), (folder, path, out, flags))
TAVRIN_COUNTED(int, statx, (int folder, const char* path, int flags, unsigned mask, struct statx* out),
               (folder, path, flags, mask, out))
TAVRIN_COUNTED(int, access, (const char* path, int mode), (path, mode))
TAVRIN_COUNTED(_IO_FILE*, fopen, (const char* path, const char* mode), (path, mode))
TAVRIN_COUNTED(_IO_FILE*, fopen64, (const char* path, const char* mode), (path, mode))
TAVRIN_COUNTED(__dirstream*, opendir, (const char* path), (path))
TAVRIN_COUNTED(__dirstream*, fdopendir, (int folder), (folder))
TAVRIN_COUNTED(char*, getcwd, (char* buffer, unsigned long size), (buffer, size))
TAVRIN_COUNTED(char*, realpath, (const char* path, char* resolved), (path, resolved))
TAVRIN_COUNTED(long, readlink, (const char* path, char* buffer, unsigned long size), (path, buffer, size))

extern "C" int open(const char* path, int flags, ...) {
  count();
  va_list rest;
  va_start(rest, flags);
  const unsigned mode = mode_of(flags, rest);
  va_end(rest);
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
  count();
  va_list rest;
  va_start(rest, flags);
  const unsigned mode = mode_of(flags, rest);
  va_end(rest);
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(folder, path, flags, mode);
}

namespace bench {

long file_system_calls() { return calls; }
long file_system_calls_anywhere() { return calls_anywhere.load(std::memory_order_relaxed); }

}  // namespace bench
