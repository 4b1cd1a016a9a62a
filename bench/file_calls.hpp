#pragma once
// How many calls into the C library's file system functions (stat and its kin,
// open, fopen, directory listings, getcwd, realpath, readlink, access) the program
// has made: the benchmarks of code that must not touch the disk on the frame read
// the counts before and after.

namespace bench {

// On the calling thread.
long file_system_calls();
// On every thread.
long file_system_calls_anywhere();

}  // namespace bench
