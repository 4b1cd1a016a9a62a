/*
 * Answers lookups by name from the model, giving a pointer to the model's own item or null when
 * the name is unknown. Nothing is copied, so a pointer holds only while that item stays in the
 * model.
 */
#include "tavrin/input/model_bank.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace tavrin::input {

namespace {

namespace multisong = ostrel::track::multisong;

template <class Item>
const Item* find_item(const std::map<std::string, Item>& items, std::string_view name) {
  // The map's default ordering compares strings only, so the view has to become a string for the
  // search.
  const auto found = items.find(std::string(name));
  return found == items.end() ? nullptr : &found->second;
}

const multisong::Layer* find_layer(const std::vector<multisong::Layer>& layers, std::string_view name) {
  // Layers sit in a vector, so this is a linear search and the first of several layers with the
  // same name wins.
  const auto found = std::ranges::find(layers, name, &multisong::Layer::name);
  return found == layers.end() ? nullptr : &*found;
}

}  // namespace

const multisong::ReverbPreset* ModelBank::reverb_preset(std::string_view name) const {
  return find_item(model_->reverbs, name);
}

const std::vector<ostrel::song::WavePoint>* ModelBank::wave(std::string_view name) const {
  return find_item(model_->waves, name);
}

// The document lists the current song's layers before the others.
const multisong::Layer* ModelBank::layer(std::string_view name) const {
  // A name found in both lists gives the current song's layer; the others are searched only after
  // a miss.
  if (const multisong::Layer* played = find_layer(model_->layers, name)) return played;
  return find_layer(model_->other_layers, name);
}

const std::vector<ostrel::song::Note>* ModelBank::motif(std::string_view name) const {
  return find_item(model_->motifs, name);
}

const ostrel::song::Scale* ModelBank::scale(std::string_view name) const { return find_item(model_->scales, name); }

const ostrel::song::Sound* ModelBank::sound(std::string_view name) const { return find_item(model_->sounds, name); }

const ostrel::song::Sample* ModelBank::sample(std::string_view name) const {
  return find_item(model_->samples, name);
}

const ostrel::song::Tuning* ModelBank::tuning(std::string_view name) const {
  return find_item(model_->tunings, name);
}

}  // namespace tavrin::input
