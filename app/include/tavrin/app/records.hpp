#pragma once
// The small records the application state holds and hands around: what the
// inspector shows, the clips it refers to, what a sheet edits, a waiting tuning
// change, one undo entry, a held recorded note, a decoded audio file and one that
// would not decode.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "tavrin/app/kept_model.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/panels/payloads.hpp"
#include "tavrin/sample_profile.hpp"
#include "tamsel/shared_text.hpp"

namespace tavrin {

// One clip of a layer, by its index in that layer's list of its kind. Pairs of a
// layer index and a clip order by layer, then kind in this order, then index.
struct ClipRef {
  enum class Kind { Note, MotifInstance, SubtrackInstance };
  Kind kind = Kind::Note;
  std::size_t index = 0;

  static ClipRef note(std::size_t index) { return {Kind::Note, index}; }
  static ClipRef motif_instance(std::size_t index) { return {Kind::MotifInstance, index}; }
  static ClipRef subtrack_instance(std::size_t index) { return {Kind::SubtrackInstance, index}; }

  auto operator<=>(const ClipRef&) const = default;
};

using LayerClip = std::pair<std::size_t, ClipRef>;

// A copied clip.
using ClipContent = std::variant<ostrel::song::Note, ostrel::song::MotifInstance, ostrel::song::SubtrackInstance>;

// What the inspector edits.
struct Selection {
  struct None {
    bool operator==(const None&) const = default;
  };
  struct Track {
    std::size_t layer = 0;
    bool operator==(const Track&) const = default;
  };
  struct Clips {
    std::set<LayerClip> clips;
    bool operator==(const Clips&) const = default;
  };
  struct Sound {
    std::string name;
    bool operator==(const Sound&) const = default;
  };
  struct Motif {
    std::string name;
    bool operator==(const Motif&) const = default;
  };
  struct Tuning {
    std::string name;
    bool operator==(const Tuning&) const = default;
  };
  struct Scale {
    std::string name;
    bool operator==(const Scale&) const = default;
  };
  struct Wave {
    std::string name;
    bool operator==(const Wave&) const = default;
  };

  std::variant<None, Track, Clips, Sound, Motif, Tuning, Scale, Wave> value;

  // A selection of exactly that one clip.
  static Selection clip(std::size_t layer, ClipRef clip);
  // True only for a clip selection that holds the pair.
  bool has_clip(std::size_t layer, ClipRef clip) const;
  bool is_none() const { return std::holds_alternative<None>(value); }

  bool operator==(const Selection&) const = default;
};

// What a sheet edits; it keys the saved view of each subject and the sheet panels.
using SheetSubject = panels::SheetSubject;

// A requested change of a layer's tuning that would move notes; none is the default tuning.
// It names the layer by the document, the song and the layer's place and name when
// asked, so that a layer deleted or moved meanwhile, or another song or tab, is never
// retuned in its stead.
struct PendingTuning {
  std::size_t layer = 0;
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::uint64_t document = 0;
  std::string song;
  std::string layer_name;

  bool operator==(const PendingTuning&) const = default;
};

// One entry of the application's undo history.
struct Snapshot {
  Selection selection;
  KeptModel model;
  tamsel::SharedText text;  // the source draft when there was one, else the model's text
  float position = 0.0f;  // the play position in beats
  // The text is the model's own, as it was published or read, not a draft: restoring
  // the state gives back that text, the file's text where nothing was edited.
  bool text_is_the_models = false;
};

// A note being recorded while its key is held, or being hummed. Its start and
// pitch tell whether the note at that place is still the one written: a Delete,
// undo or re-parse meanwhile puts another note there, or none.
struct RecordingNote {
  std::size_t layer = 0;
  std::size_t note = 0;
  float start = 0.0f;
  float pitch = 0.0f;
};

// One decoded audio file, with the analysis the sheet draws over its notes.
struct CachedAudio {
  std::vector<float> samples;  // interleaved by channel
  float duration = 0.0f;       // seconds: samples / max(rate × channels, 1)
  SampleProfile profile;
};

// An audio file that would not decode, as it was on disk then: it is tried again
// only once it has changed, not on every frame that asks for it.
struct FailedAudio {
  std::optional<std::filesystem::file_time_type> modified;  // none: it could not be read
  std::uintmax_t size = 0;
  std::string message;  // the decoder's or the system's own text

  bool operator==(const FailedAudio&) const = default;
};

}  // namespace tavrin
