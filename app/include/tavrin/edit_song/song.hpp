#pragma once
// The editor's working copy of one open document: the current song unpacked into
// fields the views change in place, the other songs as records, every library item
// the song can use (own and imported) with the origins that tell them apart, and
// what the song format does not edit itself, kept so that writing back loses none of it.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/sample.hpp"
#include "ostrel/song/scale.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/marker.hpp"
#include "ostrel/track/multisong/reverb.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/multisong/subtitle.hpp"
#include "quillet/meta.hpp"
#include "quillet/text_lines.hpp"
#include "quillet/unknown_section.hpp"
#include "tavrin/edit_song/track_document.hpp"

namespace tavrin::edit_song {

namespace multisong = ostrel::track::multisong;
namespace song = ostrel::song;

// One import of the document, as written, without its line number.
struct Import {
  std::string path;  // a file path (relative to the document's folder or absolute), a `std:` bank or a URL
  std::optional<std::string> alias;
  bool refresh = false;

  bool operator==(const Import&) const = default;
};

struct TimeSignature {
  std::uint32_t beats_per_bar = 4;
  std::uint32_t beat_unit = 4;

  bool operator==(const TimeSignature&) const = default;
};

// Param name to value.
using ParamValues = std::map<std::string, float>;
// Item name to the display text of the file its import came from.
using Origins = std::map<std::string, std::string>;

// What a renderer needs to play the current song: every item, imported ones included.
struct RenderDocument {
  TrackDocument document;
  std::string song_name;
};

struct Song {
  // The current song.
  float bpm = 120.0f;  // used while `tempo_param` is absent
  float tempo_ramp = 1.0f;  // end tempo = bpm × ramp; 1 is a steady tempo
  std::optional<multisong::TempoParam> tempo_param;
  std::optional<float> length;  // beats
  TimeSignature signature;
  ParamValues params;  // default values
  std::vector<multisong::Layer> layers;  // in the song's layer order
  std::vector<multisong::Jump> jumps;
  std::vector<multisong::JumpAt> jumps_at;
  std::vector<multisong::Marker> markers;
  std::optional<std::uint32_t> seed;
  std::vector<multisong::Subtitle> subtitles;  // the document's subtitle track named like the song

  // Every library item, own and imported together.
  std::map<std::string, song::Sound> sounds;
  std::map<std::string, song::Tuning> tunings;
  std::map<std::string, song::Scale> scales;
  std::map<std::string, song::Sample> samples;
  std::map<std::string, std::vector<song::WavePoint>> waves;
  std::map<std::string, std::vector<song::Note>> motifs;
  std::map<std::string, ParamValues> snapshots;
  std::map<std::string, multisong::ReverbPreset> reverbs;

  // A sound is the document's own exactly when its name is here.
  std::set<std::string> own_sounds;
  // Imported items; the values are text to show, not paths to open.
  Origins sound_origins;
  Origins motif_origins;
  Origins tuning_origins;
  Origins scale_origins;
  Origins sample_origins;
  Origins wave_origins;
  // Imported layers, snapshots and reverb presets: recorded too, so that they stay out
  // of the document's own text as every other imported item does.
  Origins layer_origins;
  Origins snapshot_origins;
  Origins reverb_origins;

  // Kept for writing back.
  std::vector<Import> imports;
  quillet::meta::Meta meta;
  std::vector<quillet::UnknownSection> unknown_sections;  // in file order, never "Imports"
  quillet::TextLines preamble;  // the preamble without its import lines
  // The document's own items whose names an item before them in the same list has
  // already. Every lookup takes the first item of a name, so these are neither played
  // nor edited; they are the composer's all the same, and are written back unchanged
  // after the other items of their lists.
  multisong::TrackSections repeated_items;

  std::string song_name = "song";
  // The document's own songs in file order, the current one included; empty for a
  // document without songs of its own.
  std::vector<std::string> song_order{"song"};
  // The document's own songs other than the current one.
  std::map<std::string, multisong::Song> other_songs;
  // Every layer the current song does not play, own and imported, in file order.
  std::vector<multisong::Layer> other_layers;
  std::map<std::string, multisong::Song> imported_songs;
  Origins imported_song_origins;

  // The model of a resolved document (or of one whose imports were not resolved,
  // which then holds only the document's own items). Never fails.
  static Song from_resolved(const TrackDocument& document);

  // With `include_imported` off, only what belongs to the document, its imports as
  // `@import` lines (the form of the text); on, everything the model holds and no
  // imports (the form of sound, which needs no other file).
  TrackDocument build_document(bool include_imported) const;
  // The document's `.track` text: its own items, written by the section writer.
  std::string serialize() const;
  RenderDocument render_document() const;
  // A program that plays the current song without reading any other file; relative
  // sample paths resolve against the origin (the folder of the document's file).
  multisong::SongProgram to_program(const std::optional<std::filesystem::path>& origin) const;
  // "@import {path}[ refresh][ as {alias}]" per import, in order.
  std::vector<std::string> import_lines() const;
  // The recording a sample zone plays: its own file, or the file of the sample it
  // names; none when the model has no such sample.
  std::optional<std::string> sample_file(const song::SampleZone& zone) const;

  // The current song packed as a record.
  multisong::Song active_document_song() const;
  void switch_song(const std::string& name);
  void add_song(const std::string& name);
  void remove_song(const std::string& name);
  std::optional<std::vector<multisong::Jump>> jumps_of(const std::string& name) const;
  std::vector<std::string> imported_song_names() const;
  // The layers that may be placed inside the given one without making a cycle.
  std::vector<std::string> subtrack_candidates(const std::string& layer) const;

  bool operator==(const Song&) const = default;
};

// The model's text form: the text of `Song::serialize`.
std::ostream& operator<<(std::ostream& out, const Song& model);

// A deep copy of a song record with all its fields.
multisong::Song clone_document_song(const multisong::Song& record);
// A deep copy of a meta block with all four fields.
quillet::meta::Meta clone_meta(const quillet::meta::Meta& meta);

}  // namespace tavrin::edit_song
