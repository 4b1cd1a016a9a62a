#pragma once
// What the sheet's facts of the live model are made of: the tab, the document's
// content (every change of it is published, which the document counts), the times
// the model was replaced, the song, the file's path (relative sample paths resolve
// from its folder), the motif edited alone and the decoded samples. A fact worked out
// from the model holds while its stamp matches; comparing copies nothing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

struct ModelStamp {
  std::uint64_t document = 0;
  std::uint64_t changes = 0;
  std::uint64_t generation = 0;
  std::string song;
  std::optional<std::filesystem::path> path;
  std::optional<std::string> motif_subject;
  std::size_t decoded_samples = 0;

  static ModelStamp of(const App& app);
  bool matches(const App& app) const;
};

// What the sheet lays itself out by: the song's length (`song_length`) and the
// pitches its notes reach (`pitch_range`).
struct SheetFacts {
  float song_length = 0.0f;
  std::pair<float, float> pitch_range{0.0f, 0.0f};
};

// The sheet's facts, worked out once per stamp: working them out walks every note
// of the song, which a playing frame must not do.
class KeptSheetFacts {
 public:
  const SheetFacts& of(const App& app);
  // How many times the facts were worked out.
  std::uint64_t walks() const { return walks_; }

 private:
  std::optional<ModelStamp> stamp_;
  SheetFacts facts_;
  std::uint64_t walks_ = 0;
};

}  // namespace tavrin::ui::sheet
