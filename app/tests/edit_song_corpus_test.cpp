// Every document of the track corpus through the model and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::edit_song {
namespace {

std::filesystem::path corpus_folder() { return tavrin::test::source_file("libs/ostrel/tests/corpus"); }

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus_folder(), error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".track") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The document's own items of one list, by name, compared with those of another.
template <class T>
void expect_same_own_items(const quillet::SectionList<T>& original, const quillet::SectionList<T>& written,
                           const std::string& kind, const std::filesystem::path& file) {
  for (const auto& item : original.items) {
    if (item.origin) continue;
    const T* again = written.get(item.name);
    ASSERT_NE(again, nullptr) << file << ": " << kind << " '" << item.name << "' was not written";
    // The first item of a name is the one every lookup sees.
    EXPECT_TRUE(*again == *original.get(item.name)) << file << ": " << kind << " '" << item.name << "' changed";
  }
  for (const auto& item : written.items) {
    EXPECT_FALSE(item.origin);
    EXPECT_NE(original.get(item.name), nullptr) << file << ": " << kind << " '" << item.name << "' is new";
  }
}

TEST(EditSongCorpus, TextToModelToTextKeepsEveryOwnItem) {
  const auto files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus under " << corpus_folder();
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = read_text(file);
    auto document = parse_document(text);
    if (!document) continue;  // documents the format refuses are the reader's tests
    auto model = resolve_document(*document, file.parent_path());
    if (!model) continue;
    const std::string published = model->serialize();

    // The published text reads back to the same model, and publishing it again
    // gives the same text.
    auto again = parse_resolved(published, file.parent_path());
    ASSERT_TRUE(again) << again.error().message() << "\n" << published;
    EXPECT_TRUE(*again == *model) << published;
    EXPECT_EQ(again->serialize(), published);

    // Nothing of the document's own is lost or changed, and nothing imported is added.
    auto written = parse_document(published);
    ASSERT_TRUE(written) << written.error().message();
    const auto& own = document->sections;
    const auto& out = written->sections;
    expect_same_own_items(own.layers, out.layers, "layer", file);
    expect_same_own_items(own.sounds, out.sounds, "sound", file);
    expect_same_own_items(own.samples, out.samples, "sample", file);
    expect_same_own_items(own.tunings, out.tunings, "tuning", file);
    expect_same_own_items(own.scales, out.scales, "scale", file);
    expect_same_own_items(own.waves, out.waves, "wave", file);
    expect_same_own_items(own.motifs, out.motifs, "motif", file);
    expect_same_own_items(own.snapshots, out.snapshots, "snapshot", file);
    expect_same_own_items(own.reverb, out.reverb, "reverb preset", file);
    expect_same_own_items(own.songs, out.songs, "song", file);
    EXPECT_EQ(written->meta, document->meta);
  }
}

TEST(EditSongCorpus, ModelToTextToModelIsTheSameModel) {
  for (const std::filesystem::path& file : corpus_files()) {
    SCOPED_TRACE(file.string());
    auto model = parse_resolved(read_text(file), file.parent_path());
    if (!model) continue;
    const auto round_trip = [&](const Song& before) {
      auto again = parse_resolved(before.serialize(), file.parent_path());
      ASSERT_TRUE(again) << again.error().message();
      EXPECT_TRUE(*again == before) << before.serialize();
    };
    round_trip(*model);

    // Edited the way the views edit: the current song's fields, a new own sound, a
    // layer of the song, a new song.
    Song edited = *model;
    edited.bpm = 77.0f;
    // Markers are kept by beat, as the marker operation keeps them.
    const auto later = std::ranges::find_if(edited.markers, [](const auto& marker) { return marker.beat > 3.0f; });
    edited.markers.insert(later, {"edited", 3.0f});
    edited.sounds.insert_or_assign("edited_sound", song::Sound{});
    edited.own_sounds.insert("edited_sound");
    if (edited.song_order.empty()) edited.song_order.push_back(edited.song_name);
    edited.layers.emplace_back("edited layer");
    edited.layers.back().notes.push_back(song::Note::flat("edited_sound", 1.0f, 2.0f, 0.5f));
    round_trip(edited);
  }
}

}  // namespace
}  // namespace tavrin::edit_song
