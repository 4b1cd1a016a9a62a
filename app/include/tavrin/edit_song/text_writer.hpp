#pragma once
// The model's `.track` text written again after an edit. Layers hold nearly all of a
// large document's text, and an edit touches few of them: the writer keeps each
// layer it wrote with its text, and writes only those that changed since.

#include <map>
#include <string>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song {

class TextWriter {
 public:
  // The text of `Song::serialize`, byte for byte.
  std::string store(const Song& model);

 private:
  struct Written {
    multisong::Layer layer;
    std::string body;  // the lines under the layer's heading
  };

  std::map<std::string, Written, std::less<>> written_;  // by layer name, from the last store
};

}  // namespace tavrin::edit_song
