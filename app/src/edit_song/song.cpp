/*
 * Copies song and meta records by value, and streams a Song as the text its serialize returns.
 */
#include "tavrin/edit_song/song.hpp"

#include <ostream>

namespace tavrin::edit_song {

multisong::Song clone_document_song(const multisong::Song& record) { return record; }

quillet::meta::Meta clone_meta(const quillet::meta::Meta& meta) { return meta; }

std::ostream& operator<<(std::ostream& out, const Song& model) { return out << model.serialize(); }

}  // namespace tavrin::edit_song
