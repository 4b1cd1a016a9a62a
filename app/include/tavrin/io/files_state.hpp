#pragma once
// What the file exchange keeps between frames: the answer a file dialog is awaited
// for, the microphone take in progress or waiting for a choice, the files dropped on
// the window since the last frame, and the download in flight.

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ostrel/record/recorder.hpp"
#include "tamsel/channel.hpp"
#include "tavrin/app/background_job.hpp"
#include "tavrin/app/prepared_tab.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/io/files_handle.hpp"
#include "tavrin/io/open_reading.hpp"

namespace tavrin::io {

// What the open file dialog's answer is for.
struct ExportAudioTask {};
struct ExportStemsTask {};
struct ExportPackTask {
  std::string text;
};
struct ExportSubtitlesTask {
  std::string text;
};
struct ImportMidiTask {};
struct ImportTrackTask {};
struct AddBrowseFolderTask {};
struct AddSampleZoneTask {
  std::string sound;
};
struct SaveRecordingTask {
  ostrel::record::Recording take;
};
using FileTask = std::variant<ExportAudioTask, ExportStemsTask, ExportPackTask, ExportSubtitlesTask, ImportMidiTask,
                              AddSampleZoneTask, SaveRecordingTask, ImportTrackTask, AddBrowseFolderTask>;

// A take whose file name is taken, waiting for "Overwrite", "Keep both" or "Discard".
struct PendingRecording {
  ostrel::record::Recording take;
  std::filesystem::path target;
};

// A downloaded document made into its tab on the download's thread, and how many
// sample file references were left out of it.
struct DownloadedSong {
  PreparedTab tab;
  std::size_t left_out_samples = 0;
};

// A downloaded song, or a whole status message saying why there is none.
using FetchResult = std::expected<DownloadedSong, std::string>;

// One download: its thread sends at most one result. Dropping it asks the thread to
// stop and joins it.
struct Fetch {
  // What the downloaded document is for: a document of its own, or a new song
  // that imports the link once the link proved to hold a track document.
  enum class Purpose { Open, Import };
  std::string url;
  Purpose purpose = Purpose::Open;
  tamsel::ChannelReceiver<FetchResult> receiver;
  std::jthread thread;  // declared last, so it is joined before the channel goes
};

// A file being read for its tab on a thread of its own.
struct PendingOpen {
  std::filesystem::path path;  // as the tab will have it
  BackgroundJob<OpenReading> reading;
};

// What the link dialog asks a URL for: none while it is closed.
enum class LinkMode { Closed, Open, Import };

struct FilesState {
  // The headless demo, which nothing in the program starts: no file dialog opens,
  // and the microphone plays back a prepared file instead of recording.
  bool headless = false;
  std::optional<std::filesystem::path> prepared_recording;
  std::optional<std::chrono::steady_clock::time_point> headless_recording_since;

  std::optional<FileTask> dialog_task;

  std::optional<ostrel::record::Recorder> recorder;
  std::string recording_name = "recording";
  std::optional<PendingRecording> pending_recording;

  // Paths the window reported as dropped, in order, for the next frame.
  std::vector<std::filesystem::path> dropped;

  // The link dialog and the URL typed into it, kept while the dialog is closed.
  LinkMode link_mode = LinkMode::Closed;
  std::string link_text;
  std::optional<Fetch> fetch;
  // Downloads replaced by a newer one, told to stop; dropped once their thread has
  // ended, so replacing one never waits for it.
  std::vector<Fetch> stopping;
  std::chrono::milliseconds fetch_time_limit = std::chrono::seconds(20);

  // The files being read for their tabs, shown in the order they were asked for.
  std::deque<PendingOpen> opening;
  // What the opens under way come to once the last of them is shown: their failures,
  // said together; the first tab they opened, made live when asked; and a word said
  // after their own.
  std::vector<std::string> failures_while_opening;
  bool show_first_opened = false;
  std::optional<std::uint64_t> first_opened;
  std::optional<std::string> word_after_opening;

  // The last open's failures, "{file}: {reason}" each, on screen until the user
  // has seen them.
  std::vector<std::string> open_failures;
  // The document whose save waits for the user to choose, its file having changed
  // under its unsaved work: overwrite that change, reload, or cancel the save.
  std::optional<std::uint64_t> save_over_conflict;
};

}  // namespace tavrin::io
