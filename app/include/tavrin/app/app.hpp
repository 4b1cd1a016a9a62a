#pragma once
// The editor's whole state. The window runner owns it and hands it to the frame,
// which hands it to every view and operation; background work never touches it.
// The live document tab's working state lives in the fields below; the other tabs
// are parked in `documents`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brevik/window.hpp"
#include "morvane/store.hpp"
#include "tavrin/app/document_state.hpp"
#include "tavrin/app/records.hpp"
#include "tavrin/io/file_dialog.hpp"
#include "tavrin/io/files_handle.hpp"
#include "tavrin/settings/catalog.hpp"
#include "tavrin/settings/settings.hpp"
#include "tavrin/window_frame.hpp"

namespace tavrin {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// A confirmation of unsaved work. It names its document by the tab's id, never by
// its place among the tabs, which changes when another tab closes.
struct PendingConfirm {
  enum class Kind { Reload, Quit, CloseTab };
  Kind kind = Kind::Quit;
  std::uint64_t document = 0;  // the tab the question is about

  bool operator==(const PendingConfirm&) const = default;
};

// A file dialog that is open, and what its answer is for. The answers of the file
// exchange commands (exports, MIDI import, recordings) go to `io::answer_file_task`.
struct OpenDialog {
  enum class Purpose { Open, SaveAs, FileTask };
  io::FileDialog process;
  Purpose purpose = Purpose::Open;
};

// A zoom the sheet applies on its next frame, anchored at a point of the window or
// at the sheet's centre.
struct ZoomRequest {
  float factor = 1.0f;
  std::optional<std::pair<float, float>> anchor;  // none: centred
};

// The eight library tabs, in their order.
enum class LibraryTab { Sounds, Layers, Motifs, Subs, Tunings, Scales, Waves, Imports };

// The kinds of library item a pack holds.
enum class Pack { Sounds, Waves, Motifs, Tunings, Scales };

class App {
 public:
  // Reads the settings, the catalogue and the recent list; one untitled tab.
  App();
  // Without the user's settings, catalogue and recent list: for tests and tools.
  struct Bare {};
  explicit App(Bare);

  // Live document.
  LiveDocument doc = untitled_document();
  std::optional<std::string> source_draft;
  std::optional<std::string> source_error;
  bool is_import = false;
  std::optional<ConflictKind> conflict;

  // Tabs, store and files.
  std::vector<DocumentState> documents = std::vector<DocumentState>(1);
  std::size_t active_document = 0;
  std::uint64_t active_document_id = 0;
  std::uint64_t next_document_id = 0;
  morvane::store::DocumentStore store;
  std::vector<std::filesystem::path> recent;
  std::map<std::filesystem::path, CachedAudio> audio_cache;
  std::optional<std::filesystem::path> dialog_dir;
  std::optional<std::pair<std::filesystem::path, std::string>> pending_upgrade;
  std::optional<PendingConfirm> pending_confirm;
  std::optional<OpenDialog> file_dialog;
  // A Save answer of the confirmation waits for a save dialog; it goes on after it.
  bool confirm_waits_for_dialog = false;

  // Undo.
  UndoHistory history = fresh_history();
  std::optional<Snapshot> undo_frame;

  // Selection and editing state.
  Selection selection;
  std::set<std::pair<std::size_t, std::size_t>> sheet_selection;
  std::set<std::size_t> selected_tracks;
  std::size_t focused_track = 0;
  std::vector<std::pair<std::size_t, ClipContent>> clipboard;
  std::optional<std::string> chosen_sound;
  std::optional<std::string> motif_subject;
  std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
  std::optional<PendingTuning> pending_tuning;
  LibraryTab library_tab = LibraryTab::Sounds;

  // Sheet view state.
  SheetSubject sheet_subject;
  SheetSubject view_subject;
  float px_per_beat = 60.0f;
  float px_per_semitone = 8.0f;
  bool scroll_to_playhead = false;
  bool fit_request = true;
  std::optional<ZoomRequest> pending_zoom;

  // Transport.
  std::function<Instant()> clock = [] { return Clock::now(); };
  std::optional<Instant> play_started;
  float play_position = 0.0f;
  float play_start_position = 0.0f;
  std::optional<std::pair<float, float>> loop_region;
  bool loop_playback = false;
  float master_volume = 0.5f;
  float snap = 0.25f;
  std::optional<std::string> play_error;
  bool song_changed = false;
  std::map<std::string, float> param_values;
  float fade_seconds = 1.0f;

  // Status, window and dialogs.
  std::optional<std::string> status;
  std::optional<std::pair<std::string, Instant>> status_seen;
  std::optional<std::string> last_title;
  bool docked = false;
  brevik::window::Quitting quitting;

  // Settings and catalogue.
  settings::Settings settings;
  std::vector<settings::CatalogEntry> catalog;

  // Exports, MIDI import, microphone takes, dropped files and downloads: what they
  // keep between frames.
  io::FilesHandle files = io::make_files_state();

  // The model of the live document.
  edit_song::Song& model() { return doc.document.content; }
  const edit_song::Song& model() const { return doc.document.content; }
  void set_status(std::string text) { status = std::move(text); }

  // The commit that ends every edit of the model: drops the draft, marks the
  // document modified, publishes its text, clears the source error and notes that
  // the song changed under the player.
  void reserialize();

  // Whether the live document differs from its file.
  bool live_has_unsaved_changes() const { return doc.document.has_unsaved_changes(); }
  // The window title: "{file or untitled}{ * while unsaved} — Tavrin".
  std::string window_title() const;
  // Clears the status 8 s after its text first appeared; the same text set again
  // does not restart the time, another does.
  void expire_status(Instant now);

  // Tabs.
  void open_document(DocumentState state);
  void close_document(std::size_t index);
  void activate_document(std::size_t index);
  DocumentState take_live();
  void put_live(DocumentState state);
  std::optional<std::size_t> find_document(const std::filesystem::path& path) const;
  std::string document_title(std::size_t index) const;
  std::uint64_t document_id_at(std::size_t index) const;
  std::optional<std::size_t> index_of_document(std::uint64_t id) const;
  bool document_is_import(std::size_t index) const;
  bool document_has_unsaved_changes(std::size_t index) const;
  std::optional<std::filesystem::path> document_path(std::size_t index) const;
  bool any_modified() const;

  // The live document against its file and other tabs.
  PollOutcome handle_version_check() { return poll_shared(doc); }
  void discard_live();
  bool handle_reload();
  void keep_our_version();
  bool take_their_version();
  bool merge_their_version();
  std::filesystem::path handle_dialog_directory() const { return doc.document.dialog_directory(); }

  // Puts the path first in the recent-files list and reads the list again.
  void remember_recent(const std::filesystem::path& path);

  // Saving.
  std::expected<morvane::SaveReport, morvane::SaveError> handle_save();
  std::expected<morvane::SaveReport, morvane::SaveError> handle_save_as(const std::filesystem::path& path);

  // Undo.
  Snapshot snapshot() const;
  void begin_undo_frame();
  void commit_undo_frame(bool defer);
  void undo();
  void redo();
  void apply_snapshot(const Snapshot& snapshot);
  void clear_history();

  // Source text.
  std::string source_text() const;
  void set_source_draft(std::string text);
  void parse_source(bool keep_draft);
  void reparse() { parse_source(false); }
  void reparse_draft() { parse_source(true); }
  void accept_source_draft();
  void discard_source_draft();
  void sync_source_text();
  std::string load_status(std::string_view name) const;
  std::vector<std::string> missing_sounds() const;

  // Selection.
  void clamp_selection();

  // Sheet zoom. Several requests before the sheet's next frame compound; the last
  // anchor wins.
  void request_zoom(float factor, std::optional<std::pair<float, float>> anchor);
  void zoom_by(float factor);
  // Rewrites one wheel event before the toolkit sees it: Ctrl turns it into a zoom
  // request (false: the event is taken out), Shift swaps its axes so a plain wheel
  // scrolls sideways where the toolkit would want Shift.
  bool raw_wheel(WheelEvent& wheel, std::optional<std::pair<float, float>> pointer);

  // Songs.
  void switch_song(const std::string& name);
  void add_song();
  void remove_song(const std::string& name);
  void open_imported_song(const std::string& name);
  std::string pack_track(Pack kind) const;

  // Transport: what editing needs of it; playing comes with the song player.
  void stop_playback();
  // The play position as the undo history records it.
  float recorded_position() const { return play_position; }

 private:
  void reset_song_view();
  // Whether the open undo frame was taken while a source draft stood.
  bool undo_frame_had_draft_ = false;
  // The live document's count of published changes when the undo frame was taken.
  std::uint64_t undo_frame_changes_ = 0;
  void forget_model_indexes();
};

}  // namespace tavrin
