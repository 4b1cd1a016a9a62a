#pragma once
// The last guard of the commit: a model whose text the reader would not read back to
// the same text is never published. Layers hold nearly all of a large document and
// an edit touches few of them, so only the layers that differ from the model last
// let through are read back, with everything beside the layers.

#include <cstdint>

#include "tavrin/app/kept_model.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin {

class ReadBackGuard {
 public:
  // Whether the model reads back; layers that `before` holds unchanged are taken as
  // read back already. A model that passes is kept as the next `before`, for the
  // document of that id at that count of changes.
  bool passes(const edit_song::Song& model, const KeptModel& before);

  // The model that passed last, when it is the one the document of that id held
  // after that count of changes; none once anything else changed it.
  const KeptModel* last_passed(std::uint64_t document, std::uint64_t changes) const;
  // Records the document and its count of changes after the model that passed was published.
  void published(std::uint64_t document, std::uint64_t changes);

 private:
  KeptModel passed_;
  std::uint64_t document_ = 0;
  std::uint64_t changes_ = 0;
  bool recorded_ = false;
};

}  // namespace tavrin
