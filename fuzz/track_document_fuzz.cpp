// libFuzzer target: any bytes through the whole track document reader. A text
// that reads must be written to a text that reads back to the same values and
// writes the same text again; anything else aborts with what went wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "track_round_trip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = ostrel::testing::read_track(text);
  if (!document) {
    if (document.error().message().empty()) std::abort();
    return 0;
  }
  const auto fault = ostrel::testing::rewrite_fault(*document);
  if (fault) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
