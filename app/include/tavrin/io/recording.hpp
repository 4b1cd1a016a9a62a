#pragma once
// Microphone takes saved as WAV files beside the document, each becoming a sample
// sound with a note at the edit cursor; a name that is taken waits for the user's
// choice.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ostrel/record/recorder.hpp"

namespace tavrin {
class App;
}

namespace tavrin::io {

// Starts a recording from the default input device, or stops the running one and saves it.
void toggle_microphone_recording(App& app);

// The file name of a recording name: trimmed, "recording" when blank, ".wav" added
// unless it ends in .wav in any case. A name that would leave the document's folder
// (one with a "/", or "." or "..") is refused with the reason.
std::expected<std::string, std::string> recording_file_name(std::string_view recording_name);

// Decides where a finished take goes: beside the document under the recording name
// (waiting for a choice when that file exists), or where a save dialog says.
void save_recording(App& app, ostrel::record::Recording take);

// How the take is written: over whatever is there, or only as a new file.
enum class TakeFile { Replace, New };

enum class TakeWritten { Written, NameTaken, Failed };

// Writes the take, a new file created exclusively so that no other file of that name
// is ever replaced; then adds its sample sound and the note. A failure is told in
// the status line; a taken name only in the result.
TakeWritten write_recording(App& app, const ostrel::record::Recording& take, const std::filesystem::path& target,
                            TakeFile file);

// The answers of the "Recording exists" window.
enum class ExistingTake { Overwrite, KeepBoth, Discard };
void answer_existing_recording(App& app, ExistingTake choice);

}  // namespace tavrin::io
