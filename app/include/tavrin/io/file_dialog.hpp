#pragma once
// Native file dialogs through `zenity`, run as a child process with an argument
// vector (never a shell) and polled from the frame loop, so a dialog never holds
// up the window. A missing zenity or a missing display is an error, not a cancel.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin::io {

// A choice of file names the dialog offers: "MIDI" for *.mid and *.midi.
struct DialogFilter {
  std::string label;
  std::vector<std::string> extensions;
};

struct DialogRequest {
  enum class Kind { Open, Save, Folder };
  Kind kind = Kind::Open;
  std::filesystem::path start_folder;
  std::string default_name;  // the file name a save dialog proposes
  std::string filter_label;  // "Track"
  std::string extension;     // "track"
  std::vector<DialogFilter> more_filters;  // offered after the first
};

struct Picked {
  std::filesystem::path path;
};
struct Cancelled {};
struct DialogFailed {
  std::string reason;  // "zenity is not installed", "cannot open display", ...
};
using DialogResult = std::variant<Picked, Cancelled, DialogFailed>;

// zenity's arguments for the request, the program name first.
std::vector<std::string> zenity_arguments(const DialogRequest& request);

// One running dialog. Dropping it ends the child and waits for it.
class FileDialog {
 public:
  static std::expected<FileDialog, DialogFailed> start(const DialogRequest& request);

  FileDialog(FileDialog&& other) noexcept;
  FileDialog& operator=(FileDialog&& other) noexcept;
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;
  ~FileDialog();

  // The answer once the child has ended; none while it runs. Never blocks.
  std::optional<DialogResult> poll();
  // Whether `poll` would give the answer now: the child has ended (it stays to be
  // reaped by `poll`). Never blocks.
  bool answered() const;

 private:
  FileDialog(pid_t child, int out, int err);
  void drain();
  void release();

  pid_t child_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string out_text_;
  std::string err_text_;
};

}  // namespace tavrin::io
