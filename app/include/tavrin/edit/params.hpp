#pragma once
// The edits of a song's params that reach past the params themselves: a rename that
// follows every binding and condition naming the param, the name a new param gets,
// and a mix snapshot overwritten with the current song's values.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::editing {

// Words a condition reads as its own sources ("plays", "random"): a param of that
// name could never be tested.
bool reserved_param_name(std::string_view name);

// Renames the current song's param and every reference of the current song to it:
// the tempo binding, each layer's volume, pan and cutoff binding, and the conditions
// of its jumps and jumps-at. Nothing changes (false) when the new name is empty,
// holds white space, is reserved, is the old name or another param's, or would
// leave a text that does not read back.
bool rename_param(edit_song::Song& model, const std::string& old_name, const std::string& new_name);

// "param{n}" for the smallest n from 1 that is no param of the song.
std::string next_param_name(const edit_song::ParamValues& params);

// The snapshot's values with each of the song's params set to its current value;
// the values it holds for other songs' params stay.
std::map<std::string, float> overwritten_snapshot(std::map<std::string, float> values,
                                                  const edit_song::ParamValues& params,
                                                  const std::function<float(const std::string&)>& current);

}  // namespace tavrin::editing
