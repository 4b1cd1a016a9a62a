/*
 * Turns a packing error into the sentence shown to the user. message() visits the variant in
 * PackError, and Message has one overload for each kind it can hold.
 */
#include "tavrin/pack/error.hpp"

namespace tavrin::pack {

namespace {

// std::visit needs a match for every alternative, so a new error kind doesn't compile until it has
// an overload here.
struct Message {
  std::string operator()(const PackError::CannotRead& e) const { return "cannot read " + e.path; }
  std::string operator()(const PackError::Parse& e) const { return e.path + ": " + e.error.message(); }
  std::string operator()(const PackError::NoSong& e) const { return e.path + " defines no song"; }
  std::string operator()(const PackError::AliasedImport& e) const {
    return e.path + " imports with 'as', which packing cannot flatten";
  }
  std::string operator()(const PackError::SongConflict& e) const {
    return "song '" + e.song + "' is defined differently in " + e.first_file + " and " + e.second_file;
  }
  std::string operator()(const PackError::DoesNotLoad& e) const {
    return "the packed file does not load: " + e.error.message();
  }
  std::string operator()(const PackError::Problems& e) const {
    std::string joined;
    // The separator goes in front of all but the first: "a" and "b" give "a; b".
    for (const std::string& problem : e.problems) joined += (joined.empty() ? "" : "; ") + problem;
    return "the packed file has problems: " + joined;
  }
};

}  // namespace

std::string PackError::message() const { return std::visit(Message{}, kind); }

}  // namespace tavrin::pack
