// The export of the program from the command line, for timing it: `midi FILE
// [TRACKS BARS [band]]` writes the benchmark's MIDI song, or with `band` a General
// MIDI file of drums, chords and melodies (see eighth_note_midi.hpp); `export
// IN.mid OUT` imports it as File > Import MIDI does (a song file ending in
// ".track" is read as it is) and exports it as Export audio
// does (MP3 for a name ending in ".mp3", else WAV; a folder of stems with
// `stems IN.mid FOLDER`), then prints the seconds of audio, of the import and
// of the export's wall, the user and system seconds and the peak resident
// megabytes of the process; then, of the
// export alone, the processor seconds of all threads, of the calling thread (which
// mixes, encodes and writes, and renders while it waits), and how many cores were
// busy on average: the overlap of rendering with mixing and writing; and the
// seconds the calling thread and the others (the render threads) spent running,
// waiting for a core and blocked.

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "../eighth_note_midi.hpp"
#include "thread_times.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/midi/import.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/song_layers.hpp"

namespace {

namespace fs = std::filesystem;
namespace song_export = ostrel::track::song_export;
using ostrel::track::multisong::SongProgram;

int fail(const std::string& message) {
  std::fprintf(stderr, "export_song: %s\n", message.c_str());
  return 1;
}

int write_midi(const fs::path& path, int tracks, int bars, bool band) {
  const std::vector<std::uint8_t> bytes =
      band ? tavrin::bench::band_midi(tracks, bars) : tavrin::bench::eighth_note_midi(tracks, bars);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : fail("could not write " + path.string());
}

// A song file is read as it is; a MIDI file is imported.
std::expected<SongProgram, std::string> imported(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (path.extension() == ".track") {
    const std::string name = path.filename().string();
    auto program = SongProgram::from_sources(name, {{name, std::string(bytes.begin(), bytes.end())}});
    if (!program) return std::unexpected(program.error().message());
    return std::move(*program);
  }
  auto song = ostrel::track::midi::song_from_midi(bytes);
  if (!song) return std::unexpected(song.error().message());
  auto program = SongProgram::from_sources("import.track", {{"import.track", song->document.serialize()}});
  if (!program) return std::unexpected(program.error().message());
  return std::move(*program);
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

double process_cpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double thread_cpu() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double song_seconds(const SongProgram& program) {
  const auto& document = program.document.sections;
  auto layers = ostrel::track::player::song_layers::resolve_song_layers(document, program.entry);
  if (!layers) return 0.0;
  const float beats = ostrel::track::player::song_layers::song_length(document, *document.songs.get(program.entry),
                                                                      layers->layers);
  return layers->tempo.seconds_at(beats);
}

int export_song(std::string_view kind, const fs::path& midi, const fs::path& out) {
  const auto import_start = std::chrono::steady_clock::now();
  auto program = imported(midi);
  if (!program) return fail(program.error());
  const double import_wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - import_start).count();
  const auto& document = program->document.sections;
  const double cpu_before = process_cpu();
  const double caller_before = thread_cpu();
  tavrin::bench::ThreadTimesSampler threads;
  const auto start = std::chrono::steady_clock::now();
  std::expected<void, song_export::ExportError> exported;
  if (kind == "stems") {
    auto stems = song_export::export_stems(document, program->entry, std::nullopt, out);
    if (!stems) exported = std::unexpected(std::move(stems.error()));
  } else if (out.extension() == ".mp3") {
    exported = song_export::export_mp3(document, program->entry, std::nullopt, out);
  } else {
    exported = song_export::export_wav(document, program->entry, std::nullopt, out);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double caller_cpu = thread_cpu() - caller_before;
  const double export_cpu = process_cpu() - cpu_before;
  threads.stop();
  if (!exported) return fail(exported.error().message());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("audio %.3f import %.3f wall %.3f user %.3f system %.3f peak_mb %.1f export_cpu %.3f caller_cpu %.3f "
              "busy_cores %.2f\n",
              song_seconds(*program), import_wall, wall, seconds_of(usage.ru_utime), seconds_of(usage.ru_stime),
              static_cast<double>(usage.ru_maxrss) / 1024.0, export_cpu, caller_cpu, export_cpu / wall);
  std::printf("caller running %.3f queued %.3f blocked %.3f; render threads running %.3f queued %.3f blocked %.3f\n",
              threads.caller.running, threads.caller.queued, threads.caller.blocked, threads.others.running,
              threads.others.queued, threads.others.blocked);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "midi") {
    const int tracks = args.size() >= 4 ? std::atoi(argv[3]) : tavrin::bench::eighth_note_tracks;
    const int bars = args.size() >= 4 ? std::atoi(argv[4]) : tavrin::bench::eighth_note_bars;
    if (tracks < 1 || tracks > 65535 || bars < 1) return fail("tracks and bars must be positive");
    return write_midi(argv[2], tracks, bars, args.size() >= 5 && args[4] == "band");
  }
  if (args.size() == 3 && (args[0] == "export" || args[0] == "stems")) return export_song(args[0], argv[2], argv[3]);
  std::fprintf(stderr, "usage: export_song midi FILE [TRACKS BARS [band]] | export IN.mid OUT.wav|OUT.mp3 | stems IN.mid FOLDER\n");
  return 2;
}
