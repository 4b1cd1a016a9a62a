/*
 * Creates and deletes FilesState where its full type is known.
 */
#include "tavrin/io/files_state.hpp"

namespace tavrin::io {

void FilesStateDeleter::operator()(FilesState* state) const noexcept { delete state; }

FilesHandle make_files_state() { return FilesHandle(new FilesState); }

}  // namespace tavrin::io
