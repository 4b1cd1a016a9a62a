#pragma once
// What the top bar hands back to the editor: at most one command a frame, carried out
// by `ui::toolbar::run` in the same frame.

#include <cstddef>

#include "tavrin/app/app.hpp"

namespace tavrin::toolbar {

struct Command {
  enum class Kind : unsigned char {
    NewDocument,
    NewSong,
    Open,
    OpenAgain,  // `recent` names the entry of the recent-files list
    OpenLink,
    Reload,
    Save,
    SaveAs,
    Undo,
    Redo,
    CloseDocument,
    Quit,
    ImportSounds,
    ImportLink,
    ImportMidi,
    ExportAudio,
    ExportStems,
    ExportPack,  // `pack` names the kind
  };

  Kind kind = Kind::Open;
  std::size_t recent = 0;
  Pack pack = Pack::Sounds;

  static Command of(Kind kind) { return {kind}; }
  static Command open_again(std::size_t index) { return {Kind::OpenAgain, index}; }
  static Command export_pack(Pack kind) { return {Kind::ExportPack, 0, kind}; }

  bool operator==(const Command&) const = default;
};

}  // namespace tavrin::toolbar
