#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "ostrel/track/midi/import.hpp"
#include "ostrel/track/midi/smf.hpp"
#include "smf_bytes.hpp"

namespace {

using tavrin::bench::Bytes;
using tavrin::bench::put_big_endian;
using tavrin::bench::put_chunk;
using tavrin::bench::put_variable_length;

// One track of about `size` bytes: a name, a program, and notes with running
// status, a pitch bend and a controller now and then, and a tempo change in
// track 0.
Bytes track_body(std::uint8_t track, std::size_t size) {
  const auto channel = static_cast<std::uint8_t>(track % 16);
  Bytes body = {0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', 'k', 0x00, static_cast<std::uint8_t>(0xC0 | channel),
                static_cast<std::uint8_t>(track * 7 % 128)};
  for (std::uint32_t note = 0; body.size() < size; ++note) {
    const auto key = static_cast<std::uint8_t>(36 + (note * 5 + track) % 48);
    put_variable_length(body, note % 3 == 0 ? 0 : 120);
    body.insert(body.end(), {static_cast<std::uint8_t>(0x90 | channel), key, static_cast<std::uint8_t>(64 + note % 64)});
    put_variable_length(body, 240 + note % 200);
    body.insert(body.end(), {key, 0x00});
    if (note % 16 == 0) body.insert(body.end(), {0x10, static_cast<std::uint8_t>(0xE0 | channel), 0x00, 0x50});
    if (note % 64 == 0) body.insert(body.end(), {0x00, static_cast<std::uint8_t>(0xB0 | channel), 0x40, 0x7F});
    if (track == 0 && note % 256 == 0) body.insert(body.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

// About 1 MB: a format-1 file of `tracks` tracks (at most 255).
Bytes one_megabyte_of(std::uint16_t tracks) {
  Bytes out;
  Bytes header;
  put_big_endian(header, 1, 2);
  put_big_endian(header, tracks, 2);
  put_big_endian(header, 480, 2);
  put_chunk(out, "MThd", header);
  for (std::uint8_t track = 0; track < tracks; ++track) put_chunk(out, "MTrk", track_body(track, (1u << 20) / tracks));
  return out;
}

// 16 tracks of several thousand notes each.
const Bytes& one_megabyte() {
  static const Bytes file = one_megabyte_of(16);
  return file;
}

// 96 tracks of about 1200 notes, each within the note counts that are searched for motifs.
const Bytes& one_megabyte_of_short_tracks() {
  static const Bytes file = one_megabyte_of(96);
  return file;
}

void BM_MidiReadOneMegabyte(benchmark::State& state) {
  const Bytes& file = one_megabyte();
  std::size_t events = 0;
  for (auto _ : state) {
    const auto smf = ostrel::track::midi::read_smf(file);
    if (!smf) {
      state.SkipWithError(smf.error().message().c_str());
      break;
    }
    events = 0;
    for (const auto& track : smf->tracks) events += track.events.size();
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["events"] = static_cast<double>(events);
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_MidiReadOneMegabyte)->Unit(benchmark::kMillisecond);

// The whole import: reading, notes, motif search and the document; argument 0
// imports the 16-track file, whose tracks are too long to search for motifs,
// argument 1 the file of short tracks, every one of which is searched.
void BM_MidiImportOneMegabyte(benchmark::State& state) {
  const Bytes& file = state.range(0) == 0 ? one_megabyte() : one_megabyte_of_short_tracks();
  std::size_t motifs = 0;
  std::size_t notes = 0;
  for (auto _ : state) {
    const auto imported = ostrel::track::midi::song_from_midi(file);
    if (!imported) {
      state.SkipWithError(imported.error().message().c_str());
      break;
    }
    notes = 0;
    for (const auto& layer : imported->document.sections.layers.items) notes += layer.value.notes.size();
    motifs = imported->document.sections.motifs.items.size();
    benchmark::DoNotOptimize(notes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["notes_left"] = static_cast<double>(notes);
  state.counters["motifs"] = static_cast<double>(motifs);
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_MidiImportOneMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
