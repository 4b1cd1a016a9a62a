/*
 * Records from the microphone, writes the take as a WAV file and puts it into the song as a sound
 * with a note. toggle_microphone_recording starts or stops; a stopped take goes to save_recording,
 * which writes it into the document's folder or asks for a path. write_recording does the writing
 * in each case. When the name is taken, the take waits in pending_recording for
 * answer_existing_recording. A headless run uses a prepared file and the app's clock in place of
 * the microphone.
 */
#include "tavrin/io/recording.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <array>
#include <charconv>

#include "ostrel/audio_decode.hpp"
#include "tamsel/saturate.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/sample_sound.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

using ostrel::record::Recording;

// In seconds; save_recording drops a shorter take before it looks at the name.
constexpr float shortest_take = 0.05f;
constexpr std::string_view default_recording_name = "recording";

// Creates the file, failing when any entry of that name (a link included) exists,
// so the check for a free name and the creation are one step.
std::error_code create_exclusively(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
  // The system category lets write_recording compare this error with errc::file_exists and tell a
  // taken name from other failures.
  if (descriptor < 0) return {errno, std::system_category()};
  ::close(descriptor);
  return {};
}

// Removes the empty file a failed write had reserved, and nothing else.
void release_reserved(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link now at this name is left alone, and so is a
  // file that holds data.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
      std::filesystem::file_size(path, error) == 0) {
    std::filesystem::remove(path, error);
  }
}

// Why the take cannot be written as a WAV file at all.
std::optional<std::string> unwritable(const Recording& take) {
  if (take.sample_rate == 0) return "the input device reported a sample rate of 0";
  if (take.channels == 0) return "the input device reported no channels";
  return std::nullopt;
}

void start_recorder(App& app) {
  // A bad name is reported before anything is recorded. save_recording checks again, as the name
  // may have changed by then.
  if (auto name = recording_file_name(app.files->recording_name); !name) {
    app.set_status("Recording failed: " + name.error());
    return;
  }
  if (app.files->headless) {
    app.files->headless_recording_since = app.clock();
    app.set_status("Recording from the microphone\u2026");
    return;
  }
  auto recorder = ostrel::record::Recorder::start();
  if (!recorder) {
    app.set_status("Recording failed: " + recorder.error().message());
    return;
  }
  // A filled recorder is what tells toggle_microphone_recording that a recording is running.
  app.files->recorder.emplace(std::move(*recorder));
  app.set_status("Recording from the microphone\u2026");
}

// The headless demo's take: as much of the prepared file as the stepped clock says
// was recorded.
std::expected<Recording, std::string> prepared_take(App& app) {
  const auto elapsed = std::chrono::duration<double>(app.clock() - *app.files->headless_recording_since).count();
  // Cleared before the steps that can fail, so the recording counts as stopped whatever happens
  // next.
  app.files->headless_recording_since.reset();
  if (!app.files->prepared_recording) return std::unexpected("no prepared recording");
  auto decoded = ostrel::audio_decode::decode_file(*app.files->prepared_recording);
  if (!decoded) return std::unexpected(decoded.error().message());
  // At least 1, because the sample count is divided by it below.
  const auto channels = static_cast<std::uint16_t>(std::max<std::uint32_t>(decoded->format.channels, 1));
  const auto frames = tamsel::saturate_cast<std::size_t>(elapsed * decoded->format.sample_rate);
  // Cuts to whole frames and never lengthens the take. Two seconds at 48000 Hz in stereo are 96000
  // frames, so 192000 samples are kept; a file of 100000 samples has only 50000 frames and stays
  // whole. The minimum is taken before multiplying, so a huge frame count cannot overflow.
  decoded->samples.resize(std::min(frames, decoded->samples.size() / channels) * channels);
  return Recording{std::move(decoded->samples), decoded->format.sample_rate, channels};
}

// Seconds with one decimal, as "2.0".
std::string one_decimal(double seconds) {
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed, 1);
  return std::string(buffer.data(), written.ptr);
}

// The sound, the note and the status of a take just written.
void place_take(App& app, const Recording& take, const std::filesystem::path& target) {
  const float start = app.play_position;
  const std::string path_text = add_sample_sound(app, target);
  // A sample plays at its own pitch on slot 0.
  app.sheet_add_note(0.0f, start, app.audio_beats(path_text));
  app.set_status("Recorded " + one_decimal(take.seconds()) + "s to " + tamsel::to_valid_utf8(target.native()));
}

// Tries take_1.wav, take_2.wav and so on for a target of take.wav. Any result but NameTaken ends
// the search, a failed write included, since write_recording has set the status for it.
void keep_both(App& app, const PendingRecording& pending) {
  std::string stem = tamsel::to_valid_utf8(pending.target.stem().native());
  if (stem.empty()) stem = default_recording_name;
  // A target without a folder part is numbered in the working directory.
  const std::filesystem::path folder = pending.target.has_parent_path() ? pending.target.parent_path() : ".";
  for (std::uint32_t number = 1; number < UINT32_MAX; ++number) {
    const auto candidate = folder / (stem + "_" + std::to_string(number) + ".wav");
    if (write_recording(app, pending.take, candidate, TakeFile::New) != TakeWritten::NameTaken) return;
  }
  app.set_status("Recording save failed: no free file name beside " + display_path(pending.target));
}

}  // namespace

// Gives the name with its extension, or the reason it cannot be used: an empty name becomes
// "recording.wav" and "a.mp3" becomes "a.mp3.wav".
std::expected<std::string, std::string> recording_file_name(std::string_view recording_name) {
  std::string name(tamsel::trim(recording_name));
  if (name.empty()) name = default_recording_name;
  // The name is joined to the document's folder: a separator or a dot folder
  // would put the file somewhere else.
  if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos || name == "." || name == "..") {
    return std::unexpected("the recording name '" + tamsel::to_valid_utf8(name) +
                           "' must be a file name without '/' or '..'");
  }
  if (lower_extension(name) != "wav") name += ".wav";
  return name;
}

void toggle_microphone_recording(App& app) {
  // A start time is set only while a headless recording runs, so this press is the one that stops
  // it.
  if (app.files->headless_recording_since) {
    auto take = prepared_take(app);
    if (!take) {
      app.set_status("Recording failed: " + take.error());
      return;
    }
    save_recording(app, std::move(*take));
    return;
  }
  if (!app.files->recorder) {
    start_recorder(app);
    return;
  }
  Recording take = std::move(*app.files->recorder).stop();
  // stop was called on a moved recorder, but the optional still counts as filled. Without the
  // reset the next press would try to stop it again instead of starting a new one.
  app.files->recorder.reset();
  save_recording(app, std::move(take));
}

void save_recording(App& app, Recording take) {
  if (auto reason = unwritable(take)) {
    app.set_status("Recording save failed: " + *reason);
    return;
  }
  if (take.seconds() < shortest_take) {
    app.set_status("Recording discarded: too short");
    return;
  }
  auto name = recording_file_name(app.files->recording_name);
  if (!name) {
    app.set_status("Recording save failed: " + name.error());
    return;
  }
  if (const auto folder = document_folder(app)) {
    const std::filesystem::path target = *folder / *name;
    // New never writes over a file. On NameTaken nothing was written and no status was set, so the
    // take is moved aside here until the user chooses.
    if (write_recording(app, take, target, TakeFile::New) == TakeWritten::NameTaken) {
      app.files->pending_recording = PendingRecording{std::move(take), target};
    }
    return;
  }
  if (app.files->headless) {
    app.set_status("Recording discarded");
    return;
  }
  // Noted before the start, because a dialog that opens may fill file_dialog itself. It limits the
  // message below to the case where another dialog was in the way.
  const bool another_dialog = app.file_dialog.has_value();
  const DialogRequest request{DialogRequest::Kind::Save, dialog_start_folder(app), *name, "WAV", "wav", {}};
  if (!start_file_task(app, request, SaveRecordingTask{std::move(take)}) && another_dialog) {
    app.set_status("Recording discarded: another file dialog is open");
  }
}

// Failed comes with a status already set. NameTaken sets none and is possible only with
// TakeFile::New, so a caller that passes New has to deal with it.
TakeWritten write_recording(App& app, const Recording& take, const std::filesystem::path& target, TakeFile file) {
  // WAV data under a song document's name would break that document.
  if (auto refused = refused_target(app, target, false)) {
    app.set_status("Recording save failed: " + *refused);
    return TakeWritten::Failed;
  }
  if (auto reason = unwritable(take)) {
    app.set_status("Recording save failed: " + *reason);
    return TakeWritten::Failed;
  }
  if (file == TakeFile::New) {
    // Reserves the name with an empty file, so nobody else can take it while the WAV is being
    // written.
    if (const std::error_code error = create_exclusively(target)) {
      if (error == std::errc::file_exists) return TakeWritten::NameTaken;
      app.set_status("Recording save failed: " + error.message());
      return TakeWritten::Failed;
    }
  }
  // The WAV goes in beside the name and is moved over it once complete.
  if (auto saved = take.save_wav(target); !saved) {
    // Only New made the empty file. With Replace the file was there before and has to stay.
    if (file == TakeFile::New) release_reserved(target);
    app.set_status("Recording save failed: " + saved.error().text);
    return TakeWritten::Failed;
  }
  place_take(app, take, target);
  return TakeWritten::Written;
}

void answer_existing_recording(App& app, ExistingTake choice) {
  if (!app.files->pending_recording) return;
  const PendingRecording pending = std::move(*app.files->pending_recording);
  // Emptied before the choice is acted on, so one take cannot be answered twice.
  app.files->pending_recording.reset();
  switch (choice) {
    case ExistingTake::Overwrite: write_recording(app, pending.take, pending.target, TakeFile::Replace); break;
    case ExistingTake::KeepBoth: keep_both(app, pending); break;
    case ExistingTake::Discard: app.set_status("Recording discarded"); break;
  }
}

}  // namespace tavrin::io
