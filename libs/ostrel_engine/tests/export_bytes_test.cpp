// The bytes of the exported WAV, MP3 and stems of two fixed songs. The hashes
// were taken from the files written by the export that held every layer of the
// whole song in memory, so any other way of writing them must give the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/track/export.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::track::song_export {
namespace {

namespace fs = std::filesystem;

// 64-bit FNV-1a.
std::uint64_t hash_of(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::uint64_t file_hash(const fs::path& path) { return hash_of(tavrin::test::read_file(path)); }

multisong::SongProgram program_of(const std::string& relative) {
  const fs::path path = tavrin::test::source_file(relative);
  const std::string name = path.filename().string();
  auto program = multisong::SongProgram::from_sources(name, {{name, tavrin::test::read_file(path)}});
  EXPECT_TRUE(program) << (program ? "" : program.error().message());
  return std::move(*program);
}

struct Expected {
  std::string song_file;
  std::uint64_t wav;
  std::uint64_t mp3;
  std::vector<std::pair<std::string, std::uint64_t>> stems;
};

TEST(ExportBytes, TheSameBytesAsTheWholeSongRenderedAtOnce) {
  // A minute of four heard layers: notes that overlap the renderer's stretches,
  // long ones through several, a delay, reverb and compressor, a loop repeated
  // from its skip, a volume and a cutoff bound to params, and a muted layer; and
  // the example song, shorter than one stretch.
  const std::vector<Expected> cases = {
      {"libs/ostrel_engine/tests/data/stretches.track", 0x03695eed2418e72fu, 0xeab113c6f5953a3bu,
       {{"01 melody.wav", 0x1ad50a7d4a384175u},
        {"02 pad.wav", 0x6ab698db146568b5u},
        {"03 bass.wav", 0xa50da379564284adu},
        {"04 dim.wav", 0x7953ced5933acb96u}}},
      {"examples/demo.track", 0x08d23f318fd5ef88u, 0xdd56ce5ca89b300fu, {}},
  };
  tavrin::test::ScratchFolder folder("export-bytes");
  for (const Expected& c : cases) {
    const multisong::SongProgram program = program_of(c.song_file);
    const auto& document = program.document.sections;
    ASSERT_TRUE(export_wav(document, program.entry, std::nullopt, folder / "song.wav"));
    EXPECT_EQ(file_hash(folder / "song.wav"), c.wav) << c.song_file;
    ASSERT_TRUE(export_mp3(document, program.entry, std::nullopt, folder / "song.mp3"));
    EXPECT_EQ(file_hash(folder / "song.mp3"), c.mp3) << c.song_file;

    // The mix gathered whole gives the same bytes as the files.
    const auto mix = render_song_stereo(document, program.entry, std::nullopt);
    ASSERT_TRUE(mix);
    auto bytes = wav_bytes(*mix);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(hash_of(*bytes), c.wav) << c.song_file;
    auto mp3 = encode_mp3(*mix);
    ASSERT_TRUE(mp3);
    EXPECT_EQ(hash_of(*mp3), c.mp3) << c.song_file;
    if (c.stems.empty()) continue;

    auto stems = export_stems(document, program.entry, std::nullopt, folder / "stems");
    ASSERT_TRUE(stems);
    ASSERT_EQ(stems->size(), c.stems.size());
    for (std::size_t i = 0; i < c.stems.size(); ++i) {
      EXPECT_EQ((*stems)[i].filename(), c.stems[i].first);
      EXPECT_EQ(file_hash((*stems)[i]), c.stems[i].second) << (*stems)[i];
    }
    EXPECT_FALSE(fs::exists(folder / "stems" / "05 quiet.wav"));
  }
}

}  // namespace
}  // namespace ostrel::track::song_export
