// The sound inspector over sampled zones: the frames while an hour of FLAC decodes
// for a zone's waveform (the slowest counted in processor time of the drawing thread
// and in wall time), then frames once it is cached; and a zone whose file fails,
// drawn for ten seconds of the editor's clock, with the calls to the file system
// made on any thread.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "brevik/panel.hpp"
#include "file_calls.hpp"
#include "headless_frames.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "thread_cpu.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t flac_rate = 8000;
constexpr std::uint32_t flac_block = 4096;

std::uint8_t crc8(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint8_t crc = 0;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

std::uint16_t crc16(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint16_t crc = 0;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    }
  }
  return crc;
}

// A frame number in the stream's UTF-8-like coding.
void put_frame_number(std::vector<std::uint8_t>& out, std::uint32_t number) {
  if (number < 0x80) {
    out.push_back(static_cast<std::uint8_t>(number));
    return;
  }
  int continuation = number < 0x800 ? 1 : number < 0x10000 ? 2 : 3;
  const std::array<std::uint8_t, 4> lead{0x00, 0xC0, 0xE0, 0xF0};
  out.push_back(static_cast<std::uint8_t>(lead[continuation] | (number >> (6 * continuation))));
  for (int shift = 6 * (continuation - 1); shift >= 0; shift -= 6) {
    out.push_back(static_cast<std::uint8_t>(0x80 | ((number >> shift) & 0x3F)));
  }
}

// One frame of mono 16-bit samples stored verbatim, of 4096 samples or, the last one, 1024.
void put_frame(std::vector<std::uint8_t>& out, std::uint32_t number, std::uint32_t first, std::uint32_t count) {
  const std::size_t start = out.size();
  out.insert(out.end(), {0xFF, 0xF8});
  out.push_back(static_cast<std::uint8_t>(((count == flac_block ? 12 : 10) << 4) | 4));  // 8 kHz
  out.push_back(0x08);  // mono, 16 bits
  put_frame_number(out, number);
  out.push_back(crc8(out, start));
  out.push_back(0x02);  // a verbatim subframe
  for (std::uint32_t i = first; i < first + count; ++i) {
    const auto value = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.05));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
  const std::uint16_t crc = crc16(out, start);
  out.push_back(static_cast<std::uint8_t>(crc >> 8));
  out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

// Exactly an hour of a quiet sine at 8 kHz, mono, 16 bits: 57.6 MB.
void write_hour_of_flac(const fs::path& file) {
  constexpr std::uint32_t total = 3600 * flac_rate;
  std::vector<std::uint8_t> out{'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 0x22};
  out.insert(out.end(), {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0});  // block sizes, frame sizes unknown
  const std::uint64_t packed = (std::uint64_t{flac_rate} << 44) | (std::uint64_t{15} << 36) | total;
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((packed >> shift) & 0xFF));
  out.insert(out.end(), 16, 0);  // no checksum
  std::uint32_t number = 0;
  for (std::uint32_t first = 0; first < total; first += flac_block) {
    put_frame(out, number++, first, std::min(flac_block, total - first));
  }
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                              static_cast<std::streamsize>(out.size()));
}

// An editor with a document of one sampled sound open from a scratch folder, the
// sound selected; the folder is removed at the end.
class ZonedSound {
 public:
  ZonedSound(const std::string& name, const std::string& zone_file)
      : folder_(fs::temp_directory_path() / ("tavrin-" + name + "-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "song.track") << "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\n"
                                             "zoned 0 0 1\n\n# Sounds\n\n## zoned\n@sample \""
                                          << zone_file << "\"\n";
    tavrin::io::load_path(app, folder_ / "song.track");
    app.selection = tavrin::Selection{tavrin::Selection::Sound{"zoned"}};
  }
  ~ZonedSound() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  ZonedSound(const ZonedSound&) = delete;
  ZonedSound& operator=(const ZonedSound&) = delete;

  const fs::path& folder() const { return folder_; }
  // One frame as the editor runs it: finished loads taken in, then the panel.
  void frame(bench::HeadlessFrames& frames) {
    app.poll_audio_loads();
    frames.draw({}, [&] {
      brevik::fill_window("inspector", [&](const brevik::Rect&) { tavrin::ui::inspector::sound::sound_inspector(app, "zoned"); });
    });
  }

  tavrin::App app{tavrin::App::Bare{}};

 private:
  fs::path folder_;
};

void SoundInspectorWhileAnHourOfFlacLoads(benchmark::State& state) {
  ZonedSound open("sound-flac-bench", "hour.flac");
  write_hour_of_flac(open.folder() / "hour.flac");
  bench::HeadlessFrames frames;
  bench::SlowestFrame slowest;
  const auto started = std::chrono::steady_clock::now();
  do {
    slowest.time([&] { open.frame(frames); });
  } while (open.app.audio_cache.empty() && open.app.audio_failures.empty() &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(120));
  const std::chrono::duration<double> loading = std::chrono::steady_clock::now() - started;
  if (open.app.audio_cache.empty()) {
    state.SkipWithError("the hour of FLAC was not decoded");
    return;
  }
  for (auto _ : state) open.frame(frames);
  state.counters["slowest_loading_frame_cpu_ms"] = slowest.cpu_ms;
  state.counters["slowest_loading_frame_wall_ms"] = slowest.wall_ms;
  state.counters["loading_frames"] = slowest.frames;
  state.counters["slowest_loading_frame"] = slowest.slowest_cpu_frame;
  state.counters["loading_s"] = loading.count();
  state.counters["decoded_s"] = open.app.audio_cache.begin()->second.duration;
}
BENCHMARK(SoundInspectorWhileAnHourOfFlacLoads)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Ten seconds of frames at 60 per second of the editor's clock over a zone whose
// file is no audio; the calls to the file system per second of that clock.
void SoundInspectorOverAFailingZone(benchmark::State& state) {
  ZonedSound open("sound-failing-bench", "broken.wav");
  std::ofstream(open.folder() / "broken.wav") << "not audio at all";
  tavrin::Instant now = tavrin::Clock::now();
  open.app.clock = [&] { return now; };
  bench::HeadlessFrames frames;
  double per_second = 0.0;
  for (auto _ : state) {
    const long before = bench::file_system_calls_anywhere();
    for (int frame = 0; frame < 600; ++frame) {
      now += std::chrono::microseconds(16667);
      open.frame(frames);
    }
    // The worker's last answer, with whatever calls it made.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    open.frame(frames);
    per_second = static_cast<double>(bench::file_system_calls_anywhere() - before) / 10.0;
  }
  state.counters["file_calls_per_second"] = per_second;
  state.counters["failed"] = static_cast<double>(open.app.audio_failures.size());
}
BENCHMARK(SoundInspectorOverAFailingZone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
