#pragma once
// The application state's handle on what the file exchange keeps between frames;
// its content is in files_state.hpp, so the application header stays light.

#include <memory>

namespace tavrin::io {

struct FilesState;

struct FilesStateDeleter {
  void operator()(FilesState* state) const noexcept;
};

using FilesHandle = std::unique_ptr<FilesState, FilesStateDeleter>;

FilesHandle make_files_state();

}  // namespace tavrin::io
